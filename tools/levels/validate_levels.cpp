// Checks a level data file: validate_levels [datas.json [footprints.json]].
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/core/Log.h"
#include "tools/levels/LevelValidator.h"

// Yields an empty string when the file can't be opened, just as for an empty file; binary mode
// keeps line endings as stored.
static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int main(int argc, char** argv) {
    Log::init();
    const std::string root = GLOMER_SOURCE_DIR;
    // Arguments are positional, so a custom footprints path needs the levels path before it.
    const std::string levels = argc > 1 ? argv[1] : root + "/assets/Datas/datas.json";
    const std::string fps = argc > 2 ? argv[2] : root + "/tools/levels/footprints.json";
    LevelValidator v(slurp(fps));
    const auto problems = v.checkText(slurp(levels));
    // The exit status carries the verdict for calling scripts: 0 with no problems, 1 otherwise.
    if (problems.empty()) {
        std::cout << levels << ": ok\n";
        return 0;
    }
    std::cout << levels << ": " << problems.size() << " problems\n"
              << LevelValidator::join(problems);
    return 1;
}
