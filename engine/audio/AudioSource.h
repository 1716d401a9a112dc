#pragma once
// A component that plays one clip at a time: an effect voice, or, with
// `stream` set, the music track (one at a time; a newer music source takes
// over). Stopping, disabling or destroying the component silences its voice.
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/scene/Component.h"

class AudioSource : public Component {
    GLOMER_COMPONENT(AudioSource)

public:
    // Scene files may name the clip ("se/go"); code sets it with setClip.
    void describe(Fields& f) override;
    void onDisable() override { stop(); }
    void onDestroy() override { stop(); }

    const ClipPtr& clip() const;
    void setClip(ClipPtr clip);
    bool loop = false;
    float volume = 1.0f;
    bool stream = false;

    // Starts the clip from its beginning (stopping what this source played).
    // Nothing happens without a clip or while the component is inactive.
    void play();
    void stop();
    bool isPlaying() const;

private:
    std::string clipName_;
    mutable ClipPtr clip_;
    mutable bool resolved_ = true;
    Voice voice_;
};
