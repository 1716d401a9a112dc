#include "game/progress/GiftTableDataList.h"

#include <optional>

#include "game/progress/TableText.h"

namespace {
std::optional<std::vector<GiftTableData>>& table() {
    static std::optional<std::vector<GiftTableData>> t;
    return t;
}
}  // namespace

const std::vector<GiftTableData>& GiftTableDataList::list() {
    if (!table()) table() = TableText::Load<GiftTableData>(ASSET);
    return *table();
}

void GiftTableDataList::Forget() {
    table().reset();
}
