/*
 * Keeps one table for the whole process in a function-local static, built when first asked for.
 */
#include "game/ui/lang/LanguageList.h"

#include "game/progress/TableCache.h"

namespace {
TableCache<Language>& table() {
    static TableCache<Language> t(LanguageList::ASSET);
    return t;
}
}  // namespace

const std::vector<Language>& LanguageList::list() {
    return table().list();
}

void LanguageList::Forget() {
    table().Forget();
}
