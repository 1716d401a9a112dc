/*
 * Poses a node and the nodes below it from the clip of the current state. play picks the state,
 * finds one target node per track and applies time 0; lateUpdate then advances elapsed_ and hands
 * the clip's local time to apply, which samples the tracks and sets the matching properties.
 * state_ and targets_ are valid for the present set_ alone, so setClips resets both and play must
 * follow it.
 */
#include "engine/render/Animation.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(Animation)

void Animation::describe(Fields& f) {
    f.field("clips", clips);
    f.field("defaultState", defaultState);
    f.field("playOnAwake", playOnAwake);
    f.field("speed", speed);
}

void Animation::awake() {
    // Clips given through setClips before this runs are kept.
    if (!set_ && !clips.empty()) set_ = RenderAssets::instance().animation(clips);
    if (playOnAwake && set_ && !set_->states.empty()) {
        if (defaultState.empty())
            play(0);
        else
            play(defaultState);
    }
}

void Animation::setClips(std::shared_ptr<AnimationSet> set) {
    set_ = std::move(set);
    state_ = -1;
    playing_ = false;
    targets_.clear();
}

bool Animation::play(const std::string& state) {
    const int i = set_ ? set_->find(state) : -1;
    if (i < 0) {
        Log::error("animation on '{}': no state '{}'", node().name(), state);
        return false;
    }
    return play(i);
}

bool Animation::play(int index) {
    if (!set_ || index < 0 || index >= int(set_->states.size())) {
        Log::error("animation on '{}': no state {}", node().name(), index);
        return false;
    }
    state_ = index;
    elapsed_ = 0.0f;
    playing_ = true;
    targets_.clear();
    for (const AnimTrack& t : set_->states[size_t(index)].tracks) {
        Node* target = node().find(t.path);
        if (!target)
            Log::error("animation on '{}': no node '{}' for a track", node().name(), t.path);
        // A missing node still adds a null entry, so that targets_[i] stays matched to tracks[i];
        // apply skips it.
        targets_.emplace_back(target);
    }
    apply(0.0f);
    return true;
}

void Animation::restart() {
    if (state_ >= 0) play(state_);
}

std::string Animation::currentState() const {
    return set_ && state_ >= 0 ? set_->states[size_t(state_)].name : std::string();
}

float Animation::normalizedTime() const {
    if (!set_ || state_ < 0) return 0.0f;
    return elapsed_ / set_->states[size_t(state_)].length;
}

void Animation::lateUpdate() {
    if (!playing_ || !set_ || state_ < 0) return;
    const AnimationClip& clip = set_->states[size_t(state_)];
    // elapsed_ is not wrapped, which lets normalizedTime count loops: 3 s into a 2 s loop it gives
    // 1.5, while localTime gives 1.
    elapsed_ += Time::deltaTime() * speed;
    // A frame can step past the end, so the pose is set at exactly length before playback stops.
    // state_ stays, so currentState still names the state.
    if (!clip.loop && elapsed_ >= clip.length) {
        apply(clip.length);
        playing_ = false;
        return;
    }
    apply(clip.localTime(elapsed_));
}

void Animation::apply(float time) {
    const AnimationClip& clip = set_->states[size_t(state_)];
    for (size_t i = 0; i < clip.tracks.size() && i < targets_.size(); ++i) {
        Node* n = targets_[i].get();
        if (!n) continue;
        const AnimTrack& t = clip.tracks[i];
        const glm::vec4 v = t.sample(time);
        switch (t.property) {
            case AnimProperty::Position:
                n->setLocalPosition(glm::vec3(v));
                break;
            case AnimProperty::Rotation:
                n->setLocalEulerAngles(glm::vec3(v));
                break;
            case AnimProperty::Scale:
                n->setLocalScale(glm::vec3(v));
                break;
            case AnimProperty::Color:
                // On a node without a MeshRenderer a colour track has no effect.
                if (MeshRenderer* r = n->getComponent<MeshRenderer>()) r->setColor(v);
                break;
        }
    }
}
