/*
 * Decides the order of level modules by dealing their numbers from shuffled decks, one for each
 * class. ResetLvl picks the set in lvlInt: shuffled by _resetLvls, or read back by getPrevLvls
 * when the stored level is played again. After that getStartLvl and getEndLvl return the front of
 * their decks, while getNextLvl walks the deck of the current hardLvl and climbs. ResetLvl must
 * run first; without a set all three return the fallback module.
 */
#include "game/track/LvlMgr.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "game/frame/EventBroader.h"
#include "game/progress/UtilsTableData.h"
#include "game/track/GlomerMgr.h"
#include "game/track/LvlEnums.h"
#include "game/track/ParkourDataMgr.h"

namespace {
constexpr int32_t kLvlMode = 1;  // GameMgr::ModeType::Lvl
constexpr size_t kDecks = static_cast<size_t>(HardType::Max) + 1;

// cls is the class, one less than the deck's entry: entry 6 is stored under PREV_LVLINTS5.
std::string deckKey(size_t cls) {
    return std::string(LvlMgr::PREV_LVLINTS) + std::to_string(cls);
}

const std::vector<int32_t>* deck(const std::shared_ptr<LvlMgr::DeckSet>& set, size_t index) {
    if (!set || index >= set->size()) return nullptr;
    return &(*set)[index];
}
}  // namespace

void LvlMgr::ResetLvl(int32_t hard, int32_t lvl_, int32_t mode_, bool isRevive) {
    mode = mode_;
    lvl = lvl_;
    curLvlCount = 0;
    hardLvl = hard;
    if (mode != kLvlMode || isRevive) {
        _resetLvls(false);
        return;
    }
    if (Settings::get().getInt(PREV_LVL, 0) == lvl) {
        getPrevLvls();
        return;
    }
    // The level number and its decks land together or not at all.
    auto tx = Settings::get().transaction();
    Settings::get().setInt(PREV_LVL, lvl);
    _resetLvls(true);
    tx.commit();
}

void LvlMgr::_resetLvls(bool save) {
    lvlInt = endless_lvlInt;
    if (!lvlInt) {
        lvlInt = std::make_shared<DeckSet>(kDecks);
        const auto& groups = GlomerMgr::inst().lvlHards;
        for (size_t h = 1; h < kDecks && h < groups.size(); ++h) {
            for (const LvlMoudoul* m : groups[h]) {
                // Module 0 is left out because it is the fallback; id 4 becomes number 5.
                if (m->id != 0) (*lvlInt)[h].push_back(m->id + 1);
            }
        }
    }
    for (size_t h = 1; h < lvlInt->size(); ++h) _randomArr((*lvlInt)[h]);
    if (!save) return;
    fog = lvl < 2 ? 0 : (Random::value() >= 0.5f ? 1 : 0);
    // Nests inside ResetLvl's transaction for a new level, but is the only one when getPrevLvls
    // deals anew.
    auto tx = Settings::get().transaction();
    Settings::get().setInt(PREV_LVLFog, fog);
    record_lvlInt = lvlInt;
    for (size_t k = 0; k + 1 < kDecks; ++k) {
        const auto* d = deck(lvlInt, k + 1);
        UtilsTableData::SaveDatas(deckKey(k), d ? *d : std::vector<int32_t>{});
    }
    tx.commit();
}

void LvlMgr::getPrevLvls() {
    // The Easy deck stands for the whole set: if it is missing or empty, everything is dealt anew.
    const auto first = UtilsTableData::GetIntListFromCache(deckKey(0), false);
    if (!first || first->empty()) {
        _resetLvls(true);
        return;
    }
    // Starts with the unused entry 0, so the deck read under key k lands at entry k + 1.
    DeckSet stored(1);
    for (size_t k = 0; k + 1 < kDecks; ++k) {
        stored.push_back(UtilsTableData::GetIntListFromCache(deckKey(k), false)
                             .value_or(std::vector<int32_t>{}));
    }
    if (!fitsLevelFile(stored)) {
        Log::error("level decks stored for level {} do not fit the level file; dealt anew", lvl);
        _resetLvls(true);
        return;
    }
    fog = Settings::get().getInt(PREV_LVLFog, 0);
    *record_lvlInt = std::move(stored);  // in place: whoever shares the set sees the new decks
    endless_lvlInt = lvlInt;
    lvlInt = record_lvlInt;
}

