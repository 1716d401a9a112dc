// What a run starts from in the store, for input logs (--record, --replay): the first-launch
// flag, the player's level, the level decks and fog, the money of a game played offline, items,
// skins, gifts and the language. The guest identity, the login (and the money kept under its
// token) and the server's score record never go into a log.
#include "engine/app/InputLog.h"
#include "engine/platform/Platform.h"
#include "game/frame/BaseProjectEntry.h"
#include "game/progress/MoneyMananger.h"
#include "game/progress/UserData.h"
#include "game/track/LvlMgr.h"
#include "game/ui/lang/LanguageManager.h"

namespace {
const bool kRegistered = [] {
    for (const std::string& key :
         {std::string(BaseProjectEntry::FIRST_ENTRY_KEY), std::string(UserData::USER_DATA_KEY),
          std::string(MoneyMananger::CACHE_KEY), Platform::productName() + "_Items",
          Platform::productName() + "_CurSkins", std::string(LanguageManager::LanguageTypeKey),
          std::string(LanguageManager::LanguageChangedKey)})
        InputLog::addStateKey(key);
    // The decks of every class and their fog; the gift pool's records.
    InputLog::addStateKey(LvlMgr::PREV_LVL, true);
    InputLog::addStateKey("GIFT_POOL_", true);
    return true;
}();
}  // namespace
