#pragma once
// Input events as views receive them. Positions are in the receiving view's own coordinates
// (after every transform between it and the root); rootPosition is in the root's points.

#include <cstdint>
#include <string>

#include "ui/Geometry.h"

namespace kep::ui {

enum Modifier : uint32_t {
    kShift = 1u << 0,
    kControl = 1u << 1,
    kAlt = 1u << 2,
    kSuper = 1u << 3,
    kCapsLock = 1u << 4,
};

// A set of Modifier bits.
struct Modifiers {
    uint32_t bits = 0;

    constexpr Modifiers() = default;
    constexpr Modifiers(uint32_t b) : bits(b) {}  // NOLINT: Modifier bits convert
    bool has(Modifier m) const { return (bits & m) != 0; }
    // Of Shift, Control, Alt and Super exactly these are held (Caps Lock ignored).
    bool exactly(uint32_t wanted) const { return (bits & (kShift | kControl | kAlt | kSuper)) == wanted; }
    friend bool operator==(Modifiers, Modifiers) = default;
};

enum class PointerButton { left, middle, right, back, forward };

struct PointerEvent {
    Point position;
    Point rootPosition;
    PointerButton button = PointerButton::left;
    Modifiers modifiers;
    int clickCount = 1;     // 2 for the second press of a double click, 3 for a triple click ...
    double timestamp = 0;   // seconds on the run loop's clock
};

// Scrolling gestures of touchpads report phases; wheels report none.
enum class WheelPhase { none, began, changed, ended, cancelled, mayBegin };

struct WheelEvent {
    Point position;
    Point rootPosition;
    // Positive deltaY scrolls up (wheel turned away from the user), positive deltaX scrolls left.
    // In lines (one wheel notch is 1) unless precise, then in points.
    double deltaX = 0;
    double deltaY = 0;
    bool precise = false;
    WheelPhase phase = WheelPhase::none;
    WheelPhase momentumPhase = WheelPhase::none;
    Modifiers modifiers;
    double timestamp = 0;
};

struct KeyEvent {
    uint32_t keysym = 0;   // X11 keysym (see ui/Keys.h)
    Modifiers modifiers;
    std::string text;      // what the key types, in UTF-8; empty for keys that type nothing
    bool repeat = false;
    uint32_t keycode = 0;  // hardware key code when known
    double timestamp = 0;
};

} // namespace kep::ui
