#pragma once
// Runs the real game executable and collects what it left behind.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

struct RunResult {
    int exitCode = -1;
    std::string log;
    nlohmann::json report;
    nlohmann::json scene;
};

inline std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// `args` are passed after --headless; the report, dump and log go into `work`.
// Runs are offline (no game server) unless `args` names a --server.
inline RunResult runGame(const std::filesystem::path& work, const std::string& args,
                         const std::string& env = "") {
    std::filesystem::create_directories(work);
    const auto report = work / "report.json";
    const auto dump = work / "scene.json";
    const auto log = work / "log.txt";
    std::filesystem::remove(report);
    std::filesystem::remove(dump);
    const std::string cmd = env + " " + GLOMER_BINARY + std::string(" --headless --server off ") +
                            args + " --report " + report.string() + " --dump-scene " +
                            dump.string() + " > " + log.string() + " 2>&1";
    RunResult r;
    const int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.log = readAll(log);
    if (std::filesystem::exists(report))
        r.report = nlohmann::json::parse(readAll(report), nullptr, false);
    if (std::filesystem::exists(dump))
        r.scene = nlohmann::json::parse(readAll(dump), nullptr, false);
    return r;
}

inline std::filesystem::path freshDir(const std::string& name) {
    auto p = std::filesystem::temp_directory_path() /
             ("glomer-test-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}
