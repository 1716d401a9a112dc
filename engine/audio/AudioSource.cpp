/*
 * Turns a clip name or clip object into sound on the current backend and remembers the voice it
 * started. A name is looked up only when the clip is needed, and the outcome holds until the name
 * changes or setClip() replaces it. play() stops the earlier voice first, so a source holds one
 * voice at a time.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(AudioSource)

void AudioSource::describe(Fields& f) {
    // A clip named anew is looked up again on its next use.
    f.accessor(
        "clip", [this] { return clipName_; },
        [this](const std::string& name) {
            if (name == clipName_) return;
            clipName_ = name;
            resolved_ = false;
        });
    f.field("loop", loop);
    f.field("volume", volume);
    f.field("stream", stream);
}

const ClipPtr& AudioSource::clip() const {
    if (!resolved_) {
        // Set for a miss as well, so an unknown name is logged once and not at every play.
        resolved_ = true;
        clip_ = clipName_.empty() ? nullptr : Audio::clip(clipName_);
        if (!clip_ && !clipName_.empty()) Log::error("audio: no sound named {}", clipName_);
    }
    return clip_;
}

void AudioSource::setClip(ClipPtr clip) {
    clip_ = std::move(clip);
    clipName_ = clip_ ? clip_->name() : "";
    resolved_ = true;
}

void AudioSource::play() {
    stop();
    const ClipPtr& c = clip();
    if (!c || !isActiveAndEnabled()) return;
    AudioBackend& backend = Audio::backend();
    voice_ = stream ? backend.playMusic(*c, loop, volume) : backend.play(*c, loop, volume);
}

void AudioSource::stop() {
    if (voice_.valid()) Audio::backend().stop(voice_);
    voice_ = {};
}

bool AudioSource::isPlaying() const {
    return voice_.valid() && Audio::backend().isPlaying(voice_);
}