bool LvlMgr::fitsLevelFile(const DeckSet& decks) {
    const auto& groups = GlomerMgr::inst().lvlHards;
    for (size_t h = 1; h < decks.size(); ++h) {
        size_t dealable = 0;
        if (h < groups.size()) {
            for (const LvlMoudoul* m : groups[h]) dealable += m->id != 0 ? 1 : 0;
        }
        // A class that the file has but the stored decks lack comes from another file too.
        if (decks[h].empty() && dealable > 0) return false;
        for (int32_t n : decks[h]) {
            const bool found =
                h < groups.size() &&
                std::any_of(groups[h].begin(), groups[h].end(),
                            [n](const LvlMoudoul* m) { return m->id != 0 && m->id + 1 == n; });
            if (!found) return false;
        }
    }
    return true;
}

int32_t LvlMgr::getStartLvl() const {
    const auto* d = deck(lvlInt, kStartDeck);
    return d && !d->empty() ? d->front() : kFallbackLvl;
}

int32_t LvlMgr::getEndLvl() const {
    const auto* d = deck(lvlInt, kEndDeck);
    if (!d || d->empty()) {
        Log::error("no End module to close the level; the fallback module is used");
        return kFallbackLvl;
    }
    return d->front();
}

int32_t LvlMgr::getNextLvl() {
    curLvlCount += 1;
    // curLvlCount is both the position in the deck and the count towards the climb. If nothing is
    // refused and the deck has six or more modules, calls 1 to 5 after a reset take positions 1 to
    // 5, and the sixth moves up a class and starts at position 0.
    if (hardLvl < MAX_HARD && curLvlCount > HARD_Lvl_COUNT) {
        curLvlCount = 0;
        hardLvl += 1;
        Log::info("难度升级");
        EventBroader::inst().BroadEvent(ON_HARD_CHANGE, hardLvl);
    }
    const int32_t n = _getNextLvl();
    prevLvl = n;
    return n;
}

int32_t LvlMgr::_getNextLvl() {
    // hardLvl is a deck entry, not a HardType value: 1 is Easy and 3 is Hard.
    const auto* d = hardLvl >= 0 ? deck(lvlInt, static_cast<size_t>(hardLvl)) : nullptr;
    const size_t count = d ? d->size() : 0;
    // One pass over the deck at most: an empty deck, or one whose every module is
    // refused, must not loop for ever.
    for (size_t tries = 0; tries < count; ++tries) {
        if (curLvlCount < 0 || static_cast<size_t>(curLvlCount) >= count) curLvlCount = 0;
        const int32_t n = (*d)[static_cast<size_t>(curLvlCount)];
        const LvlMoudoul* m = ParkourDataMgr::inst().getLvlModoul(n - 1);
        // Both bounds are exclusive and are compared with the module number: x = 2 and y = 6
        // accept 3 to 5, and y below 1 means no upper bound.
        if (m && m->includeLvl.x < n && (m->includeLvl.y < 1 || m->includeLvl.y > n)) return n;
        curLvlCount += 1;
    }
    Log::error("the deck of difficulty {} has no module to deal; the fallback module is used",
               hardLvl);
    return kFallbackLvl;
}

std::vector<int32_t>& LvlMgr::_randomArr(std::vector<int32_t>& arr) {
    const int count = static_cast<int>(arr.size());
    for (int i = 0; i < count; ++i) {
        // Swaps only within the deck, so each number stays in it as often as before.
        const int j = Random::range(0, count);  // 0 .. count - 1
        std::swap(arr[static_cast<size_t>(i)], arr[static_cast<size_t>(j)]);
    }
    return arr;
}
