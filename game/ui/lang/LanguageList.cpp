#include "game/ui/lang/LanguageList.h"

#include <optional>

#include "engine/core/Disposers.h"
#include "game/progress/TableText.h"

namespace {
std::optional<std::vector<Language>>& table() {
    static std::optional<std::vector<Language>> t;
    return t;
}
}  // namespace

const std::vector<Language>& LanguageList::list() {
    if (!table()) {
        table() = TableText::Load<Language>(ASSET);
        Disposers::add(&table(), [] { LanguageList::Forget(); });
    }
    return *table();
}

void LanguageList::Forget() {
    table().reset();
}
