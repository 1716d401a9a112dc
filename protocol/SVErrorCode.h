#pragma once
// An error reply of the game server.
#include <cstdint>
#include <string>

struct SVErrorCode {
    int32_t hpCode = 0;   // server status number (not used by the game)
    int32_t errCode = 0;  // server error number
    std::string errMsg;   // server error text

    template <class V>
    void visit(V& v) {
        v("hpCode", hpCode);
        v("errCode", errCode);
        v("errMsg", errMsg);
    }
};
