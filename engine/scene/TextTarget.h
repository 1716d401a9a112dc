#pragma once
// A text label a tween or a widget can write: UI text controls implement it
// next to their Component base; found with node.getComponent<TextTarget>().
#include <string>

class TextTarget {
public:
    virtual ~TextTarget() = default;
    virtual std::string text() const = 0;  // UTF-8
    virtual void setText(const std::string& t) = 0;
};
