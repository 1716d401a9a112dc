#pragma once
// Whether and when the player logs in, and the login reply.
//
// In the online game (isNetGame) logging in means sending the Login request
// through LoginLogic; the player counts as logged in when the reply arrives.
// Otherwise a local login happens at most once per calendar day.
#include <any>
#include <functional>
#include <string>

#include "game/frame/Single.h"

class LoginManager : public Single<LoginManager> {
public:
    bool isNetGame = false;
    std::function<void()> LoginLogic;
    bool isLogin = false;
    std::function<bool()> NetCheckLogic;
    std::string CacheName;         // settings key of the last login day
    std::string DefaultCacheName;  // the same text
    std::string prevTimeStr;
    std::string nowStr;
    std::any serverData;  // the login reply record, none before it

    LoginManager();

    void Init();
    bool Check();
    void Login();
    void Save();

    // The reply as a T; nullptr before the reply. Throws std::bad_any_cast
    // when the reply is of another record type.
    template <class T>
    const T* GetServerData() const {
        if (!serverData.has_value()) return nullptr;
        return &std::any_cast<const T&>(serverData);
    }

    // Today in the form the day key stores.
    static std::string Today();
};
