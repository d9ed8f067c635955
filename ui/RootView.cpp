/*
 * Draws a view tree's dirty region and routes window input through it. A render snaps the dirty
 * rectangles to whole device pixels, clips to them and redraws the tree. A press picks one
 * capturing view and records its watching ancestors, which follow the press until it ends, is
 * cancelled or its views leave the tree. Hover keeps the chain under the pointer and sends exit
 * and enter calls by difference. Key and wheel events go first to monitors, newest first, then up
 * a chain of views; views retired during any dispatch are destroyed only after the outermost one
 * returns.
 */
#include "ui/RootView.h"

#include <algorithm>
#include <cmath>

#include "platform/RunLoop.h"
#include "ui/Canvas.h"
#include "ui/ModalLayer.h"
#include "ui/ViewHost.h"

namespace kep::ui {

namespace {

// Modal layers stack from here upwards, above any z-index the content view uses.
constexpr int kModalZIndex = 1000;

// Counts nested dispatches so that views retired inside one outlive it.
class DispatchScope {
public:
    explicit DispatchScope(int& depth) : depth_(depth) { ++depth_; }
    ~DispatchScope() { --depth_; }

private:
    int& depth_;
};

// The rectangle grown to the device pixels it touches, under the canvas's scale and offset.
Rect rootDeviceAlignedRect(cairo_t* cr, const Rect& r) {
    // Corners are mapped to device space; min and max below keep the result right under a flipped
    // or mirrored transform.
    double x0 = r.x, y0 = r.y, x1 = r.maxX(), y1 = r.maxY();
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    // Coordinates a rounding error away from a pixel edge stay on it.
    constexpr double kSlack = 1e-6;
    // With the slack, a left edge at device x 9.9999999 floors to 10 rather than 9, and a right
    // edge at 20.0000001 ceils to 20 rather than 21.
    double left = std::floor(std::min(x0, x1) + kSlack), top = std::floor(std::min(y0, y1) + kSlack);
    double right = std::ceil(std::max(x0, x1) - kSlack), bottom = std::ceil(std::max(y0, y1) - kSlack);
    cairo_device_to_user(cr, &left, &top);
    cairo_device_to_user(cr, &right, &bottom);
    // Back in user space the corners may come out swapped, so the origin takes the smaller value
    // and the size the absolute difference.
    return {std::min(left, right), std::min(top, bottom), std::abs(right - left), std::abs(bottom - top)};
}

// The target comes first and the root last; a null target gives an empty chain.
std::vector<View*> chainFrom(View* target) {
    std::vector<View*> chain;
    for (View* v = target; v; v = v->parent()) chain.push_back(v);
    return chain;
}

} // namespace

// Monitors live in a shared block so subscriptions can hold a weak pointer to it and outlive this
// root.
RootView::RootView() : monitors_(std::make_shared<Monitors>()) {}

RootView::~RootView() {
    // Ending the press first lets the capturing view and watchers get their cancel while the tree
    // is still whole.
    cancelPointer();
    if (View* f = focused_.get()) {
        focused_ = {};
        f->onFocusChanged(false);
    }
    hoverChain_.clear();
    hovered_ = {};
    // The subtree goes while this object is still a RootView, so views leaving it see a sane root.
    std::vector<std::unique_ptr<View>> kids = std::move(children_);
    children_.clear();
    content_ = nullptr;
    // Parent links are cut before the children are destroyed, so no child's destructor reaches
    // back into this root.
    for (auto& k : kids) k->parent_ = nullptr;
    kids.clear();
    // Retired views go last, after the live subtree.
    retired_.clear();
}

void RootView::setHost(ViewHost* host) {
    host_ = host;
    // A new host is asked for a frame at once so it shows the current tree.
    if (host_) host_->scheduleRender();
}

platform::RunLoop* RootView::runLoop() const { return host_ ? &host_->runLoop() : nullptr; }

Clipboard* RootView::clipboard() const { return host_ ? &host_->clipboard() : nullptr; }

View* RootView::setContentView(std::unique_ptr<View> content) {
    // The old content is retired rather than destroyed, since it may be the view whose handler is
    // running now.
    if (content_) retire(removeChild(content_));
    // Index 0 keeps the content below every modal layer.
    content_ = content ? insertChild(0, std::move(content)) : nullptr;
    if (content_) content_->setFrame(bounds());
    return content_;
}

void RootView::setPixelScale(double scale) {
    // An unchanged scale skips the full invalidation.
    if (environment(kPixelScaleKey) == scale) return;
    setEnvironment(kPixelScaleKey, scale);
    invalidateAll();
}

void RootView::layout() {
    if (content_) content_->setFrame(bounds());
    // Every modal layer covers the whole root, like the content.
    for (auto* layer : modalLayers()) layer->setFrame(bounds());
}

// --- Drawing ------------------------------------------------------------------------------------

void RootView::invalidateRect(const Rect& rootRect) {
    const Rect r = rootRect.intersection(bounds());
    // A rectangle wholly outside the root schedules no render.
    if (r.isEmpty()) return;
    dirty_.add(r);
    scheduleRender();
}

void RootView::invalidateAll() {
    dirty_.addAll(bounds());
    scheduleRender();
}

void RootView::scheduleRender() {
    if (host_) host_->scheduleRender();
}

std::vector<Rect> RootView::render(Canvas& canvas, bool everything) {
    // The scope keeps views retired while drawing alive until the pass ends.
    DispatchScope scope(dispatchDepth_);
    // Layout runs first so the tree draws at its current frames.
    layoutIfNeeded();
    if (everything) dirty_.addAll(bounds());
    dirty_.clip(bounds());
    std::vector<Rect> rects = dirty_.rects();
    // The region is emptied before drawing, so anything invalidated while drawing stays for the
    // next render.
    dirty_.clear();
    if (!rects.empty()) {
        Canvas::Scope state(canvas);
        cairo_t* cr = canvas.cairo();
        // The clip follows whole device pixels: an edge inside a pixel would blend the redrawn
        // views into what that pixel held, leaving seams at fractional places and zooms.
        for (auto& r : rects) r = rootDeviceAlignedRect(cr, r);
        // A fresh path keeps any path left on the context out of the clip.
        cairo_new_path(cr);
        for (const auto& r : rects) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_clip(cr);
        // Only the clipped area is cleared; pixels outside the dirty region keep what they held.
        canvas.clear();
        drawTree(canvas);
    }
    // A render called from inside another dispatch leaves flushing to the outermost one.
    if (dispatchDepth_ == 1) flushRetired();
    // The rectangles returned are the pixel-aligned ones actually drawn.
    return rects;
}

// --- Modal layers -------------------------------------------------------------------------------

ModalLayer* RootView::presentModal(std::unique_ptr<View> content, ModalOptions options) {
    auto layer = std::make_unique<ModalLayer>(std::move(options));
    layer->setContent(std::move(content));
    // Each new layer stacks one above the last: with two layers present the next gets 1002.
    layer->setZIndex(kModalZIndex + static_cast<int>(modalLayers().size()));
    layer->setFrame(bounds());
    auto* raw = static_cast<ModalLayer*>(addChild(std::move(layer)));
    // Focus left outside the new layer is cleared, so keys no longer reach views under the modal.
    if (View* f = focused_.get(); f && !f->isDescendantOf(raw)) setFocusedView(nullptr);
    return raw;
}

void RootView::dismissModal(ModalLayer* layer) {
    // Only a layer that is still a direct child is removed, so a second dismissal of the same
    // layer does nothing.
    if (layer && layer->parent() == this) layer->removeFromParent();
}

std::vector<ModalLayer*> RootView::modalLayers() const {
    std::vector<ModalLayer*> layers;
    for (const auto& c : children_) {
        if (auto* m = dynamic_cast<ModalLayer*>(c.get())) layers.push_back(m);
    }
    // The stable sort keeps child order among layers with equal z-index.
    std::stable_sort(layers.begin(), layers.end(), [](ModalLayer* a, ModalLayer* b) { return a->zIndex() < b->zIndex(); });
    return layers;
}

// --- Pointer ------------------------------------------------------------------------------------

PointerEvent RootView::eventFor(const View* view, Point at, PointerButton button, Modifiers modifiers, double time,
                                int clicks) const {
    PointerEvent e;
    e.rootPosition = at;
    // When the point cannot be converted into the view, the root point is used as it is.
    e.position = view ? view->convertFromRoot(at).value_or(at) : at;
    e.button = button;
    e.modifiers = modifiers;
    e.timestamp = time;
    e.clickCount = clicks;
    return e;
}

View* RootView::hitTestLaidOut(Point at) {
    // An earlier event of the same batch may have rebuilt views that no render has laid out yet.
    layoutIfNeeded();
    return hitTest(at);
}

bool RootView::dispatchPointerDown(Point at, PointerButton button, Modifiers modifiers, double time) {
    DispatchScope scope(dispatchDepth_);
    // One press at a time: other buttons pressed meanwhile are ignored.
    if (pressActive_) return true;
    // The click count is taken for every accepted press, before the hit test.
    const int clicks = clicks_.press(at, button, time);
    View* target = hitTestLaidOut(at);
    updateHover(target, at, modifiers, time);
    const std::vector<View*> chain = chainFrom(target);

    // The focus goes to the nearest view under the press that takes it; a press on nothing that does
    // clears it, so a text field being edited ends its editing (and reports its text) first.
    View* focusTarget = nullptr;
    for (View* v : chain) {
        if (v->acceptsFocus() && v->isEffectivelyEnabled()) {
            focusTarget = v;
            break;
        }
    }
    setFocusedView(focusTarget);

    pressActive_ = true;
    pressButton_ = button;
    pressClicks_ = clicks;
    // Capture and watchers from an earlier press are dropped before this one is built.
    capture_ = {};
    watchers_.clear();
    // Walking the chain backwards lists watchers from the root down, and they see the press in
    // that order before any view is offered it.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->watchesPointer() && (*it)->isEffectivelyEnabled()) watchers_.emplace_back(*it);
    }
    for (size_t i = 0; i < watchers_.size(); ++i) {
        View* w = watchers_[i].get();
        // A watcher's handler may detach others, so each is checked against this root before its
        // call.
        if (w && w->root() == this) w->onPointerWatch(eventFor(w, at, button, modifiers, time, clicks), PointerPhase::down);
    }

