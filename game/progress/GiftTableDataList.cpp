/*
 * Shares one function-local cache between list and Forget, so it is built on the first call of
 * either.
 */
#include "game/progress/GiftTableDataList.h"

#include "game/progress/TableCache.h"

namespace {
TableCache<GiftTableData>& table() {
    static TableCache<GiftTableData> t(GiftTableDataList::ASSET);
    return t;
}
}  // namespace

const std::vector<GiftTableData>& GiftTableDataList::list() {
    return table().list();
}

void GiftTableDataList::Forget() {
    table().Forget();
}
