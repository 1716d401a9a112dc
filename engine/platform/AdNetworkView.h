#pragma once
// What the ad network puts in front of the player, drawn as UI over
// everything else: the banner strip at the bottom of the window, the
// interstitial card with its close button once it may be closed, and the
// rewarded video with its countdown, its progress, its skip button and, when
// it is over, its close button. It follows the network's state every frame
// and its buttons are the network's (AdNetwork::kCloseInterstitialPath and
// friends). The network's first placement makes it, on a root node kept
// across scene loads.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Image;
class Node;
class Text;

class AdNetworkView : public Component {
    GLOMER_COMPONENT(AdNetworkView)
public:
    // Makes the view when there is none.
    static void ensure();

    void awake() override;
    void lateUpdate() override;

private:
    void build();
    void buildBanner(Node* root);
    void buildInterstitial(Node* root);
    void buildVideo(Node* root);
    void follow();

    Ref<Node> banner_, inter_, interClose_, interWait_, video_, videoSkip_, videoClose_, countdown_;
    Ref<Text> interWaitText_, countdownText_, videoTitle_;
    Ref<Image> progress_;
    Ref<Node> ball_;
    static inline Ref<AdNetworkView> current_;
};
