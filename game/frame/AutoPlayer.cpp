#include "game/frame/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "game/ball/Actor.h"
#include "game/ball/ActorData.h"
#include "game/ball/Mover.h"
#include "game/frame/GameMgr.h"
#include "game/frame/GlomerEntry.h"
#include "game/track/GameSceneMgr.h"
#include "game/track/objects/CoinComponent.h"
#include "game/track/objects/HillComponent.h"
#include "game/track/objects/HoleComponent.h"
#include "game/track/objects/ObstacleComponent.h"
#include "game/track/objects/SliderComponent.h"
#include "game/ui/screens/BasePage.h"
#include "game/ui/screens/GameUI.h"
#include "game/ui/screens/OverUI.h"
#include "game/ui/screens/UIManager.h"

namespace {
constexpr float kPressY = 620.f;    // where the finger presses, on the road of the 540 x 960 window
constexpr float kDragY = 680.f;     // and where it drags, a little lower
constexpr float kMaxDrag = 24.f;    // pixels a frame, a quick but human swipe
constexpr float kEdge = 40.f;       // the finger lifts and comes back before the window's edge
constexpr float kLaneStep = 0.05f;  // lanes the bot weighs across the track
// How fast the ball goes sideways under the bot's quickest drag, per frame (a little under what
// the mover does, 0.384 every other frame).
constexpr float kSideSpeed = 0.17f;

bool contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}
}  // namespace

AutoPlayer::AutoPlayer(bool loop) : loop_(loop) {
    // Room for the most pieces a look meets in the shipped modules (a few hundred blocks and
    // pieces within the fog), so that looking allocates nothing during play.
    seen_.reserve(2048);
    sighted_.reserve(2048);
    lastSighted_.reserve(2048);
    Engine::get().setInputSource([this] { touch(); });
}

AutoPlayer::~AutoPlayer() {
    Engine::get().setInputSource(nullptr);
}

void AutoPlayer::goHome() {
    UIManager* ui = UIManager::inst.get();
    OverUI* over = ui ? ui->overUI.get() : nullptr;
    if (!over || !over->IsShowing()) {
        // Home again (the result screen has gone): the next run.
        const GameUI* game = ui ? ui->gameUI.get() : nullptr;
        if (game && game->IsInHome()) {
            played_ = false;
            buttonTaken_ = false;
            waited_ = 0;
        }
        return;
    }
    if (++homeWait_ < 20) return;
    homeWait_ = 0;
    // The first of the buttons that shows, in the order a player meets them.
    constexpr const char* kWay[] = {"cd/card/btnClose", "gift/bottom/bar/btnGiveupGift",
                                    "over/bottom/bar/btnHome"};
    for (const char* path : kWay) {
        const Node* b = over->node().find(std::string("content/") + path);
        if (b && b->activeInHierarchy()) {
            Input::feedTap(std::string("ui/uis/screens/OverUI/content/") + path);
            return;
        }
    }
}

// The rate panel may cover the home view: close it as a player would, once it has shown
// for a moment.
bool AutoPlayer::closeRatePanel() {
    UIManager* ui = UIManager::inst.get();
    const BasePage* star = ui ? ui->starUI.get() : nullptr;
    if (!star || !star->IsShowing()) {
        starWait_ = 0;
        return false;
    }
    if (++starWait_ >= 20) {
        starWait_ = 0;
        Input::feedTap("ui/uis/screens/StarUI/panel/btnClose");
    }
    return true;
}

void AutoPlayer::press(float x) {
    pointerX_ = std::clamp(x, kEdge, Input::kRefWidth - kEdge);
    Input::feedPointer(Input::PointerPhase::Down, {pointerX_, kPressY});
    holding_ = true;
    pulled_ = false;
}

void AutoPlayer::lift() {
    Input::feedPointer(Input::PointerPhase::Up, {pointerX_, kDragY});
    holding_ = false;
}

