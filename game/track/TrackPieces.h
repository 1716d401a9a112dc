#pragma once
// The kinds of track piece, and what the track view builder reads of the play
// scene. The scene manager fills one entry per kind at start-up (the pool key
// token, the templates, the group node that placed pieces hang under, and the
// component the builder arms on a piece); the builder reads the table and never
// calls the scene manager back.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/track/TrackActor.h"

class CoinComponent;
class MeshRenderer;

// In the order the builder counts and prewarms them.
enum class PieceKind : int32_t {
    Road,
    Obstacle,
    DyObstacle,
    Broken,
    Tool,
    Ramp,
    Decorate,
    Slider,
    Hill,
    End,
    Coin,
    Count
};

struct PieceKindInfo {
    // Pool keys are the token followed by the key index ("ob0" is template 1 of "obs").
    const char* token = "";
    // Entry 0 of `templates` is empty and record id k is template k (key index k - 1);
    // false for coins, whose templates go by coin unit id from 0 (key index = id).
    bool firstIsEmpty = true;
    // A record's param is its chance, in percent, of being placed.
    bool byChance = false;
    // The component the builder arms on a placed piece (null: none), and the test for it.
    const char* armed = nullptr;
    bool (*hasArmed)(const Node& tmpl) = nullptr;

    std::vector<Ref<Node>> templates;
    Ref<Node> parent;
    // Made once by the builder, so that placing and recycling never build strings.
    std::vector<std::string> keys;

    // The template at key index `i`, or null.
    Node* templateAt(size_t i) const {
        const size_t t = firstIsEmpty ? i + 1 : i;
        return t < templates.size() ? templates[t].get() : nullptr;
    }
    // The component a template lacks for the builder to arm it, or null.
    const char* lacking(const Node& tmpl) const {
        return armed && hasArmed && !hasArmed(tmpl) ? armed : nullptr;
    }
};

constexpr size_t kPieceKinds = static_cast<size_t>(PieceKind::Count);

// The part of the play scene the builder works on; the scene manager is one.
struct TrackScene {
    // The moving "scene" node; placed pieces hang under its groups.
    Ref<Node> scene;
    Ref<MeshRenderer> fogRender;
    // Every coin block ever placed, each once (the magnet scans it).
    std::vector<Ref<CoinComponent>> coinComs;
    // The ball controller; made by the scene manager at the first reset when one is installed.
    std::unique_ptr<TrackActor> actor;
    std::array<PieceKindInfo, kPieceKinds> pieces;

    PieceKindInfo& piece(PieceKind k) { return pieces[static_cast<size_t>(k)]; }
    const PieceKindInfo& piece(PieceKind k) const { return pieces[static_cast<size_t>(k)]; }
    // The ball node that track pieces watch: the controller's, or the one the scene holds.
    Node* ballNode() const {
        // A controller without a node (after a death) has given it back to the pool.
        if (actor) return actor->actorGo();
        return ballNode_.get();
    }

protected:
    Ref<Node> ballNode_;
};
