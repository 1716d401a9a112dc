// Scene and prefab files: nodes, components and their fields built from the
// text (prefabs it names come from the built-in assets) and awoken, then
// removed.
#include <nlohmann/json.hpp>

#include "engine/scene/Scene.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const nlohmann::json j = nlohmann::json::parse(data, data + size, nullptr, false);
    if (!j.is_discarded()) {
        Scene::get().buildFromJson(j, nullptr, "fuzz");
        Scene::get().clear();
    }
    fuzzTidy();
    return 0;
}