    bool handled = false;
    // The press is offered from the hit view outwards; the first view that answers true takes the
    // capture and no ancestor is asked.
    for (View* v : chain) {
        if (!pressActive_) break;  // a watcher cancelled the press
        if (v->root() != this || !v->isEffectivelyEnabled()) continue;
        if (v->onPointerDown(eventFor(v, at, button, modifiers, time, clicks))) {
            handled = true;
            if (v->root() == this && v->isShown() && v->isEffectivelyEnabled() && pressActive_) {
                capture_ = ViewRef(v);
            } else {
                // It went away while taking the press: its end call is due at once.
                v->onPointerCancel();
            }
            break;
        }
    }
    const bool watched = std::any_of(watchers_.begin(), watchers_.end(), [](const ViewRef& r) { return r.get() != nullptr; });
    // With neither a capturing view nor a live watcher the press ends now, and later moves go to
    // hover.
    if (!capture_ && !watched) pressActive_ = false;
    if (dispatchDepth_ == 1) flushRetired();
    return handled || watched;
}

void RootView::dispatchPointerMove(Point at, Modifiers modifiers, double time) {
    DispatchScope scope(dispatchDepth_);
    if (pressActive_) {
        // During a press only the capturing view and watchers hear moves; hover stays frozen until
        // release.
        if (View* c = capture_.get(); c && c->root() == this) {
            c->onPointerDrag(eventFor(c, at, pressButton_, modifiers, time, pressClicks_));
        }
        for (size_t i = 0; i < watchers_.size() && pressActive_; ++i) {
            View* w = watchers_[i].get();
            if (w && w->root() == this) w->onPointerWatch(eventFor(w, at, pressButton_, modifiers, time, pressClicks_), PointerPhase::drag);
        }
    } else {
        View* target = hitTestLaidOut(at);
        updateHover(target, at, modifiers, time);
        // Without a press every enabled view in the chain hears the move, none can stop it, and
        // they get the left button with zero clicks.
        for (View* v : chainFrom(target)) {
            if (v->root() == this && v->isEffectivelyEnabled()) v->onPointerMove(eventFor(v, at, PointerButton::left, modifiers, time, 0));
        }
    }
    if (dispatchDepth_ == 1) flushRetired();
}

