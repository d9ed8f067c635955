#pragma once
// The base of every drawn-editor widget: a view of the UI layer that draws and takes the mouse in
// its parent's coordinates (content units, the editor's zoom lies above), with the mouse model the
// widgets are written against. A press answered kMouseEventHandled brings the moves and the
// release (or a cancel) to the widget; kMouseDownEventHandledButDontNeedMovedOrUpEvents swallows
// the press and nothing more; kMouseEventNotHandled lets it go on to the views behind.

#include <cstdint>

#include "ui/EnvironmentKey.h"
#include "ui/Events.h"
#include "ui/View.h"
#include "vst3/winui/Theme/ThemePalette.h"
#include "vst3/winui/Widgets/CRect.h"
#include "vst3/winui/Widgets/DrawContext.h"

namespace kep::vst3::winui {

enum MouseResult {
    kMouseEventNotHandled,
    kMouseEventHandled,
    kMouseDownEventHandledButDontNeedMovedOrUpEvents,
};

// A mouse press, move or release in the widget's parent coordinates. `left` and `right` tell the
// button of the press in progress; `doubleClick` marks the second press of a double click.
// `timeMs` is the run loop's clock in whole milliseconds, so tests control double-click timing.
struct MouseEvent {
    CPoint where;
    bool left = false;
    bool right = false;
    bool doubleClick = false;
    ui::Modifiers modifiers;
    int64_t timeMs = 0;
};

// A wheel turn over the widget. deltaY > 0 turns away from the user; a handler that uses the event
// marks it consumed, and an unconsumed event goes on to the views behind.
struct MouseWheel {
    CPoint where;
    double deltaX = 0;
    double deltaY = 0;
    bool precise = false;  // touchpad deltas in points rather than wheel notches
    ui::Modifiers modifiers;
    bool consumed = false;
};

// The editor hands its own palette down the view tree with this key; widgets outside such a tree
// draw with the built-in theme's colours.
inline const ui::EnvironmentKey<const ThemePalette*> kThemePaletteKey{nullptr};

class Widget : public ui::View {
public:
    explicit Widget(const CRect& size);

    // The view rectangle in the parent's coordinates.
    CRect getViewSize() const { return frame(); }
    void setViewSize(const CRect& size) { setFrame(size.rect()); }
    // Redraw.
    void invalid() { setNeedsDisplay(); }
    void setVisible(bool visible) { setHidden(!visible); }
    bool isVisible() const { return !isHidden(); }
    // A widget with the mouse disabled lets presses and wheel turns through to what lies beneath.
    void setMouseEnabled(bool enabled);
    bool getMouseEnabled() const { return hitTestMode() != ui::HitTestMode::none; }

    // The palette in force for this widget, read while drawing.
    const ThemePalette& palette() const;
    const ui::Color& paletteColor(PaletteKey key) const { return palette().color(key); }

    // The handlers, in the parent's coordinates (public so the editor and tests can drive them).
    virtual void paint(DrawContext& context) { (void)context; }
    virtual MouseResult onMouseDown(const MouseEvent& event);
    virtual MouseResult onMouseMoved(const MouseEvent& event);
    virtual MouseResult onMouseUp(const MouseEvent& event);
    virtual MouseResult onMouseCancel() { return kMouseEventNotHandled; }
    virtual void onMouseWheelEvent(MouseWheel& event) { (void)event; }

    void draw(ui::Canvas& canvas) final;
    bool onPointerDown(const ui::PointerEvent& event) final;
    void onPointerDrag(const ui::PointerEvent& event) final;
    void onPointerUp(const ui::PointerEvent& event) final;
    void onPointerCancel() final;
    bool onWheel(const ui::WheelEvent& event) final;

private:
    MouseEvent makeEvent(const ui::PointerEvent& event, bool doubleClick) const;

    ui::PointerButton pressButton_ = ui::PointerButton::left;
    bool tracking_ = false;  // the press in progress wants its moves and release
};

} // namespace kep::vst3::winui
