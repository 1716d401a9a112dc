/*
 * Plays a list of pictures by turning elapsed time into steps and steps into a frame number. On
 * each update whole steps move curIndex, the play type maps that to cInd, and the picture is set
 * only when cInd differs from the frame last drawn. reset() must follow a change of rate or list,
 * since update() works from the cached step and length. Play() only rewinds the state; the next
 * update draws.
 */
#include "game/ui/widgets/ZelSpriteAnimation.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/ui/ContentSizeFitter.h"

GLOMER_REGISTER_COMPONENT(ZelSpriteAnimation)

void ZelSpriteAnimation::describe(Fields& f) {
    f.field("framePerSecond", framePerSecond);
    f.enumField("playType", playType);
    f.field("isAutoSize", isAutoSize);
    f.field("image", image);
    f.field("list", list);
    f.field("isPlaying", isPlaying);
}

void ZelSpriteAnimation::awake() {
    if (Image* img = image.get(); img && isAutoSize) {
        // The fitter makes the picture's node follow the preferred size of its content.
        auto* fit = img->node().getOrAddComponent<ContentSizeFitter>();
        fit->horizontalFit = fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    }
    reset();
}

void ZelSpriteAnimation::reset() {
    // A rate that is zero, negative, infinite or not a number falls back to one second per frame,
    // which keeps the division in update() valid.
    step = framePerSecond > 0.f && std::isfinite(framePerSecond) ? 1.f / framePerSecond : 1.f;
    length = int32_t(list.size());
}

void ZelSpriteAnimation::Play() {
    cInd = 0;
    curTime = 0.f;
    curFoward = true;
    // No frame has the number -1, so the next update draws even if the picture would be the same.
    prevIndex = -1;
    curIndex = 0;
    isPlaying = true;
}

void ZelSpriteAnimation::SetFramePerSecond(float fps) {
    framePerSecond = fps;
    reset();
}

void ZelSpriteAnimation::SetSpriteList(const std::vector<std::string>& frames) {
    list = frames;
    reset();
}

// Wraps num into 0 to max, both included: with max 4, 7 gives 2 and -1 gives 4. A negative max
// returns num unchanged, which also avoids a remainder by zero at -1.
int32_t ZelSpriteAnimation::getNumberByRange(int32_t num, int32_t max) {
    if (max < 0) return num;
    const int32_t span = max + 1;
    num %= span;
    return num < 0 ? num + span : num;
}

void ZelSpriteAnimation::show(int32_t index) {
    if (index < 0 || index >= int32_t(list.size())) return;
    if (Image* img = image.get()) img->setSprite(list[size_t(index)]);
}

// Leaves curIndex alone, so while the animation plays the next update goes back to its own frame.
void ZelSpriteAnimation::SampleFrame(int32_t frame) {
    cInd = frame;
    if (cInd != prevIndex) {
        show(cInd);
        prevIndex = cInd;
    }
}

void ZelSpriteAnimation::update() {
    if (!isPlaying) return;
    const int32_t L = length;
    if (L <= 0) {
        isPlaying = false;  // no frames: nothing to play, and no end to loop to
        return;
    }
    if (curTime >= step) {
        // A slow update can cover several frames. With step 0.25 and curTime 0.6, two steps are
        // taken and 0.1 stays for later, so the rate does not drift.
        const int32_t steps = int32_t(curTime / step);
        curIndex += steps;
        curTime -= float(steps) * step;
    }
    curTime += Time::deltaTime();
    switch (playType) {
        case PlayType::Foward:
            cInd = curIndex;
            // The end comes as soon as the last frame is reached, not after its time has run out;
            // that frame stays on the picture.
            if (curIndex >= L - 1) {
                cInd = curIndex = L - 1;
                isEnd = true;
                isPlaying = false;
            }
            break;
        case PlayType::Reverse:
            if (curIndex < L - 1) {
                cInd = L - 1 - curIndex;
            } else {
                curIndex = L - 1;
                cInd = 0;
                isEnd = true;
                isPlaying = false;
            }
            break;
        case PlayType::FowardLoop:
        case PlayType::ReverseLoop:
            if (curIndex >= L || curIndex < 0) {
                curIndex = getNumberByRange(curIndex, L - 1);
                isEnd = true;
            }
            cInd = playType == PlayType::FowardLoop ? curIndex : L - 1 - curIndex;
            break;
        case PlayType::AlterLoop: {
            const int32_t i = curIndex;
            if (i < L - 1) {
                cInd = curFoward ? i : L - 1 - i;
            } else {
                isEnd = true;
                curFoward = !curFoward;
                curIndex = 0;
                cInd = curFoward ? L - 1 : 0;
            }
            break;
        }
    }
    if (cInd != prevIndex) {
        show(cInd);
        prevIndex = cInd;
    }
    if (isEnd) {
        // The flag is cleared and the frame drawn before the call, so a handler may call Play() to
        // start over.
        isEnd = false;
        if (OnEnd) OnEnd(this);
    }
}