void AutoPlayer::touch() {
    if (!GameSceneMgr::exists()) return;
    auto* actor = dynamic_cast<Actor*>(GameSceneMgr::inst().actor.get());
    GameMgr* game = GlomerEntry::gameMgr.get();
    if (!actor || !game) return;
    // A press becomes a drag once the finger has moved down a little: on the home view that
    // starts the run.
    if (holding_ && !pulled_) {
        pulled_ = true;
        Input::feedPointer(Input::PointerPhase::Move, {pointerX_, kDragY});
        return;
    }
    Node* ball = actor->actorGo();
    if (!game->isPlay || !ball || !actor->isPlaying() || !actor->isInPlay() || !actor->data) {
        // The home view: a drag starts the run (tried again until the view takes it). After the
        // run's end (a death or the finish) the bot lets go and leaves the result to the player.
        if (holding_) {
            lift();
        } else if (closeRatePanel()) {
        } else if (loop_ && played_) {
            goHome();
        } else if (!played_ && ++waited_ >= 30) {
            waited_ = 0;
            press(Input::kRefWidth / 2);
        }
        return;
    }
    played_ = true;
    if (!holding_) {
        press(Input::kRefWidth / 2);
        return;
    }
    // The ball's reach is that of its contact shape (a little more than what shows of it).
    float rad = ball->localScale().x * ActorData::BALL_DISPLAY_RADIUS;
    if (const auto* shape = ball->getComponent<Collider>()) {
        glm::vec3 centre;
        float r = 0;
        shape->worldBounds(centre, r);
        rad = std::max(rad, r);
    }
    const float size = actor->data->ballSize;
    look(*ball);
    const float ballX = ball->position().x;
    const float roadW = actor->mover ? actor->mover->roadW : 1.1f;
    const float m = roadW - rad;
    float best = ballX;
    float bestScore = -1e30f;
    for (float x = -m; x <= m + 1e-4f; x += kLaneStep) {
        const float s = laneScore(x, ballX, ball->position().z, rad, size);
        if (s > bestScore) {
            bestScore = s;
            best = x;
        }
    }
    targetX = best;
    const float err = targetX - ballX;
    if (std::fabs(err) < 0.02f) return;
    const float drag = std::clamp(err / X_PER_PIXEL, -kMaxDrag, kMaxDrag);
    const float to = pointerX_ + drag;
    if (to < kEdge || to > Input::kRefWidth - kEdge) {
        // Out of room: lift the finger and put it down in the middle again.
        lift();
        return;
    }
    pointerX_ = to;
    Input::feedPointer(Input::PointerPhase::Move, {pointerX_, kDragY});
}

void AutoPlayer::look(const Node& ball) {
    seen_.clear();
    buttonTaken_ = false;
    GameSceneMgr& mgr = GameSceneMgr::inst();
    const int64_t frame = Time::frameCount();
    if (auto* actor = dynamic_cast<Actor*>(mgr.actor.get())) {
        buttonTaken_ = actor->isClickBtn;
        // How fast the track comes: it moves every other frame, so it is timed from move to
        // move. A jump (the track rebuilt) says nothing about the speed.
        if (const Node* root = actor->sceneRoot()) {
            const float z = root->position().z;
            if (z != rootZ_ && lookedAt_ >= 0 && frame > movedAt_) {
                const float v = (rootZ_ - z) / static_cast<float>(frame - movedAt_);
                if (v > 0.01f && v < 1.f) closing_ = v;
            }
            if (z != rootZ_) movedAt_ = frame;
            rootZ_ = z;
        }
    }
    const float z = ball.position().z;
    // Each kind of piece has its own parent: only what can be there is looked for (a look for
    // a component costs a cast per component, on hundreds of nodes), and only at pieces near
    // enough to matter: those starting beyond sight or ended well behind the ball are passed
    // over whole. A road module is 10 long; hills and rails may be longer than sight.
    constexpr float kAny = 1e30f;
    const struct {
        Ref<Node>* parent;
        unsigned what;
        float behind;  // how far behind the ball a piece's origin may be and still matter
    } parents[] = {{&mgr.coinP, kCoins, 2.f},        {&mgr.obstacleP, kShapes, 6.f},
                   {&mgr.dyobstacleP, kShapes, 6.f}, {&mgr.brokenP, kShapes, 6.f},
                   {&mgr.toolP, kShapes, 6.f},       {&mgr.roadP, kHoles, 12.f},
                   {&mgr.hillP, kHills, kAny},       {&mgr.sliderP, kRails, kAny}};
    for (const auto& [parent, what, behind] : parents) {
        const Node* p = parent->get();
        if (!p || !p->activeInHierarchy()) continue;
        for (const auto& piece : p->children()) {
            if (!piece->activeSelf()) continue;
            const float at = piece->position().z;
            if (at > z + SIGHT + 2.f || at < z - behind) continue;
            see(*piece, z, what);
        }
    }
    // A piece seen on the frame before shows which way and how fast it moves.
    std::swap(sighted_, lastSighted_);
    sighted_.clear();
    // Both lists get room for every piece seen, so that the swap never leaves one too small.
    if (sighted_.capacity() < seen_.size()) sighted_.reserve(2 * seen_.size());
    const bool lastFrame = lookedAt_ == frame - 1;
    for (Seen& s : seen_) {
        if (!s.col) continue;
        sighted_.push_back({s.col, s.at.x});
        if (!lastFrame) continue;
        for (const Sighting& before : lastSighted_)
            if (before.col == s.col) {
                const float vx = s.at.x - before.x;
                if (std::fabs(vx) < 0.1f) s.vx = vx;
                break;
            }
    }
    lookedAt_ = frame;
}

