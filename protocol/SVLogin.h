#pragma once
// The login request and its reply.
#include <cstdint>
#include <string>

struct SVLogin {
    std::string uuid;      // the device's unique identifier
    std::string name;      // "Player_" followed by the guest number
    std::string headIcon;  // avatar; the game leaves it empty

    template <class V>
    void visit(V& v) {
        v("uuid", uuid);
        v("name", name);
        v("headIcon", headIcon);
    }
};

struct SVLoginRet {
    int32_t playerId = 0;
    int32_t timeStamp = 0;
    bool isActivaty = false;
    std::string token;  // signs every later request; kept in memory only
    std::string extends;

    template <class V>
    void visit(V& v) {
        v("playerId", playerId);
        v("timeStamp", timeStamp);
        v("isActivaty", isActivaty);
        v("token", token);
        v("extends", extends);
    }
};