void RootView::dispatchPointerUp(Point at, PointerButton button, Modifiers modifiers, double time) {
    DispatchScope scope(dispatchDepth_);
    // A release of any other button is ignored and the press goes on.
    if (pressActive_ && button == pressButton_) {
        endPress(false, at, button, modifiers, time);
        // Hover was frozen during the press, so it catches up with the release point.
        updateHover(hitTestLaidOut(at), at, modifiers, time);
    }
    if (dispatchDepth_ == 1) flushRetired();
}

void RootView::endPress(bool cancelled, Point at, PointerButton button, Modifiers modifiers, double time) {
    // The state is cleared before any handler runs, so each end call happens exactly once.
    pressActive_ = false;
    View* c = capture_.get();
    capture_ = {};
    std::vector<ViewRef> watchers = std::move(watchers_);
    watchers_.clear();
    // The capturing view ends before the watchers, which follow in root-down order.
    if (c && c->root() == this) {
        if (cancelled) c->onPointerCancel();
        else c->onPointerUp(eventFor(c, at, button, modifiers, time, pressClicks_));
    }
    for (auto& ref : watchers) {
        View* w = ref.get();
        if (!w || w->root() != this) continue;
        w->onPointerWatch(eventFor(w, at, button, modifiers, time, pressClicks_), cancelled ? PointerPhase::cancel : PointerPhase::up);
    }
}

