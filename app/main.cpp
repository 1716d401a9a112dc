// The Glomer executable: flags in, frames out.
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/app/Engine.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Blocks of 128 kB and more (decoded pictures, files read whole, upload
    // staging) come from the system and go back to it when freed. glibc would
    // raise that bound to the largest block freed so far, and later big blocks
    // would then stay in the heap, resident, after their use. The heap's top
    // goes back once 4 MB of it are free, so frames never grow and shrink it.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = Options::parse(args, error);
    if (!options) {
        std::fprintf(stderr, "glomer: %s\n%s", error.c_str(), Options::usage());
        return 2;
    }
    Engine& engine = Engine::get();
    if (!engine.init(*options)) {
        engine.shutdown();
        return 2;
    }
    const int code = engine.run();
    engine.shutdown();
    return code;
}
