#pragma once
// Owns the play scene: at start-up it takes the authored scene apart into
// template lists (one per kind of track piece), prepares the effect nodes and
// the camera, and creates the track view builder; from then on it resets the
// ball and the track for every run, applies ball skins and skin effects, and
// plays the short block-break and smoke effects.
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/frame/Single.h"
#include "game/progress/SkinClassify.h"
#include "game/track/IGameScene.h"
#include "game/track/TrackPieces.h"

class SceneViewMgr;
class CameraFollower;
class Texture;

// The scene, the ball controller, the fog renderer, the placed coins and the table of
// track-piece kinds are its TrackScene part, which the builder reads.
class GameSceneMgr : public Single<GameSceneMgr>, public IGameScene, public TrackScene {
public:
    GameSceneMgr();
    ~GameSceneMgr() override;

    std::unique_ptr<SceneViewMgr> viewMgr;
    bool isInit = false;
    Ref<Node> fogGo;
    Ref<Node> srcPool;
    glm::vec3 startPos{0.f};

    // Makes the ball controller (`actor`) at the first reset.
    std::function<std::unique_ptr<TrackActor>()> makeActor;

    using Templates = std::vector<Ref<Node>>;
    // The group nodes and template lists by name: views of the kinds' table entries.
    Ref<Node> effP;
    Ref<Node>& roadP = piece(PieceKind::Road).parent;
    Ref<Node>& obstacleP = piece(PieceKind::Obstacle).parent;
    Ref<Node>& brokenP = piece(PieceKind::Broken).parent;
    Ref<Node>& coinP = piece(PieceKind::Coin).parent;
    Ref<Node>& treeP = piece(PieceKind::Decorate).parent;
    Ref<Node>& toolP = piece(PieceKind::Tool).parent;
    Ref<Node>& rampP = piece(PieceKind::Ramp).parent;
    Ref<Node>& endP = piece(PieceKind::End).parent;
    Ref<Node>& sliderP = piece(PieceKind::Slider).parent;
    Ref<Node>& hillP = piece(PieceKind::Hill).parent;
    Ref<Node>& dyobstacleP = piece(PieceKind::DyObstacle).parent;
    Ref<Node> cameraParent;
    Ref<Node> camera;
    glm::vec3 cameraStartPos{0.f};
    glm::vec3 cameraStartRot{0.f};
    Ref<CameraFollower> camFollower;
    Ref<Node> bownCoinPar;

    // Entry 0 is empty; entry k is template k of its kind, as the level file counts.
    Templates actorSrcs;
    Templates& roadSrcs = piece(PieceKind::Road).templates;
    Templates& treeSrc = piece(PieceKind::Decorate).templates;
    Templates& brokenSrc = piece(PieceKind::Broken).templates;
    Templates& obstacleSrc = piece(PieceKind::Obstacle).templates;
    Templates& dyobstacleSrc = piece(PieceKind::DyObstacle).templates;
    Templates& toolSrc = piece(PieceKind::Tool).templates;
    Templates& rampSrc = piece(PieceKind::Ramp).templates;
    Templates& endSrc = piece(PieceKind::End).templates;
    Templates& sliderSrc = piece(PieceKind::Slider).templates;
    Templates& hillSrc = piece(PieceKind::Hill).templates;
    // Coin templates by coin unit id (0-based, no empty entry).
    Templates& coinSrc = piece(PieceKind::Coin).templates;
    Templates dyobSrc;  // never filled

    Ref<Node> brokenBigEff, brokenBigHalf, smokenEnterScene;
    // Ball look textures by skin item id: every skin item id has a slot from start-up,
    // empty until its texture is loaded.
    std::map<int32_t, std::shared_ptr<Texture>> acotrMaterials;

    // One-time set-up from the authored scene; later calls do nothing.
    void Init(Node* sceneNode, Node* resources, Node* fog) override;
    // Ball and track for a new run; nothing before Init.
    void ResetDisplay(int32_t lvl, int32_t mode) override;
    void resetScene(int32_t hard, int32_t lvl, int32_t mode, bool isRevive);
    void ToLoadEndModule(int32_t lvl) override;

    Node* getActor(int32_t type, int32_t effType);
    Node* getActorSrc(int32_t type) const;
    Node* getRoadSrc(int32_t type) const;

    void LoadSkins();
    void setActorSkin(int32_t type);
    void setActorEff(int32_t type, Node* go);
    // The loaded texture of a skin item, or null.
    std::shared_ptr<Texture> GetMateria(int32_t itemId) const;

    static void removeSelf(Node* tf);
    static void playEff(Node* effGo);
    void playEff(Node* src, const std::string& token, const glm::vec3& pos);
    void playBrokenBigEff(const glm::vec3& pos);
    void playBrokenHalfEff(const glm::vec3& pos);
    void playEnterScene(const glm::vec3& pos);
    // Takes back every landing effect still in play (a drop-in that starts over).
    void stopEnterScene();

    // Colours a coin block: the mesh renderer of its first child, without copying its material.
    static void setBlockColor(Node& block, const glm::vec4& c);

    // A template loaded from the resource folder once (the asset loader keeps it hidden).
    Node* loadTemplate(const std::string& path);

private:
    int32_t currentSkinItemId(SkinType type) const;
    void initSkinSlots();
    void installSkinHandler();
    // The texture of a look, loaded into its slot when it has none yet.
    std::shared_ptr<Texture> lookTexture(int32_t itemId);
    static void applyBallTexture(Node& ball, const std::shared_ptr<Texture>& tex);
    Templates takeTemplates(Node* group, void (*setUp)(Node&));
    void initKinds(Node* resources);
    void initRoads();
    void onChangeSkin(SkinType type, int32_t id);
};