void RootView::cancelPointer() {
    DispatchScope scope(dispatchDepth_);
    // A cancel carries a zero point, modifiers and time.
    if (pressActive_) endPress(true, {}, pressButton_, {}, 0);
}

void RootView::dispatchPointerLeave() {
    DispatchScope scope(dispatchDepth_);
    // Leaving during a press keeps hover as it was; the release brings it up to date.
    if (!pressActive_) updateHover(nullptr, {}, {}, 0);
}

void RootView::updateHover(View* target, Point, Modifiers, double) {
    // Exits go innermost first to old views no longer under the pointer; enters go root-first to
    // views new in the chain. All exits precede all enters.
    std::vector<View*> chain = chainFrom(target);
    std::vector<View*> old;
    for (auto& r : hoverChain_) {
        if (View* v = r.get()) old.push_back(v);
    }
    for (View* v : old) {
        if (std::find(chain.begin(), chain.end(), v) == chain.end() && v->root() == this) v->onPointerExit();
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (std::find(old.begin(), old.end(), *it) == old.end()) (*it)->onPointerEnter();
    }
    hoverChain_.clear();
    for (View* v : chain) hoverChain_.emplace_back(v);
    hovered_ = ViewRef(target);
}

void RootView::subtreeWillDetach(View* subtree) {
    // Reached through View when a subtree is about to leave the tree, before the hover chain is
    // trimmed.
    subtreeLostInput(subtree);
    std::vector<ViewRef> kept;
    for (auto& r : hoverChain_) {
        View* v = r.get();
        if (!v) continue;
        // Each hovered view inside the leaving subtree gets its exit now, since no later hover
        // update will reach it.
        if (v->isDescendantOf(subtree)) v->onPointerExit();
        else kept.push_back(r);
    }
    hoverChain_ = std::move(kept);
    if (View* h = hovered_.get(); h && h->isDescendantOf(subtree)) hovered_ = {};
}

void RootView::subtreeLostInput(View* subtree) {
    DispatchScope scope(dispatchDepth_);
    if (pressActive_) {
        // Only a press that lost its last taker ends here; removing an unrelated view while a press
        // is still being offered along the chain must not take it away from the view about to take it.
        bool lost = false;
        if (View* c = capture_.get(); c && c->isDescendantOf(subtree)) {
            capture_ = {};
            lost = true;
            c->onPointerCancel();
        }
        for (auto& ref : watchers_) {
            View* w = ref.get();
            if (w && w->isDescendantOf(subtree)) {
                // The slot is emptied before the handler runs, so the watcher cannot be called
                // twice for this press.
                ref = {};
                lost = true;
                w->onPointerWatch(eventFor(w, {}, pressButton_, {}, 0, pressClicks_), PointerPhase::cancel);
            }
        }
        const bool watched = std::any_of(watchers_.begin(), watchers_.end(), [](const ViewRef& r) { return r.get() != nullptr; });
        if (lost && !capture_ && !watched) pressActive_ = false;
    }
    // Focus inside the subtree is cleared, with its focus-lost call.
    if (View* f = focused_.get(); f && f->isDescendantOf(subtree)) setFocusedView(nullptr);
}

// --- Wheel and keys -----------------------------------------------------------------------------

bool RootView::dispatchWheel(WheelEvent event) {
    DispatchScope scope(dispatchDepth_);
    // Copied so a monitor may subscribe or unsubscribe while the list is walked; the shared
    // pointers keep each function alive through its call.
    auto monitors = monitors_->wheels;
    for (auto it = monitors.rbegin(); it != monitors.rend(); ++it) {
        if ((*it->second)(event)) return true;
    }
    bool handled = false;
    // Wheels go to the view under the pointer and its ancestors, not to the focused view, each
    // seeing the point in its own coordinates.
    for (View* v : chainFrom(hitTestLaidOut(event.rootPosition))) {
        if (v->root() != this || !v->isEffectivelyEnabled()) continue;
        WheelEvent local = event;
        local.position = v->convertFromRoot(event.rootPosition).value_or(event.rootPosition);
        if (v->onWheel(local)) {
            handled = true;
            break;
        }
    }
    if (dispatchDepth_ == 1) flushRetired();
    return handled;
}

