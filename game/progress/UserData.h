#pragma once
// The player's progress record: the current level of the level mode.
#include <cstdint>

class UserData {
public:
    static constexpr const char* USER_DATA_KEY = "USER_DATA_KEY";
    int32_t lvl = 0;

    template <class V>
    void visit(V& v) {
        v("lvl", lvl);
    }

    // The stored record (or a new one), with lvl raised to at least 1. Writes nothing.
    static UserData GetFromCache();
    void Save() const;
    void ResetLvl();
};
