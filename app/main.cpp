// The Glomer executable: flags in, frames out.
#include <cstdio>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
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