bool RootView::dispatchKeyDown(const KeyEvent& event) {
    DispatchScope scope(dispatchDepth_);
    auto monitors = monitors_->keys;
    for (auto it = monitors.rbegin(); it != monitors.rend(); ++it) {
        if ((*it->second)(event)) return true;
    }
    bool handled = false;
    // With no focused view the chain is empty and the key is left unhandled.
    for (View* v : chainFrom(focused_.get())) {
        if (v->root() != this || !v->isEffectivelyEnabled()) continue;
        if (v->onKeyDown(event)) {
            handled = true;
            break;
        }
    }
    if (dispatchDepth_ == 1) flushRetired();
    return handled;
}

bool RootView::dispatchKeyUp(const KeyEvent& event) {
    DispatchScope scope(dispatchDepth_);
    // Key releases see no monitors, only the focused chain.
    bool handled = false;
    for (View* v : chainFrom(focused_.get())) {
        if (v->root() != this || !v->isEffectivelyEnabled()) continue;
        if (v->onKeyUp(event)) {
            handled = true;
            break;
        }
    }
    if (dispatchDepth_ == 1) flushRetired();
    return handled;
}

platform::Subscription RootView::addKeyMonitor(std::function<bool(const KeyEvent&)> monitor) {
    // Removal is by id, so unsubscribing is unaffected by other removals, and does nothing once
    // the root and its monitors are gone.
    const uint64_t id = monitors_->nextId++;
    monitors_->keys.emplace_back(id, std::make_shared<std::function<bool(const KeyEvent&)>>(std::move(monitor)));
    std::weak_ptr<Monitors> weak = monitors_;
    return platform::Subscription([weak, id] {
        if (auto m = weak.lock()) std::erase_if(m->keys, [id](const auto& p) { return p.first == id; });
    });
}

platform::Subscription RootView::addWheelMonitor(std::function<bool(const WheelEvent&)> monitor) {
    const uint64_t id = monitors_->nextId++;
    monitors_->wheels.emplace_back(id, std::make_shared<std::function<bool(const WheelEvent&)>>(std::move(monitor)));
    std::weak_ptr<Monitors> weak = monitors_;
    return platform::Subscription([weak, id] {
        if (auto m = weak.lock()) std::erase_if(m->wheels, [id](const auto& p) { return p.first == id; });
    });
}

// --- Focus --------------------------------------------------------------------------------------

void RootView::setFocusedView(View* view) {
    // A view that cannot take focus leaves the current focus as it is rather than clearing it.
    if (view && (view->root() != this || !view->acceptsFocus() || !view->isShown() || !view->isEffectivelyEnabled())) return;
    View* old = focused_.get();
    if (old == view) return;
    // The new focus is stored before the old view hears of its loss.
    focused_ = ViewRef(view);
    if (old) old->onFocusChanged(false);
    // The old view's handler may have moved the focus on; only announce what still holds.
    if (view && focused_.get() == view) view->onFocusChanged(true);
}

void RootView::setWindowActive(bool active) {
    if (active == windowActive_) return;
    windowActive_ = active;
    // Losing activation ends any press in progress; the focused view is redrawn on every change.
    if (!active) cancelPointer();
    if (View* f = focused_.get()) f->setNeedsDisplay();
}

// --- Retiring -----------------------------------------------------------------------------------

void RootView::flushRetired() {
    // Moved out first: a view's destructor must not find the list half cleared.
    while (!retired_.empty()) {
        // A destructor may retire further views, so the loop runs until none are left.
        std::vector<std::unique_ptr<View>> dead = std::move(retired_);
        retired_.clear();
        dead.clear();
    }
}

void RootView::retire(std::unique_ptr<View> view) {
    if (!view) return;
    retired_.push_back(std::move(view));
    // Inside a dispatch the outermost scope flushes on its way out.
    if (dispatchDepth_ > 0) return;
    // Outside any dispatch the view may still be running a timer callback of its own.
    if (platform::RunLoop* loop = runLoop()) {
        // The task holds a ViewRef, so it does nothing once the root is gone, and nothing while a
        // dispatch is under way; without a run loop the view waits for the next flush.
        ViewRef self(this);
        loop->post([self] {
            if (auto* r = static_cast<RootView*>(self.get()); r && r->dispatchDepth_ == 0) r->flushRetired();
        });
    }
}

} // namespace kep::ui