// The reach of a piece's shape, once a frame: along the track from its centre, and across it
// (the lanes tried are measured against that, without asking the shape again for each).
void AutoPlayer::measure(Seen& s) {
    const glm::vec3 c = s.at;
    s.halfZ = std::max(s.col->closestPoint(c + glm::vec3(0.f, 0.f, 100.f)).z - c.z, 0.f);
    s.xMin = s.col->closestPoint(c - glm::vec3(100.f, 0.f, 0.f)).x;
    s.xMax = s.col->closestPoint(c + glm::vec3(100.f, 0.f, 0.f)).x;
}

float AutoPlayer::slideAt(const Seen& s, float k) const {
    // It goes on the way it goes and turns back at the ends of its way.
    const float w = std::max(s.x1 - s.x0, 1e-3f);
    float t = std::fmod(s.at.x - s.x0 + s.vx * k, 2.f * w);
    if (t < 0) t += 2.f * w;
    if (t > w) t = 2.f * w - t;
    return s.x0 + t - s.at.x;
}

float AutoPlayer::hits(const Seen& s, float x, float ballX, float ballZ, float rad) const {
    // The frames during which the ball is level with the piece, and where the ball is then on
    // its way to lane x: a lane behind a hole is no good when the way there crosses it.
    const float dz = s.at.z - ballZ;
    const float reach = rad + s.halfZ + 0.1f;
    if (dz + reach < 0) return 0;  // passed
    const float k0 = std::max(dz - reach, 0.f) / closing_;
    const float k1 = (dz + reach) / closing_;
    const float margin = s.slides ? 0.15f : 0.25f;
    constexpr int kTimes = 7;
    float danger = 0;
    for (int i = 0; i < kTimes && danger < 1; ++i) {
        const float k = k0 + (k1 - k0) * static_cast<float>(i) / (kTimes - 1);
        const float bx = ballX + std::clamp(x - ballX, -kSideSpeed * k, kSideSpeed * k);
        // A sliding wall not yet seen moving may be anywhere on its way.
        const bool unknown = s.slides && s.vx == 0;
        const int ways = unknown ? 5 : 1;
        for (int j = 0; j < ways; ++j) {
            const float shift =
                !s.slides ? 0.f
                : unknown ? s.x0 + (s.x1 - s.x0) * static_cast<float>(j) / (ways - 1) - s.at.x
                          : slideAt(s, k);
            const float px = bx - shift;
            const float gap = px < s.xMin ? s.xMin - px : px > s.xMax ? px - s.xMax : 0.f;
            // Touching counts whole; a close shave counts less the more room is left, so that
            // between two lanes that both pass near, the one with more room wins.
            const float room = gap - rad;
            if (room < 0) return 1;
            if (room < margin) danger = std::max(danger, 0.5f * (1.f - room / margin));
        }
    }
    return danger;
}

