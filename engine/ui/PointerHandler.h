#pragma once
// Receives UI pointer events. A component implements it next to its Component
// base and says which events it takes with `pointerEvents()`; an event goes
// to the first such component on the topmost element under the pointer or on
// its nearest ancestor (the press, the click and the drag are looked up
// separately, so a drag over a button in a scroll view goes to the scroll view).
#include <cstdint>

#include "engine/ui/PointerEventData.h"

class PointerHandler {
public:
    enum Events : uint32_t {
        Down = 1u << 0,
        Up = 1u << 1,
        Click = 1u << 2,
        Exit = 1u << 3,
        BeginDrag = 1u << 4,
        Drag = 1u << 5,
        EndDrag = 1u << 6,
        AllDrag = BeginDrag | Drag | EndDrag,
    };
    virtual ~PointerHandler() = default;
    virtual uint32_t pointerEvents() const = 0;

    virtual void onPointerDown(PointerEventData&) {}
    virtual void onPointerUp(PointerEventData&) {}
    virtual void onPointerClick(PointerEventData&) {}
    // The pointer left the pressed element while held.
    virtual void onPointerExit(PointerEventData&) {}
    virtual void onBeginDrag(PointerEventData&) {}
    virtual void onDrag(PointerEventData&) {}
    virtual void onEndDrag(PointerEventData&) {}
};
