#pragma once
// The level data loader: reads "Datas/datas" once, checks what the track code
// relies on, and groups the modules by difficulty. Everything it holds is
// read-only after loading and shared by reference.
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/track/LvlEnums.h"
#include "game/track/LvlModoulDatas.h"

class GlomerMgr {
public:
    // The one loader of the run: made on first access, which loads "Datas/datas"
    // through the asset loader and initialises ParkourDataMgr.
    static GlomerMgr& inst();
    static bool exists();
    // Puts an already loaded loader in place of the current one (tests, tools);
    // ParkourDataMgr follows it.
    static void Replace(std::unique_ptr<GlomerMgr> loaded);

    GlomerMgr() = default;
    GlomerMgr(const GlomerMgr&) = delete;
    GlomerMgr& operator=(const GlomerMgr&) = delete;

    // Reads the level file's text into `datas` (empty data when it is not a
    // JSON object), drops what cannot be used, logging each fault with its
    // module and field, and builds `lvlHards`. Returns the number of faults.
    int Load(const std::string& text);

    const CoinUnit* GetCoinUnit(int32_t index) const;
    const CoinGroupCombination* GetCoinCombination(int32_t index) const;

    // Pixel pictures: offset that centres a picture, the colour of a copy along
    // a layout, and the local position of every lit pixel.
    glm::vec3 GetOffsetPixel(const CoinUnit& unit, float su) const;
    ColorData GetColorFromUnitGroup(const CoinUnitGroup& group, float curLen) const;
    template <class Act>
    void PixelImgAction(const CoinUnit& unit, bool isShuLi, int32_t k, Act&& act) const {
        const float s = spaceUnit;
        const float e = s * 0.25f * static_cast<float>(k);
        const glm::vec3 offset = GetOffsetPixel(unit, e);
        for (size_t i = 0; i < unit.pixelPos.size(); ++i) {
            const uint32_t row = static_cast<uint32_t>(unit.pixelPos[i]);
            const float fi = static_cast<float>(i);
            for (int j = 0; j < PixelUnitCount; ++j) {
                const uint32_t bit = 1u << j;
                if ((row & bit) != bit) continue;
                act(glm::vec3(static_cast<float>(j) * (s + e), isShuLi ? fi * s : 0.f,
                              isShuLi ? 0.f : fi * s) +
                    offset);
            }
        }
    }

    static constexpr int PixelUnitCount = 16;
    static constexpr int PC1 = 7;  // centring offset (steps) of single-pixel pictures
    static constexpr int PC2 = 8;  // centring offset (steps) of normal pictures

    LvlModoulDatas datas;
    const std::vector<LvlMoudoul>& lvls = datas.lvls;
    // Entry 0 stays empty; entry h + 1 lists the usable modules of class h in file order.
    std::vector<std::vector<const LvlMoudoul*>> lvlHards;
    const std::vector<CoinUnit>& coinUnits = datas.coinUnits;
    const std::vector<CoinGroupCombination>& coinCombinations = datas.coinCombinations;
    float spaceUnit = 0.11f;

    // What the last Load found wrong, one line per fault (also in the log).
    std::vector<std::string> faults;

private:
    void fault(const std::string& where, const std::string& what);
    void checkCoinUnits();
    void checkCombinations();
    bool checkModule(size_t index, LvlMoudoul& m);
    void group();
};
