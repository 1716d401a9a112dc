/*
 * Playback state sits in public fields that Play() rewinds, Stop() freezes and Continue() resumes
 * where it was. Code that writes framePerSecond or list directly must call reset() itself, as the
 * two setters do.
 */
#pragma once
// A frame-by-frame picture animation on a UI picture: forward, backward,
// looping either way, or back and forth, at `framePerSecond`.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"

class ZelSpriteAnimation : public Component {
    GLOMER_COMPONENT(ZelSpriteAnimation)
public:
    enum class PlayType { Foward = 0, Reverse = 1, FowardLoop = 2, ReverseLoop = 3, AlterLoop = 4 };

    std::function<void(ZelSpriteAnimation*)> OnEnd;
    float framePerSecond = 30.f;
    PlayType playType = PlayType::FowardLoop;
    bool isAutoSize = true;
    Ref<Image> image;
    std::vector<std::string> list;  // the frames' picture names

    bool isPlaying = false;
    // Seconds gathered towards the next step.
    float curTime = 0.f;
    float step = 1.f / 30.f;
    // Frame last asked for; -1 forces a draw.
    int32_t prevIndex = -1;
    // Steps taken, not the frame shown.
    int32_t curIndex = 0;
    int32_t length = 0;
    // Frame to show, derived from curIndex: with five frames in Reverse, curIndex 1 gives 3.
    int32_t cInd = 0;
    int32_t tempIndex = 0;
    bool curFoward = true;
    bool isEnd = false;

    void describe(Fields& f) override;
    void awake() override;
    void update() override;

    void reset();
    void Play();
    void Continue() { isPlaying = true; }
    void Stop() { isPlaying = false; }
    void SetFramePerSecond(float fps);
    void SetSpriteList(const std::vector<std::string>& frames);
    void SampleFrame(int32_t frame);
    static int32_t getNumberByRange(int32_t num, int32_t max);

private:
    void show(int32_t index);
};