// Everything active under `n` (itself active, as are its parents) that a player would make
// out ahead of the ball.
void AutoPlayer::see(Node& n, float ballZ, unsigned what) {
    const glm::vec3 p = n.position();
    const std::string& name = n.name();
    if (auto* coin = what & kCoins ? n.getComponent<CoinComponent>() : nullptr) {
        if (!coin->isAttach && !coin->bombing && p.z > ballZ && p.z < ballZ + SIGHT)
            seen_.push_back({Seen::Kind::Coin, nullptr, p, 0, 0, 0});
        return;
    }
    if (auto* hole = what & kHoles ? n.getComponent<HoleComponent>() : nullptr) {
        // What shows of a hole is its opening: the trigger the ball falls through.
        if (hole->isEntered) return;
        const Seen::Kind kind = hole->holeType == 7 ? Seen::Kind::BigHole : Seen::Kind::Hole;
        for (const auto& child : n.children()) {
            const auto* col = child->activeSelf() ? child->getComponent<Collider>() : nullptr;
            if (!col) continue;
            const glm::vec3 c = col->worldCenter();
            if (c.z + 2.f > ballZ && c.z < ballZ + SIGHT) {
                Seen seen{kind, col, c, hole->selfWidth, 0, 0};
                measure(seen);
                seen_.push_back(seen);
            }
        }
        return;
    }
    if (auto* hill = what & kHills ? n.getComponent<HillComponent>() : nullptr) {
        if (p.z + hill->l > ballZ && p.z < ballZ + SIGHT)
            seen_.push_back(
                {Seen::Kind::Hill, nullptr, p, hill->l, p.x - hill->wHalf, p.x + hill->wHalf});
    }
    if (auto* slider = what & kRails ? n.getComponent<SliderComponent>() : nullptr) {
        if (p.z + slider->l > ballZ && p.z < ballZ + SIGHT)
            seen_.push_back({Seen::Kind::Rails, nullptr, p, slider->l, p.x - slider->wHalf,
                             p.x + slider->wHalf});
    }
    if (auto* col = what & kShapes ? n.getComponent<Collider>() : nullptr) {
        const glm::vec3 c = col->worldCenter();
        if (c.z + 2.f > ballZ && c.z < ballZ + SIGHT) {
            Seen::Kind kind = Seen::Kind::None;
            if (contains(name, "trigger_anniu"))
                kind = Seen::Kind::Button;
            else if (contains(name, "trigger"))
                kind = Seen::Kind::None;
            else if (contains(name, "gunqiu") || contains(name, "dieLuo"))
                kind = Seen::Kind::Deadly;
            else if (contains(name, "shibi") || contains(name, "ob"))
                kind = Seen::Kind::Wall;
            else if (n.parent() && n.parent()->parent() == GameSceneMgr::inst().toolP.get())
                kind = Seen::Kind::Pickup;
            if (kind != Seen::Kind::None) {
                Seen seen{kind, col, c, 0, 0, 0};
                measure(seen);
                // A sliding wall is seen sliding: the whole of its way counts.
                for (const Node* up = &n; up && kind == Seen::Kind::Wall; up = up->parent()) {
                    const auto* wall = up->getComponent<ObstacleComponent>();
                    if (!wall) continue;
                    const Node* part = wall->shiBi.get();
                    if (wall->isWall() && wall->speed != 0 && part) {
                        // The world x range of its centre: its moving part at either end.
                        const glm::vec3 lp = part->localPosition();
                        const Node* frame = part->parent();
                        const auto end = [&](const glm::vec3& local) {
                            const glm::vec3 q(local.x, lp.y, lp.z);
                            return (frame ? frame->transformPoint(q) : q).x;
                        };
                        const float off = c.x - part->position().x;
                        const float a = end(ObstacleComponent::MIN_X_DYNAMIC) + off;
                        const float b = end(ObstacleComponent::MAX_X_DYNAMIC) + off;
                        seen.x0 = std::min(a, b);
                        seen.x1 = std::max(a, b);
                        seen.slides = true;
                    }
                    break;
                }
                seen_.push_back(seen);
            }
        }
    }
    for (const auto& child : n.children())
        if (child->activeSelf()) see(*child, ballZ, what);
}

float AutoPlayer::laneScore(float x, float ballX, float ballZ, float rad, float size) const {
    float score = -0.5f * std::fabs(x - ballX);  // a calm hand
    bool bigHoleAhead = false;
    float bigHoleZ = 1e30f;
    for (const Seen& s : seen_)
        if (s.kind == Seen::Kind::BigHole && s.at.z > ballZ - 0.5f) {
            bigHoleAhead = true;
            bigHoleZ = std::min(bigHoleZ, s.at.z);
        }
    for (const Seen& s : seen_) {
        const float dz = std::max(s.at.z - ballZ, 0.f);
        // Near things matter more: the ball cannot get away from them any more.
        const float near = 1.f / (1.f + 0.25f * dz);
        switch (s.kind) {
            case Seen::Kind::Coin:
                if (dz < 8.f && std::fabs(s.at.x - x) < rad + 0.08f) score += 1.f * near;
                break;
            case Seen::Kind::BigHole:
                break;  // only a button gets the ball over it
            case Seen::Kind::Hill:
                if (x + rad + 0.1f > s.x0 && x - rad - 0.1f < s.x1) score -= 120.f * near;
                break;
            case Seen::Kind::Rails:
                // Fully on the rail or fully beside it; never across its edge.
                if ((x + rad + 0.05f > s.x0 && x - rad - 0.05f < s.x0 + 2.f * rad) ||
                    (x - rad - 0.05f < s.x1 && x + rad + 0.05f > s.x1 - 2.f * rad))
                    score -= 60.f * near;
                break;
            case Seen::Kind::Hole:
            case Seen::Kind::Button:
            case Seen::Kind::Wall:
            case Seen::Kind::Deadly:
            case Seen::Kind::Pickup: {
                const float hit = hits(s, x, ballX, ballZ, rad);
                if (hit <= 0) break;
                const float w = hit * near;
                if (s.kind == Seen::Kind::Deadly) score -= 150.f * w;
                if (s.kind == Seen::Kind::Hole && size < s.length) score -= 150.f * w;
                // A stone wall stops a small ball for good; any wall costs blocks.
                if (s.kind == Seen::Kind::Wall) score -= 120.f * w;
                if (s.kind == Seen::Kind::Pickup) score += 4.f * w;
                if (s.kind == Seen::Kind::Button && bigHoleAhead && !buttonTaken_ &&
                    s.at.z < bigHoleZ)
                    score += 200.f * w;
                break;
            }
            case Seen::Kind::None:
                break;
        }
    }
    return score;
}
