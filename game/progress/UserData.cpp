/*
 * Loads and stores the level record; loading corrects a low level only in the returned copy, while
 * ResetLvl saves immediately.
 */
#include "game/progress/UserData.h"

#include "game/progress/UtilsTableData.h"

UserData UserData::GetFromCache() {
    UserData d = UtilsTableData::GetCacheData<UserData>(USER_DATA_KEY).value_or(UserData{});
    if (d.lvl < 1) d.lvl = 1;
    return d;
}

void UserData::Save() const {
    UtilsTableData::SaveData(this, USER_DATA_KEY);
}

void UserData::ResetLvl() {
    lvl = 1;
    Save();
}
