#pragma once
// The message envelope of the game server protocol: a command code, a
// checksum, and the payload record as embedded JSON text.
#include <cstdint>
#include <string>

struct MsgData {
    int32_t cmd = 0;
    int32_t cc = 0;
    std::string content;

    template <class V>
    void visit(V& v) {
        v("cmd", cmd);
        v("cc", cc);
        v("content", content);
    }
};
