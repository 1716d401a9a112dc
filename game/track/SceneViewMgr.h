#pragma once
// Turns level modules into scene nodes. At the start of a run it lays out the
// start module and the next two; whenever the ball has rolled far enough it
// adds one module ahead and gives back the pieces of the module two steps
// behind. Every piece comes from the track pools, is positioned from its
// record, tagged with the module that placed it and handed its initial state.
// Track coordinates are those of the "scene" node, which slides towards -z as
// the ball rolls: a record at p in a module that starts at road offset s lies
// at (p.x, p.y, p.z + 10 s).
#include <array>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/track/LvlMoudoul.h"
#include "game/track/TrackPieces.h"

class SceneObjComponent;
struct CoinUnit;
struct CoinGroupCombination;

class SceneViewMgr {
public:
    static constexpr float ROAD_Z_LEN = 10;
    // Most coin blocks one layout may place; a layout that asks for more is cut.
    static constexpr int32_t MAX_LAYOUT_BLOCKS = 1500;

    // How many of one piece the view can need at once: `count` of template key index `index`
    // of `kind`, in one module.
    struct PieceCount {
        PieceKind kind;
        size_t index;
        int32_t count;
    };

    explicit SceneViewMgr(TrackScene& owner);

    // The play scene's part the builder reads: templates, group nodes, ball, fog, placed coins.
    TrackScene& scene;
    Ref<Node> tempP;
    std::vector<Ref<SceneObjComponent>> objs;
    std::vector<EndPointData> listEndP;
    int32_t curRoadLength = 0;
    int32_t prevRoadId = 0;
    int32_t roadIndex = 0;
    bool isNeedLoadEnd = false;
    int32_t reloadRoadCount = 2;

    // Builds the pool keys of every kind from the template lists (once the table is filled).
    void prepareKeys();
    // Fills every track pool with as many nodes as the view can ever hold at once of its key:
    // (reloadRoadCount + 1) modules, each the level file's most demanding module for that key,
    // and for coin blocks also a full shell on the ball and the blocks of one hit still in the
    // air. Play then never instantiates a piece. Returns the number of nodes made.
    size_t prewarm();
    // What the level file's modules need at most of each key, one module at a time.
    std::vector<PieceCount> mostPerModule() const;

    void reset();
    void addNewRoad();
    void LoadEndModule(int32_t lvl);
    void returnPool();
    void returnRes(int32_t roadindex);
    void showView(int32_t lvl, int32_t roadstartLen, int32_t _roadIndex);
    Node* getGoFromPool(Node* source, const std::string& key, Node* parent);
    void setFog();
    void setWeather();

    // Coin layouts.
    void showCoins(const LvlMoudoul& m, int32_t roadstartLen, int32_t _roadIndex);
    void showCoins(const CoinUnitGroup& group, int32_t roadstartLen, int32_t _roadIndex,
                   bool isCombination);
    static glm::vec3 getCoinCurPos(float curLen, const CoinUnitGroup& group, int32_t roadstartLen);
    static glm::vec3 getLinePos(float curLen, const CoinUnitGroup& group, int32_t roadstartLen);
    void createCoinCombination(const CoinGroupCombination& com, Node* par, int32_t _roadIndex,
                               bool isShuLi, int32_t spaceUnit);
    void createCoinUnit(const CoinUnit& unit, Node* par, const glm::vec4& c, int32_t _roadIndex,
                        bool isShuLi, int32_t spaceUnit, float z);
    static void resetParent(Node* par1, Node* par2);

    // The key of template `index` (0-based) of a kind ("road", "ob", ..., "coin"); empty when
    // unknown.
    const std::string& key(const std::string& kind, size_t index) const;

private:
    template <class T>
    void showData(const std::vector<T>& list, PieceKind kind, int32_t roadstartLen,
                  int32_t _roadIndex);
    void list(SceneObjComponent& so, const std::string& key, int32_t _roadIndex);
    void placeRoads(const LvlMoudoul& m, int32_t roadstartLen, int32_t _roadIndex);
    void placeBlock(const glm::vec3& p, Node* src, const std::string& key, Node* par,
                    const glm::vec4& c, int32_t _roadIndex, int32_t coinType, float z);
    // Blocks one layout places, by coin template number.
    void countBlocks(const CoinUnitGroup& group, bool isCombination,
                     std::vector<int32_t>& perCoin) const;
    // Logs once per key that a template lacks what the builder arms on it.
    void missing(const std::string& key, const char* what);

    // The pieces each live module placed, in placing order, so that giving a module back
    // looks only at its own pieces: module r is in placed_[r % placed_.size()]. Entries of a
    // piece placed again since are skipped by its roadIndex.
    std::vector<std::vector<std::pair<size_t, Ref<SceneObjComponent>>>> placed_;
    std::vector<std::pair<size_t, Ref<SceneObjComponent>>>& placedIn(int32_t roadindex);

    std::set<std::string> reported_;
    // Where the blocks of the copy being laid out go, and the holder's pose seen from there.
    Node* copyTarget_ = nullptr;
    glm::mat4 copyToTarget_{1.f};
    glm::quat copyRotation_{1.f, 0.f, 0.f, 0.f};
    int32_t layoutBlocks_ = 0;
    bool layoutCut_ = false;
};
