#pragma once
// The top of a view tree: it knows its host (window or headless surface), keeps the dirty region,
// lays out and draws, and routes input: pointer capture, click counting, watching ancestors,
// hover, wheel, keys with monitors, focus and modal layers.

#include <functional>
#include <memory>
#include <vector>

#include "platform/Observable.h"
#include "ui/ClickCounter.h"
#include "ui/Color.h"
#include "ui/DirtyRegion.h"
#include "ui/View.h"

namespace kep::ui {

class Canvas;
class Clipboard;
class ModalLayer;
class ViewHost;

struct ModalOptions {
    Color backdrop = Color::black(0.45);
    // Called when the backdrop is pressed; without it a press on the backdrop does nothing.
    std::function<void()> onBackdropPress;
    // Where the content goes: centred at its ideal size, or filling the layer.
    bool fill = false;
};

class RootView : public View {
public:
    RootView();
    ~RootView() override;

    void setHost(ViewHost* host);
    ViewHost* host() const { return host_; }
    platform::RunLoop* runLoop() const;
    Clipboard* clipboard() const;

    // The content view fills the root; modal layers go above it.
    View* setContentView(std::unique_ptr<View> content);
    View* contentView() const { return content_; }
    void setSize(Size size) { setFrame({0, 0, size.width, size.height}); }
    // Device pixels per point, published to the tree as kPixelScaleKey.
    void setPixelScale(double scale);

    // --- Drawing ------------------------------------------------------------------------------
    void invalidateRect(const Rect& rootRect);
    void invalidateAll();
    bool needsRender() const { return !dirty_.isEmpty() || needsLayout_ || childNeedsLayout_; }
    const DirtyRegion& dirtyRegion() const { return dirty_; }
    void scheduleRender();
    // Lays out, then draws the dirty region (everything when asked) onto a canvas whose user space
    // is the root's points, clipped to the region; clears it and returns the rectangles drawn.
    std::vector<Rect> render(Canvas& canvas, bool everything = false);

    // --- Modal layers -------------------------------------------------------------------------
    ModalLayer* presentModal(std::unique_ptr<View> content, ModalOptions options = {});
    void dismissModal(ModalLayer* layer);
    std::vector<ModalLayer*> modalLayers() const;

    // --- Input (root coordinates) -------------------------------------------------------------
    bool dispatchPointerDown(Point at, PointerButton button, Modifiers modifiers, double time);
    void dispatchPointerMove(Point at, Modifiers modifiers, double time);
    void dispatchPointerUp(Point at, PointerButton button, Modifiers modifiers, double time);
    // The pointer left the window: hover ends.
    void dispatchPointerLeave();
    // Ends the press in progress: the capturing view and the watchers get their cancel.
    void cancelPointer();
    bool dispatchWheel(WheelEvent event);
    // Monitors see each key first and may consume it; then the focused view and its ancestors.
    bool dispatchKeyDown(const KeyEvent& event);
    bool dispatchKeyUp(const KeyEvent& event);

    // Monitors run newest first; a monitor that answers true consumes the event.
    [[nodiscard]] platform::Subscription addKeyMonitor(std::function<bool(const KeyEvent&)> monitor);
    [[nodiscard]] platform::Subscription addWheelMonitor(std::function<bool(const WheelEvent&)> monitor);

    ClickCounter& clickCounter() { return clicks_; }
    View* pointerCaptureView() const { return capture_.get(); }
    bool isPressInProgress() const { return pressActive_; }
    View* hoveredView() const { return hovered_.get(); }
    View* viewAt(Point rootPoint) { return hitTest(rootPoint); }

    View* focusedView() const { return focused_.get(); }
    // Focus goes only to a shown, enabled view that accepts it; null clears the focus.
    void setFocusedView(View* view);
    void setWindowActive(bool active);
    bool isWindowActive() const { return windowActive_; }

    // Keeps a detached view alive until the current event or drawing pass is over.
    void retire(std::unique_ptr<View> view);

    void layout() override;

private:
    friend class View;
    void subtreeWillDetach(View* subtree);
    void subtreeLostInput(View* subtree);
    PointerEvent eventFor(const View* view, Point at, PointerButton button, Modifiers modifiers, double time, int clicks) const;
    void updateHover(View* target, Point at, Modifiers modifiers, double time);
    View* hitTestLaidOut(Point at);
    void endPress(bool cancelled, Point at, PointerButton button, Modifiers modifiers, double time);
    void flushRetired();

    ViewHost* host_ = nullptr;
    View* content_ = nullptr;
    DirtyRegion dirty_;
    ClickCounter clicks_;

    ViewRef capture_;
    std::vector<ViewRef> watchers_;
    bool pressActive_ = false;
    PointerButton pressButton_ = PointerButton::left;
    int pressClicks_ = 1;
    std::vector<ViewRef> hoverChain_;
    ViewRef hovered_;
    ViewRef focused_;
    bool windowActive_ = true;

    struct Monitors {
        uint64_t nextId = 1;
        std::vector<std::pair<uint64_t, std::shared_ptr<std::function<bool(const KeyEvent&)>>>> keys;
        std::vector<std::pair<uint64_t, std::shared_ptr<std::function<bool(const WheelEvent&)>>>> wheels;
    };
    std::shared_ptr<Monitors> monitors_;

    int dispatchDepth_ = 0;
    std::vector<std::unique_ptr<View>> retired_;
};

} // namespace kep::ui
