#pragma once
// The player's score state on the server, stored as JSON.
#include <cstdint>

struct ZelServerUserData {
    int32_t localScore = 0;     // best endless score the server has confirmed
    int32_t unUpdateScore = 0;  // endless score submitted but not yet confirmed

    template <class V>
    void visit(V& v) {
        v("localScore", localScore);
        v("unUpdateScore", unUpdateScore);
    }
};
