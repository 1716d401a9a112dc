/*
 * Keeps the item table in one function-local cache, built on first use, which both calls share.
 */
#include "game/progress/ItemList.h"

#include "game/progress/TableCache.h"

namespace {
TableCache<Item>& table() {
    static TableCache<Item> t(ItemList::ASSET);
    return t;
}
}  // namespace

const std::vector<Item>& ItemList::list() {
    return table().list();
}

void ItemList::Forget() {
    table().Forget();
}
