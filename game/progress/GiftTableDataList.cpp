#include "game/progress/GiftTableDataList.h"

#include <optional>

#include "engine/core/Disposers.h"
#include "game/progress/TableText.h"

namespace {
std::optional<std::vector<GiftTableData>>& table() {
    static std::optional<std::vector<GiftTableData>> t;
    return t;
}
}  // namespace

const std::vector<GiftTableData>& GiftTableDataList::list() {
    if (!table()) {
        table() = TableText::Load<GiftTableData>(ASSET);
        Disposers::add(&table(), [] { GiftTableDataList::Forget(); });
    }
    return *table();
}

void GiftTableDataList::Forget() {
    table().reset();
}
