#include "game/progress/ItemList.h"

#include <optional>

#include "engine/core/Disposers.h"
#include "game/progress/TableText.h"

namespace {
std::optional<std::vector<Item>>& table() {
    static std::optional<std::vector<Item>> t;
    return t;
}
}  // namespace

const std::vector<Item>& ItemList::list() {
    if (!table()) {
        table() = TableText::Load<Item>(ASSET);
        Disposers::add(&table(), [] { ItemList::Forget(); });
    }
    return *table();
}

void ItemList::Forget() {
    table().reset();
}
