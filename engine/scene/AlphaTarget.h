#pragma once
// An opacity a tween can drive: a group fader that multiplies the opacity of
// a node's UI subtree. Implemented by components next to their Component base;
// found with node.getComponent<AlphaTarget>().
class AlphaTarget {
public:
    virtual ~AlphaTarget() = default;
    // The component type (as registered) that is added when a node needs a fader
    // and has none.
    static constexpr const char* kDefaultFader = "CanvasGroup";

    virtual float alpha() const = 0;
    virtual void setAlpha(float a) = 0;
};
