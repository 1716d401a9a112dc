/*
 * Draws the simulated ads as UI nodes: a banner strip, an interstitial card and a rewarded video
 * under one persistent canvas. The three parts are built in awake(); from then on follow() takes a
 * snapshot from AdNetwork::view() at each lateUpdate() and sets visibility, texts and progress to
 * match. Whether an ad may be closed or skipped is decided by the network, not here. Taps go the
 * other way, from a Button to closeFront() or skipVideo(), and their effect shows with a later
 * snapshot.
 */
#include "engine/platform/AdNetworkView.h"

#include <string>

#include "engine/platform/AdNetwork.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

GLOMER_REGISTER_COMPONENT(AdNetworkView)

namespace {

// Drawn over every screen of the game.
constexpr int32_t kSortOrder = 30000;

// Takes 0xRRGGBB and scales each byte to 0..1: 0xf2b705 becomes about 0.95, 0.72, 0.02. Alpha is
// separate and not part of the hex value.
glm::vec4 rgb(uint32_t hex, float a = 1.f) {
    return {((hex >> 16) & 0xff) / 255.f, ((hex >> 8) & 0xff) / 255.f, (hex & 0xff) / 255.f, a};
}

// A UI node: anchors, pivot, anchored position and size in canvas units.
RectTransform* rect(Node* parent, const char* name, glm::vec2 amin, glm::vec2 amax, glm::vec2 pivot,
                    glm::vec2 pos, glm::vec2 size) {
    Node* n = Scene::get().createNode(name, parent);
    auto* rt = n->addComponent<RectTransform>();
    rt->anchorMin = amin;
    rt->anchorMax = amax;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->setAnchoredPosition(pos);
    return rt;
}

// Anchors on the parent's opposite corners with a zero size delta make the node cover its parent
// and follow its size.
RectTransform* fill(Node* parent, const char* name) {
    return rect(parent, name, {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
}

Image* paint(RectTransform* rt, glm::vec4 colour, const char* sprite = nullptr) {
    auto* img = rt->node().addComponent<Image>();
    img->setColor(colour);
    if (sprite) {
        img->sprite = sprite;
        // Sliced with a border of 24, so the rounded corners keep their shape when the sprite is
        // stretched to a wide button or a tall card. Other sprites keep the Image's default type.
        if (std::string(sprite) == "@round") {
            img->type = Image::Type::Sliced;
            img->border = {24.f, 24.f, 24.f, 24.f};
        }
    }
    return img;
}

Text* label(RectTransform* rt, const std::string& text, int32_t size, glm::vec4 colour,
            Text::Anchor align = Text::Anchor::MiddleCenter) {
    auto* t = rt->node().addComponent<Text>();
    t->setText(text);
    t->fontSize = size;
    t->setColor(colour);
    t->alignment = align;
    // Keeps the text from catching a tap meant for the button beneath it.
    t->raycastTarget = false;
    return t;
}

// The text gets a child node of its own, so the painted parent keeps its Image and the label
// covers the same area.
Text* textIn(Node* parent, const char* name, const std::string& text, int32_t size,
             glm::vec4 colour) {
    return label(fill(parent, name), text, size, colour);
}

// The handlers passed in capture nothing and reach the network through AdNetwork::get(), so they
// hold no pointer to a node or to this view.
template <class F>
void pressable(RectTransform* rt, F onPress) {
    rt->node().addComponent<Button>()->onClick.add(onPress);
}

}  // namespace

// May be called repeatedly: while current_ is set it does nothing, so there is one set of ad
// nodes.
void AdNetworkView::ensure() {
    if (current_) return;
    // The tap paths in AdNetwork begin with this name. The names "Interstitial", "Rewarded",
    // "btnClose" and "btnSkip" further down belong to those paths too, so a rename has to be made
    // in both places.
    Node* root = Scene::get().createNode(AdNetwork::kRootName);
    Scene::get().setPersistent(*root);
    current_ = root->addComponent<AdNetworkView>();
}

void AdNetworkView::awake() {
    // Covers a component that was added without ensure(), which then finds current_ set and
    // creates no second one.
    if (!current_) current_ = this;
    build();
    // Matches the new nodes to the network's state at once instead of leaving them as built until
    // the first lateUpdate().
    follow();
}

void AdNetworkView::build() {
    node().getOrAddComponent<Canvas>()->sortOrder = kSortOrder;
    buildBanner(&node());
    buildInterstitial(&node());
    buildVideo(&node());
}

// A strip across the bottom of the window.
void AdNetworkView::buildBanner(Node* root) {
    RectTransform* banner =
        rect(root, "Banner", {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, 0.f}, {0.f, 170.f});
    paint(banner, rgb(0xffffff));
    paint(
        rect(&banner->node(), "edge", {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}, {0.f, 4.f}),
        rgb(0xd0d4da));
    RectTransform* badge = rect(&banner->node(), "badge", {0.f, 0.5f}, {0.f, 0.5f}, {0.f, 0.5f},
                                {36.f, 0.f}, {84.f, 56.f});
    paint(badge, rgb(0xf2b705), "@round");
    textIn(&badge->node(), "text", "Ad", 34, rgb(0x202124));
    // Stretched with the strip but 430 units narrower: it starts 150 from the left and ends 280
    // from the right. The button there takes 36 + 230 = 266, which leaves a gap of 14.
    RectTransform* title = rect(&banner->node(), "title", {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.5f},
                                {150.f, 22.f}, {-430.f, -90.f});
    label(title, "Test banner ad", 42, rgb(0x202124), Text::Anchor::MiddleLeft);
    RectTransform* sub = rect(&banner->node(), "sub", {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.5f},
                              {150.f, -32.f}, {-430.f, -110.f});
    label(sub, "Shown by the ad network simulator", 28, rgb(0x5f6368), Text::Anchor::MiddleLeft);
    // Painted like a button but given no Button component, so it has no press handler; the same
    // goes for "install" on the card.
    RectTransform* open = rect(&banner->node(), "open", {1.f, 0.5f}, {1.f, 0.5f}, {1.f, 0.5f},
                               {-36.f, 0.f}, {230.f, 96.f});
    paint(open, rgb(0x1a73e8), "@round");
    textIn(&open->node(), "text", "Open", 38, rgb(0xffffff));
    banner_ = &banner->node();
}

// A card over a dimmed screen; its close button comes when the card may be
// closed, the seconds until then stand in its place before.
void AdNetworkView::buildInterstitial(Node* root) {
    RectTransform* inter = fill(root, "Interstitial");
    paint(inter, rgb(0x000000, 0.72f));
    RectTransform* card = rect(&inter->node(), "card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                               {0.f, 0.f}, {900.f, 1400.f});
    paint(card, rgb(0xffffff), "@round");
    RectTransform* art = rect(&card->node(), "art", {0.5f, 1.f}, {0.5f, 1.f}, {0.5f, 1.f},
                              {0.f, -60.f}, {780.f, 760.f});
    paint(art, rgb(0x1a73e8), "@round");
    paint(rect(&art->node(), "sun", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 40.f},
               {360.f, 360.f}),
          rgb(0xfbbc04), "@circle");
    paint(
        rect(&art->node(), "ground", {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, 0.f}, {0.f, 170.f}),
        rgb(0x34a853), "@round");
    RectTransform* head = rect(&card->node(), "title", {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f},
                               {0.f, 430.f}, {-120.f, 90.f});
    label(head, "Test interstitial ad", 56, rgb(0x202124));
    RectTransform* body = rect(&card->node(), "body", {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f},
                               {0.f, 270.f}, {-140.f, 140.f});
    label(body, "Real ads show here on a phone. This one comes from the simulator.", 34,
          rgb(0x5f6368));
    RectTransform* install = rect(&card->node(), "install", {0.5f, 0.f}, {0.5f, 0.f}, {0.5f, 0.f},
                                  {0.f, 80.f}, {560.f, 130.f});
    paint(install, rgb(0x34a853), "@round");
    textIn(&install->node(), "text", "Install", 48, rgb(0xffffff));
    // A child of the full-screen node, not of the card, as kCloseInterstitialPath expects. The
    // card reaches 450 by 700 from the centre, so a centre at 400, 650 with a radius of 60 puts
    // the circle over the card's top right corner, 10 units beyond its edges.
    RectTransform* close = rect(&inter->node(), "btnClose", {0.5f, 0.5f}, {0.5f, 0.5f},
                                {0.5f, 0.5f}, {400.f, 650.f}, {120.f, 120.f});
    paint(close, rgb(0x3c4043, 0.9f), "@circle");
    textIn(&close->node(), "text", "\xC3\x97", 72, rgb(0xffffff));  // the multiplication sign
    // The result can be ignored: closeFront() checks the time itself and changes nothing when the
    // card may not be closed yet.
    pressable(close, [] { AdNetwork::get().closeFront(); });
    // Same place and size as btnClose; follow() shows one or the other.
    RectTransform* wait = rect(&inter->node(), "wait", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                               {400.f, 650.f}, {120.f, 120.f});
    paint(wait, rgb(0x3c4043, 0.6f), "@circle");
    interWaitText_ = textIn(&wait->node(), "text", "", 52, rgb(0xffffff));
    inter_ = &inter->node();
    interClose_ = &close->node();
    interWait_ = &wait->node();
}

// A playing picture with its progress bar, the seconds left, a skip button
// during the countdown and a close button after it.
void AdNetworkView::buildVideo(Node* root) {
    RectTransform* video = fill(root, "Rewarded");
    paint(video, rgb(0x000000));
    // Spans the middle 40% of the height, from 0.3 to 0.7. The progress bar and the tag hang below
    // the lower anchor and the title stands above the upper one, so a change of these values has
    // to move them too.
    RectTransform* screen = rect(&video->node(), "screen", {0.f, 0.3f}, {1.f, 0.7f}, {0.5f, 0.5f},
                                 {0.f, 0.f}, {0.f, 0.f});
    paint(screen, rgb(0x22264b));
    paint(rect(&screen->node(), "track", {0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, {0.f, 0.f},
               {0.f, 200.f}),
          rgb(0x3b7d4f));
    // Its bottom edge sits at 200, the height of the track. follow() sets the same 200 again when
    // it moves the ball, so the two have to agree.
    RectTransform* ball = rect(&screen->node(), "ball", {0.5f, 0.f}, {0.5f, 0.f}, {0.5f, 0.f},
                               {0.f, 200.f}, {180.f, 180.f});
    paint(ball, rgb(0xff8a3d), "@circle");
    ball_ = &ball->node();
    RectTransform* bar = rect(&video->node(), "progressBar", {0.f, 0.3f}, {1.f, 0.3f}, {0.5f, 1.f},
                              {0.f, 0.f}, {0.f, 18.f});
    paint(bar, rgb(0x5f6368));
    RectTransform* done = fill(&bar->node(), "progress");
    Image* progress = paint(done, rgb(0xfbbc04));
    // A filled image is drawn up to its fill amount, so follow() moves the bar by setting one
    // number and leaves the node's size alone.
    progress->type = Image::Type::Filled;
    progress->fillMethod = Image::FillMethod::Horizontal;
    progress_ = progress;
    RectTransform* title = rect(&video->node(), "title", {0.f, 0.7f}, {1.f, 0.7f}, {0.5f, 0.f},
                                {0.f, 60.f}, {-80.f, 90.f});
    videoTitle_ = label(title, "", 50, rgb(0xffffff));
    RectTransform* tag = rect(&video->node(), "tag", {0.f, 0.3f}, {1.f, 0.3f}, {0.5f, 1.f},
                              {0.f, -70.f}, {-80.f, 70.f});
    label(tag, "Test rewarded video ad", 36, rgb(0xbdc1c6));
    RectTransform* skip = rect(&video->node(), "btnSkip", {0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f},
                               {40.f, -60.f}, {240.f, 110.f});
    paint(skip, rgb(0x3c4043, 0.9f), "@round");
    textIn(&skip->node(), "text", "Skip", 46, rgb(0xffffff));
    pressable(skip, [] { AdNetwork::get().skipVideo(); });
    RectTransform* count = rect(&video->node(), "countdown", {1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f},
                                {-40.f, -50.f}, {130.f, 130.f});
    paint(count, rgb(0x3c4043, 0.9f), "@circle");
    countdownText_ = textIn(&count->node(), "text", "", 64, rgb(0xffffff));
    // Shares the corner and size of the countdown, which it replaces when the video is over.
    RectTransform* vclose = rect(&video->node(), "btnClose", {1.f, 1.f}, {1.f, 1.f}, {1.f, 1.f},
                                 {-40.f, -50.f}, {130.f, 130.f});
    paint(vclose, rgb(0x3c4043, 0.9f), "@circle");
    textIn(&vclose->node(), "text", "\xC3\x97", 76, rgb(0xffffff));
    pressable(vclose, [] { AdNetwork::get().closeFront(); });
    video_ = &video->node();
    videoSkip_ = &skip->node();
    videoClose_ = &vclose->node();
    countdown_ = &count->node();
}

void AdNetworkView::lateUpdate() {
    follow();
}

void AdNetworkView::follow() {
    // One snapshot, copied under the network's lock, serves the whole update. Separate queries
    // could disagree, because the worker may change the state in between.
    const AdNetwork::View v = AdNetwork::get().view();
    const bool inter = v.hasFront && v.front == AdNetwork::Format::Interstitial;
    const bool video = v.hasFront && v.front == AdNetwork::Format::Rewarded;
    // The banner is hidden, not dropped, while an ad is in front: its name stays in the network,
    // so the strip returns when the front closes.
    if (Node* n = banner_.get()) n->setActive(!v.banner.empty() && !v.hasFront);
    if (Node* n = inter_.get()) n->setActive(inter);
    if (Node* n = video_.get()) n->setActive(video);
    if (inter) {
        interClose_->setActive(v.closable);
        interWait_->setActive(!v.closable);
        interWaitText_->setText(std::to_string(v.secondsLeft));
    }
    if (video) {
        videoSkip_->setActive(v.skippable);
        countdown_->setActive(!v.closable);
        videoClose_->setActive(v.closable);
        countdownText_->setText(std::to_string(v.secondsLeft));
        // With a 5 s video, 75 frames in, 225 frames are left, so the text reads "Reward in 4 s";
        // the seconds come rounded up from view().
        videoTitle_->setText(v.closable ? "Video complete"
                                        : "Reward in " + std::to_string(v.secondsLeft) + " s");
        progress_->setFillAmount(v.videoProgress);
        // The picture "plays": the ball rolls across the screen with the video.
        auto* rt = ball_->getComponent<RectTransform>();
        // Runs from -360 to 360 around the centre: a progress of 0.25 gives -360 + 180 = -180.
        rt->setAnchoredPosition({-360.f + 720.f * v.videoProgress, 200.f});
    }
}
