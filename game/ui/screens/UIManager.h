#pragma once
// The screens' root, on the scene node "ui": finds the screens of the loaded
// screens template by name, keeps one reference to each, owns the full-screen
// input blocker `top` used while screens animate, the parent `msg` of the
// message boxes and tips, and hands each back-key press to one screen.
//
// Input is blocked by leases: a pop animation blocks for its own time plus a
// margin and gives the block back when it ends, when its page is hidden or at
// the lease's end, whichever comes first, so a tween that is replaced or
// stopped never leaves the screens dead.
#include <cstdint>
#include <unordered_map>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class BasePage;
class GameUI;
class LoadingUI;
class OverUI;

class UIManager : public Component {
    GLOMER_COMPONENT(UIManager)
public:
    // Frames an input block may outlive the animation that asked for it.
    static constexpr int32_t kBlockMarginFrames = 15;

    static inline Ref<UIManager> inst;

    Ref<Node> uis;  // the screens template is placed under it
    Ref<GameUI> gameUI;
    Ref<LoadingUI> loadingUI;  // set on the scene, not looked up
    Ref<OverUI> overUI;
    // Screens built elsewhere; null until the template carries them.
    Ref<BasePage> rankUI, moreUI, skinUI, starUI;
    Ref<Node> top;  // full-screen input blocker: active = input blocked
    Ref<Node> msg;  // parent of the message boxes and tips

    // Finds the node "ui", takes its manager as inst and runs init(); false without one.
    static bool Init();
    void init();
    // par is the instantiated screens template.
    void SetUiParent(Node* par);
    // Blocks every touch until SetCanControll.
    void SetCanNoControll();
    void SetCanControll();
    bool IsBlocked() const;

    // A block held by the animated node `owner` for at most `seconds` (plus
    // the margin); it also ends once `owner` is no longer shown.
    void Block(Node* owner, float seconds);
    // Gives back the block of `owner`, if it holds one.
    void ReleaseBlock(Node* owner);
    // Gives back the blocks of `root` and of every node under it.
    void ReleaseBlocksUnder(Node* root);

    // One back-key press: the message box, then the showing screens from the
    // topmost down; the first that uses it ends the press.
    void OnBackKey();

    // A screen of the template by name, for scripts and the screens that open each other.
    BasePage* Page(const char* name) const;

    void describe(Fields& f) override;
    void update() override;
    void onDestroy() override;

private:
    void refreshTop();
    static void AddReportSection();
    bool manual_ = false;
    struct Lease {
        Ref<Node> owner;
        int64_t lastFrame = 0;
    };
    std::unordered_map<const Node*, Lease> leases_;
    Ref<Node> screens_;
};
