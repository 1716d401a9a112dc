// The JSON asset files the renderer reads (materials, which a bundle in the
// override folder may replace, meshes and animation sets): one text read as
// each of them.
#include "engine/render/AnimationClip.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzzText(data, size);
    Material::fromJsonText(text, "fuzz", [](const std::string&) { return nullptr; });
    if (const auto mesh = Mesh::fromJsonText(text, "fuzz")) {
        if (mesh->triangleCount() == 0) __builtin_trap();  // a mesh read has triangles
    }
    if (const auto set = AnimationSet::fromJsonText(text, "fuzz")) {
        for (const AnimationClip& clip : set->states) {
            clip.localTime(0.0f);
            clip.localTime(1e9f);
        }
    }
    fuzzTidy();
    return 0;
}
