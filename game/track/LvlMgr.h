#pragma once
// Which level module comes next. One shuffled deck of module numbers per
// difficulty class; a run starts with a Start module, deals from the current
// difficulty's deck, climbs a class every few modules up to Hard, and a level
// ends with an End module. In the level mode the decks and the fog of a level
// are stored, so that replaying the same level deals the same modules.
//
// A module number n is the module's id + 1 (the module at index n - 1).
#include <cstdint>
#include <memory>
#include <vector>

#include "game/frame/Single.h"

class LvlMgr : public Single<LvlMgr> {
public:
    // Entry 0 is unused; entry h + 1 is the deck of class h (7 = Start, 6 = End).
    using DeckSet = std::vector<std::vector<int32_t>>;

    static constexpr const char* ON_HARD_CHANGE = "ON_HARD_CHANGE";
    static constexpr int32_t HARD_Lvl_COUNT = 5;
    static constexpr int32_t MAX_HARD = 3;
    static constexpr const char* PREV_LVL = "PREV_LVL";
    static constexpr const char* PREV_LVLFog = "PREV_LVLFog";
    static constexpr const char* PREV_LVLINTS = "PREV_LVLINTS";
    static constexpr int32_t kEndDeck = 6;
    static constexpr int32_t kStartDeck = 7;
    // Dealt when nothing else can be: module 0, which sequencing never puts in a deck.
    static constexpr int32_t kFallbackLvl = 1;

    // Prepares the decks for a new run or a revive.
    void ResetLvl(int32_t hard, int32_t lvl, int32_t mode, bool isRevive);
    int32_t getStartLvl() const;
    int32_t getNextLvl();
    int32_t getEndLvl() const;
    int32_t curHardLvl() const { return hardLvl; }
    void setPrveLvlIndex(int32_t ind) { prevLvl = ind; }

    int32_t mode = 0;
    int32_t lvl = 0;
    int32_t curLvlCount = 0;
    int32_t hardLvl = 0;
    int32_t prevLvl = 0;
    int32_t fog = 0;
    int32_t randomTimes = 0;

    // Deck sets are shared objects (see ResetLvl): the one in use, the one last
    // stored or restored for the level mode, and the one the next rebuild reuses.
    std::shared_ptr<DeckSet> lvlInt;
    std::shared_ptr<DeckSet> record_lvlInt = std::make_shared<DeckSet>();
    std::shared_ptr<DeckSet> endless_lvlInt;

private:
    void _resetLvls(bool save);
    void getPrevLvls();
    int32_t _getNextLvl();
    static std::vector<int32_t>& _randomArr(std::vector<int32_t>& arr);
    // Whether stored decks still fit the level file: each names only modules of its class.
    static bool fitsLevelFile(const DeckSet& decks);
};
