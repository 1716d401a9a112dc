/*
 * Counts from one number to another and shows it through DisplayLogic or, without that, as text on
 * a label. The starters settle the component, the label and the start number, then the member To
 * stores both ends and calls Play; steps return through DoUpdate. A relative start from a label
 * reads its number back, so labelNumber must understand what numberText writes.
 */
#include "game/anim/ZelTweenNumber.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(ZelTweenNumber)

namespace {
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int32_t truncToInt(float n) {
    if (std::isnan(n)) return 0;
    // Casting a float outside the int range is undefined, so such values are held at the limits.
    // The literal becomes 2147483648 as a float, already one too many. In between, the cast drops
    // the fraction: -2.9 becomes -2.
    if (n >= 2147483647.f) return std::numeric_limits<int32_t>::max();
    if (n <= -2147483648.f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(n);
}
}  // namespace

TextTarget* ZelTweenNumber::labelOf(TextTarget* txt, Node** nodeOut) {
    *nodeOut = nullptr;
    // Cross-cast from the text interface to the component that implements it, which leads to the
    // node. A null label or one that is no component gives null, and the starters then start
    // nothing.
    auto* c = dynamic_cast<Component*>(txt);
    if (!c) return nullptr;
    *nodeOut = &c->node();
    return txt;
}

ZelTweenNumber* ZelTweenNumber::To(Node* caller, float start, float target, float _second,
                                   EndFn onEnd, float _delay, SpaceType spaceType,
                                   EaseType easeType) {
    if (!caller) return nullptr;
    ZelTweenNumber* tw = caller->getOrAddComponent<ZelTweenNumber>();
    tw->spaceType = spaceType;
    tw->easeType = easeType;
    return tw->To(start, target, _second, std::move(onEnd), _delay);
}

ZelTweenNumber* ZelTweenNumber::To(Node* caller, float target, float _second, EndFn onEnd,
                                   float _delay, SpaceType spaceType, EaseType easeType) {
    if (!caller) return nullptr;
    ZelTweenNumber* tw = caller->getOrAddComponent<ZelTweenNumber>();
    return To(caller, tw->curNumber, target, _second, std::move(onEnd), _delay, spaceType,
              easeType);
}

ZelTweenNumber* ZelTweenNumber::To(TextTarget* txt, float start, float target, float _second,
                                   EndFn onEnd, float _delay, SpaceType spaceType,
                                   EaseType easeType) {
    Node* n = nullptr;
    if (!labelOf(txt, &n)) return nullptr;
    ZelTweenNumber* tw = n->getOrAddComponent<ZelTweenNumber>();
    // Set before the start, because with no delay Play writes the first number to the label at
    // once.
    tw->text = txt;
    return To(n, start, target, _second, std::move(onEnd), _delay, spaceType, easeType);
}

ZelTweenNumber* ZelTweenNumber::To(TextTarget* txt, float target, float _second, EndFn onEnd,
                                   float _delay, SpaceType spaceType, EaseType easeType) {
    Node* n = nullptr;
    if (!labelOf(txt, &n)) return nullptr;
    ZelTweenNumber* tw = n->getOrAddComponent<ZelTweenNumber>();
    tw->text = txt;
    return To(n, tw->labelNumber(), target, _second, std::move(onEnd), _delay, spaceType, easeType);
}

ZelTweenNumber* ZelTweenNumber::To(float start, float target, float _second, EndFn onEnd,
                                   float _delay) {
    from = start;
    to = target;
    Play(_second, std::move(onEnd), _delay);
    return this;
}

ZelTweenNumber* ZelTweenNumber::To(float target, float _second, EndFn onEnd, float _delay) {
    // With whole-number display the label has lost the fraction: a count stopped at 12.9 shows 12
    // and goes on from 12.
    const float start = text ? labelNumber() : curNumber;
    return To(start, target, _second, std::move(onEnd), _delay);
}

float ZelTweenNumber::labelNumber() const {
    TextTarget* t = text.get();
    if (!t) return 0.f;
    std::string s = t->text();
    // An empty search text is always found and erasing it changes nothing, so the loop would never
    // end.
    if (!forwardSuffix.empty()) {
        for (size_t at = s.find(forwardSuffix); at != std::string::npos;
             at = s.find(forwardSuffix, at))
            s.erase(at, forwardSuffix.size());
    }
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    // from_chars accepts a minus sign but no plus.
    if (b < e && s[b] == '+') ++b;
    float v = 0.f;
    const auto r = std::from_chars(s.data() + b, s.data() + e, v);
    // The whole remaining text must be one finite number: +7 gives 7, while 12px, an empty label,
    // inf or a value too large for a float gives 0.
    if (r.ec != std::errc() || r.ptr != s.data() + e || b == e || !std::isfinite(v)) return 0.f;
    return v;
}

std::string ZelTweenNumber::numberText(float n) const {
    if (isDefaultIntShow) return forwardSuffix + std::to_string(truncToInt(n));
    char buf[32];
    // Writes the shortest text that reads back as the same float, such as 2.5; it fits the buffer,
    // so the error code is not checked.
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    return forwardSuffix + std::string(buf, r.ptr);
}

void ZelTweenNumber::DoUpdate(float progress, float value) {
    ZelTweenBase::DoUpdate(progress, value);
    // From 10 to 20, value 0.25 gives 12.5, which whole-number display shows as 12.
    curNumber = from + (to - from) * value;
    if (gone()) return;
    if (DisplayLogic)
        DisplayLogic(this, curNumber);
    else if (TextTarget* t = text.get())
        t->setText(numberText(curNumber));
}

void ZelTweenNumber::describe(Fields& f) {
    ZelTweenBase::describe(f);
    f.field("from", from);
    f.field("to", to);
    f.field("text", text);
    f.field("forwardSuffix", forwardSuffix);
    f.field("isDefaultIntShow", isDefaultIntShow);
}
