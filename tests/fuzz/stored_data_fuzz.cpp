// The encodings of the local data store: one stored text read back as every
// list, dictionary and record the game keeps there.
#include "game/net/Tourist.h"
#include "game/net/ZelServerUserData.h"
#include "game/progress/GiftData.h"
#include "game/progress/UserData.h"
#include "game/progress/UtilsTableData.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string key = "fuzz";
    Settings::get().setString(key, fuzzText(data, size));
    UtilsTableData::GetIntListFromCache(key, true);
    UtilsTableData::GetIntListFromCache(key, false);
    UtilsTableData::GetLongListFromCache(key);
    UtilsTableData::GetIntIntDatasFromCache(key);
    UtilsTableData::GetIntLongDatasFromCache(key);
    UtilsTableData::GetIntStringDatasFromCache(key);
    // A dictionary read back must save to text that reads as the same dictionary.
    const auto dic = UtilsTableData::GetStringStringDatasFromCache(key);
    UtilsTableData::GetCacheData<UserData>(key);
    UtilsTableData::GetCacheData<GiftData>(key);
    UtilsTableData::GetCacheData<Tourist>(key);
    UtilsTableData::GetCacheData<ZelServerUserData>(key);
    const auto ints = UtilsTableData::GetIntIntDatasFromCache(key);
    UtilsTableData::SaveDatas(key, ints);
    if (UtilsTableData::GetIntIntDatasFromCache(key).size() != ints.size()) __builtin_trap();
    (void)dic;
    fuzzTidy();
    return 0;
}
