#pragma once
// Checks a level data file against what the shipped levels promise: every
// module loads without a fault, the classes and lengths the track builder
// expects, every kind of piece used in the easier and in the hard modules,
// all coin forms, and fair play: at every point of every module a ball of
// start size has a lane through, computed from the footprint table that the
// templates are built to. Each problem is one line naming the module.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class GlomerMgr;
struct LvlMoudoul;

class LevelValidator {
public:
    // `footprintText`: tools/levels/footprints.json.
    explicit LevelValidator(const std::string& footprintText);

    // Loads `levelText` with the game's own loader, then checks it.
    std::vector<std::string> checkText(const std::string& levelText);
    std::vector<std::string> check(const GlomerMgr& data);

    static std::string join(const std::vector<std::string>& problems);

private:
    struct Box {
        float x0, x1, z0, z1;
    };
    std::vector<Box> closedBoxes(const LvlMoudoul& m) const;
    void checkModule(const GlomerMgr& data, size_t index, std::vector<std::string>& out) const;
    void checkCoverage(const GlomerMgr& data, std::vector<std::string>& out) const;
    void checkCoins(const GlomerMgr& data, std::vector<std::string>& out) const;

    nlohmann::json fp_;
    float radius_ = 0.15f, maxX_ = 0.95f, lateral_ = 0.5f, clearEnds_ = 1.5f, roadLen_ = 10.f;
    float decoMinX_ = 1.15f;
    int coinTemplates_ = 1;
};
