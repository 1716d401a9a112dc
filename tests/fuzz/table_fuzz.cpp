// A table asset (items, gifts or languages: GLOMER_FUZZ_TABLE picks the row
// type), read as the game reads the file of the override folder.
#include "game/progress/GiftTableData.h"
#include "game/progress/Item.h"
#include "game/progress/TableText.h"
#include "game/ui/lang/Language.h"
#include "tests/fuzz/FuzzSupport.h"

#if GLOMER_FUZZ_TABLE == 1
using Row = Item;
#elif GLOMER_FUZZ_TABLE == 2
using Row = GiftTableData;
#else
using Row = Language;
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<Row> rows = TableText::Parse<Row>(fuzzText(data, size), "table/fuzz");
    // Every row must write back to a record that reads again.
    for (const Row& r : rows) {
        Row back{};
        if (!JsonRecord::fromText(JsonRecord::toText(r), back, "round trip")) __builtin_trap();
    }
    fuzzTidy();
    return 0;
}
