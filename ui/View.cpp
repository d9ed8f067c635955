/*
 * Keeps a tree of views in which each parent owns its children through unique_ptr, each child
 * points back at its parent, and each view keeps a shared token that ViewRef watches weakly.
 * Changes travel upward: setNeedsLayout flags every ancestor and clears their measure caches, and
 * setNeedsDisplay maps the dirty rectangle through each toParent into root coordinates; both end
 * at the RootView, which schedules a render. A render then runs layoutIfNeeded down the flagged
 * branches and drawTree over each view's cached z-sorted child order, and hitTest walks that same
 * order in reverse. Removal passes through the root's subtreeWillDetach and retire, so input ends
 * before the view goes.
 */
#include "ui/View.h"

#include <algorithm>
#include <cmath>

#include "ui/Canvas.h"
#include "ui/RootView.h"

namespace kep::ui {

// Shares the view's token, so get() can later tell whether the view still exists.
ViewRef::ViewRef(const View* view) {
    if (view) token_ = view->token_;
}

// The destructor nulls the pointer inside the token first, so a view that is being torn down
// already reads as null.
View* ViewRef::get() const {
    auto t = token_.lock();
    return t ? *t : nullptr;
}

View::View() : token_(std::make_shared<View*>(this)) {}

View::~View() {
    *token_ = nullptr;
    // Children go first, each while still complete, then their tokens die with them.
    for (auto& child : children_) child->parent_ = nullptr;
    // parent_ was cleared on every child first, so any root(), setNeedsLayout or setNeedsDisplay a
    // child runs while being destroyed stops at the child and never reaches this half-destroyed
    // view.
    children_.clear();
}

// --- Tree ---------------------------------------------------------------------------------------

View* View::addChild(std::unique_ptr<View> child) { return insertChild(children_.size(), std::move(child)); }

// A null child returns null. The returned raw pointer stays valid while the tree owns the view.
View* View::insertChild(size_t index, std::unique_ptr<View> child) {
    if (!child) return nullptr;
    // When the child already belongs to this view, it is erased and then reinserted, so index
    // counts positions after its removal.
    if (child->parent_) {
        // A view has one parent: take it from the old one first.
        child = child->parent_->removeChild(child.get());
    }
    View* raw = child.get();
    raw->parent_ = this;
    // An index past the end appends: index 10 with three children inserts at position 3.
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())), std::move(child));
    drawOrderValid_ = false;
    // The new child lays itself out, and its ancestors must descend to reach it; setNeedsLayout
    // below also re-runs this view's layout() so the child gets placed.
    raw->needsLayout_ = true;
    raw->markAncestorsForLayoutTraversal();
    setNeedsLayout();
    // attachedToRoot runs for the whole new subtree, but only when this view already hangs under a
    // RootView.
    if (root()) raw->notifyAttached(true);
    // Runs after parent_ is set, so the child's area can be mapped up to the root.
    raw->setNeedsDisplay();
    return raw;
}

// Returns null when child is not a direct child. Invalidation and subtreeWillDetach run while the
// child is still linked, so its area still maps to root coordinates and the root can end input
// inside the subtree.
std::unique_ptr<View> View::removeChild(View* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    if (RootView* r = root()) {
        child->setNeedsDisplay();
        r->subtreeWillDetach(child);
    }
    std::unique_ptr<View> owned = std::move(*it);
    children_.erase(it);
    drawOrderValid_ = false;
    // Only the child was unlinked, so this view still reaches the same root.
    const bool wasAttached = root() != nullptr;
    // parent_ is cleared before detachedFromRoot, so handlers already see a detached view.
    owned->parent_ = nullptr;
    if (wasAttached) owned->notifyAttached(false);
    setNeedsLayout();
    return owned;
}

void View::removeFromParent() {
    if (!parent_) return;
    RootView* r = root();
    // When attached, the root receives the view through retire; otherwise self leaves scope here
    // and deletes it.
    std::unique_ptr<View> self = parent_->removeChild(this);
    if (r) r->retire(std::move(self));
    // Without a root nothing can be running inside this view's handlers: it goes at once.
}

// Works from the back. Each child is retired to the root when attached, or deleted as its
// unique_ptr leaves scope.
void View::removeAllChildren() {
    while (!children_.empty()) {
        RootView* r = root();
        std::unique_ptr<View> child = removeChild(children_.back().get());
        if (r) r->retire(std::move(child));
    }
}

// Null when the topmost ancestor is not a RootView, so a detached subtree has no root even though
// it has a top.
RootView* View::root() const {
    const View* v = this;
    while (v->parent_) v = v->parent_;
    return const_cast<RootView*>(dynamic_cast<const RootView*>(v));
}

bool View::isDescendantOf(const View* ancestor) const {
    for (const View* v = this; v; v = v->parent_) {
        if (v == ancestor) return true;
    }
    return false;
}

// Depth-first, checking this view before its children in child order; with duplicate identifiers,
// the first one met wins.
View* View::findDescendant(std::string_view id) {
    if (identifier_ == id) return this;
    for (auto& c : children_) {
        if (View* found = c->findDescendant(id)) return found;
    }
    return nullptr;
}

// The hook for a parent runs before the hooks for its children.
void View::notifyAttached(bool attached) {
    if (attached) attachedToRoot();
    else detachedFromRoot();
    for (auto& c : children_) c->notifyAttached(attached);
}

// --- Geometry -----------------------------------------------------------------------------------

void View::setFrame(const Rect& frame) {
    Rect f = frame;
    auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
    // Non-finite values become 0 and negative sizes become 0: {NaN, 5, -3, inf} gives {0, 5, 0,
    // 0}.
    f = {finite(f.x), finite(f.y), std::max(0.0, finite(f.width)), std::max(0.0, finite(f.height))};
    if (f == frame_) return;
    // Invalidates the old area here and the new one at the end, so both the vacated and the
    // covered pixels redraw.
    setNeedsDisplay();
    const bool resized = f.size() != frame_.size();
    frame_ = f;
    // Only a size change lays this view out again; a move alone leaves its children, which sit in
    // its own coordinates, untouched.
    if (resized) {
        needsLayout_ = true;
        markAncestorsForLayoutTraversal();
        sizeChanged();
    }
    setNeedsDisplay();
}

void View::setTransform(const Transform& transform, Point unitAnchor) {
    // Same pattern as setFrame: invalidate before the change and again after it.
    if (transform == transform_ && unitAnchor == unitAnchor_) return;
    setNeedsDisplay();
    transform_ = transform;
    unitAnchor_ = unitAnchor;
    setNeedsDisplay();
}

// The anchor is moved to the origin, the transform applied, the anchor moved back, and then the
// frame origin added. A 100x50 view at (10,20) scaled by 2 about the centre maps (0,0) to
// (-50,-25), then (-100,-50), then (-50,-25), then (-40,-5).
Transform View::toParent() const {
    Transform t = Transform::translation(frame_.x, frame_.y);
    if (transform_.isIdentity()) return t;
    const Point anchor{unitAnchor_.x * frame_.width, unitAnchor_.y * frame_.height};
    const Transform local = Transform::translation(-anchor.x, -anchor.y).then(transform_).then(
        Transform::translation(anchor.x, anchor.y));
    return local.then(t);
}

Transform View::toRoot() const {
    Transform t;
    // Stops at the topmost view without applying its own frame, so the result is in that view's
    // coordinates.
    for (const View* v = this; v && v->parent_; v = v->parent_) t = t.then(v->toParent());
    return t;
}

std::optional<Point> View::convertFromRoot(Point p) const {
    auto inv = toRoot().inverted();
    // A non-invertible chain, such as a scale of 0 anywhere on it, gives nullopt.
    if (!inv) return std::nullopt;
    return inv->apply(p);
}

Rect View::frameIn(const View* other) const {
    const Rect inRoot = convertRectToRoot(bounds());
    if (!other) return inRoot;
    auto inv = other->toRoot().inverted();
    // When other's chain cannot be inverted, the result is an empty Rect.
    return inv ? inv->apply(inRoot) : Rect{};
}

void View::setVisualOverflow(const Insets& overflow) {
    if (overflow == overflow_) return;
    // The overflow widens the dirty area, so both the old and the new extent are invalidated.
    setNeedsDisplay();
    overflow_ = overflow;
    setNeedsDisplay();
}

// --- State --------------------------------------------------------------------------------------

void View::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    // setNeedsDisplay does nothing for a hidden view, so hiding invalidates before setting the
    // flag and showing invalidates after clearing it.
    if (hidden) {
        setNeedsDisplay();
        if (RootView* r = root()) r->subtreeLostInput(this);
    }
    hidden_ = hidden;
    if (!hidden) setNeedsDisplay();
    // The parent is re-laid out so its layout() sees the change.
    if (parent_) parent_->setNeedsLayout();
}

bool View::isShown() const {
    const View* v = this;
    // Stops at the first hidden view; otherwise v ends on the topmost ancestor, which must be a
    // RootView.
    for (; v; v = v->parent_) {
        if (v->hidden_) return false;
        if (!v->parent_) break;
    }
    return dynamic_cast<const RootView*>(v) != nullptr;
}

void View::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Disabling ends any input in the subtree; both directions redraw.
    if (!enabled) {
        if (RootView* r = root()) r->subtreeLostInput(this);
    }
    setNeedsDisplay();
}

bool View::isEffectivelyEnabled() const {
    // A single disabled ancestor disables the whole subtree.
    for (const View* v = this; v; v = v->parent_) {
        if (!v->enabled_) return false;
    }
    return true;
}

void View::setOpacity(double opacity) {
    // NaN and infinities become 1; other values are clamped, so 1.7 gives 1 and -0.2 gives 0.
    opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
    if (opacity == opacity_) return;
    opacity_ = opacity;
    setNeedsDisplay();
}

void View::animateOpacity(double target, double duration, Curve curve) {
    platform::RunLoop* loop = runLoop();
    // Without a root there is no loop: any running fade is cancelled and the target is applied at
    // once.
    if (!loop) {
        if (opacityAnimation_) opacityAnimation_->cancel();
        setOpacity(target);
        return;
    }
    if (!opacityAnimation_) opacityAnimation_ = std::make_unique<Animation>();
    // Starts from the current opacity, so a fade that interrupts another continues from where that
    // one stopped.
    const double from = opacity_;
    opacityAnimation_->start(*loop, duration, curve, [this, from, target](double t) { setOpacity(from + (target - from) * t); });
}

void View::setClipsToBounds(bool clips) {
    if (clips == clips_) return;
    clips_ = clips;
    setNeedsDisplay();
}

void View::setClipShape(std::optional<Path> shape) {
    // No equality check here: every call redraws.
    clipShape_ = std::move(shape);
    setNeedsDisplay();
}

void View::setZIndex(int z) {
    if (z == zIndex_) return;
    zIndex_ = z;
    // Draw order belongs to the siblings, so only the parent's cache is dropped.
    if (parent_) parent_->drawOrderValid_ = false;
    setNeedsDisplay();
}

const std::vector<View*>& View::drawOrder() {
    if (!drawOrderValid_) {
        drawOrder_.clear();
        for (auto& c : children_) drawOrder_.push_back(c.get());
        // The stable sort keeps insertion order among equal z values: children A, B, C with z 0,
        // 1, 0 draw as A, C, B.
        std::stable_sort(drawOrder_.begin(), drawOrder_.end(), [](View* a, View* b) { return a->zIndex_ < b->zIndex_; });
        drawOrderValid_ = true;
    }
    return drawOrder_;
}

void View::environmentDidChange() {
    // The hook for a view runs before its descendants'; each level also schedules its own layout
    // and redraw.
    environmentChanged();
    for (auto& c : children_) c->environmentDidChange();
    setNeedsLayout();
    setNeedsDisplay();
}

// --- Layout -------------------------------------------------------------------------------------

void View::setFrameSpec(const FrameSpec& spec) {
    // Every fixed, min and max setter funnels through here, so an unchanged spec schedules no
    // layout.
    if (spec == spec_) return;
    spec_ = spec;
    setNeedsLayout();
}

void View::setFixedSize(Size s) {
    FrameSpec f = spec_;
    f.width = s.width;
    f.height = s.height;
    setFrameSpec(f);
}

void View::setFixedWidth(std::optional<double> w) {
    FrameSpec f = spec_;
    f.width = w;
    setFrameSpec(f);
}

void View::setFixedHeight(std::optional<double> h) {
    FrameSpec f = spec_;
    f.height = h;
    setFrameSpec(f);
}

void View::setMinSize(Size s) {
    FrameSpec f = spec_;
    f.minWidth = s.width;
    f.minHeight = s.height;
    setFrameSpec(f);
}

void View::setMaxSize(Size s) {
    FrameSpec f = spec_;
    f.maxWidth = s.width;
    f.maxHeight = s.height;
    setFrameSpec(f);
}

Size View::sizeThatFits(const ProposedSize& proposal) {
    return {proposal.width.value_or(0), proposal.height.value_or(0)};
}

Size View::measure(const ProposedSize& proposal) {
    // Up to four recent proposals are cached, the oldest dropped first; setNeedsLayout on this
    // view or any descendant empties the cache.
    for (const auto& m : measureCache_) {
        if (m.proposal == proposal) return m.size;
    }
    // The content is offered what the frame allows; the frame then decides its own size.
    auto inner = [](std::optional<double> fixed, double lo, double hi, std::optional<double> offered) -> std::optional<double> {
        if (fixed) return fixed;
        if (offered) return std::clamp(*offered, lo, std::max(lo, hi));
        return std::nullopt;
    };
    const ProposedSize contentProposal{inner(spec_.width, spec_.minWidth, spec_.maxWidth, proposal.width),
                                       inner(spec_.height, spec_.minHeight, spec_.maxHeight, proposal.height)};
    Size content{};
    // When both lengths are fixed, sizeThatFits is never asked and content stays 0.
    if (!spec_.width || !spec_.height) content = sizeThatFits(contentProposal);
    // Fixed lengths win, with negatives turned to 0; an inflexible axis takes the content size; a
    // flexible one takes the offer, or the content without an offer, clamped. With a flexible
    // width, min 50 and max 200: an offer of 300 gives 200, and no offer with content 80 gives 80.
    auto outer = [](std::optional<double> fixed, bool flexible, double lo, double hi, std::optional<double> offered,
                    double contentSize) {
        if (fixed) return std::max(0.0, *fixed);
        if (!flexible) return contentSize;
        const double wanted = offered ? *offered : contentSize;
        return std::clamp(wanted, lo, std::max(lo, hi));
    };
    Size result{outer(spec_.width, spec_.hasFlexibleWidth(), spec_.minWidth, spec_.maxWidth, proposal.width, content.width),
                outer(spec_.height, spec_.hasFlexibleHeight(), spec_.minHeight, spec_.maxHeight, proposal.height,
                      content.height)};
    // A non-finite result falls back to the content size, and then to 0.
    if (!std::isfinite(result.width)) result.width = std::isfinite(content.width) ? content.width : 0;
    if (!std::isfinite(result.height)) result.height = std::isfinite(content.height) ? content.height : 0;
    if (measureCache_.size() >= 4) measureCache_.erase(measureCache_.begin());
    measureCache_.push_back({proposal, result});
    return result;
}

void View::setNeedsLayout() {
    // The whole ancestor chain is flagged and its caches cleared, because an ancestor's measure
    // may depend on this view's size.
    for (View* v = this; v; v = v->parent_) {
        v->needsLayout_ = true;
        v->childNeedsLayout_ = true;
        v->measureCache_.clear();
    }
    if (RootView* r = root()) r->scheduleRender();
}

// Sets only the traversal flag: ancestors descend to this view without re-running their own
// layout(). It stops at the first ancestor already flagged, relying on that ancestor's own
// ancestors being flagged as well.
void View::markAncestorsForLayoutTraversal() {
    for (View* v = parent_; v; v = v->parent_) {
        if (v->childNeedsLayout_) break;
        v->childNeedsLayout_ = true;
    }
    if (RootView* r = root()) r->scheduleRender();
}

void View::layoutIfNeeded() {
    if (needsLayout_) {
        // Flags are cleared before calling, so a layout() that marks this view again leaves it
        // flagged for the next pass instead of losing the mark.
        needsLayout_ = false;
        layout();
    }
    if (childNeedsLayout_) {
        childNeedsLayout_ = false;
        // Indexing re-reads the size on every step, so a layout that adds children cannot
        // invalidate the loop.
        for (size_t i = 0; i < children_.size(); ++i) children_[i]->layoutIfNeeded();
    }
}

// --- Drawing ------------------------------------------------------------------------------------

void View::setNeedsDisplay() { setNeedsDisplay(bounds()); }

void View::setNeedsDisplay(const Rect& area) {
    RootView* r = nullptr;
    // The area grows by the overflow and is mapped up to the root. Nothing is invalidated when any
    // view on the way is hidden or when the top is not a RootView.
    Rect rect = area.outset(overflow_);
    const View* v = this;
    for (; v; v = v->parent_) {
        if (v->hidden_) return;
        if (!v->parent_) break;
        rect = v->toParent().apply(rect);
    }
    r = const_cast<RootView*>(dynamic_cast<const RootView*>(v));
    if (r) r->invalidateRect(rect);
}

void View::drawTree(Canvas& canvas) {
    // The rest runs inside the Scope, which lasts until return. Culling tests the visual bounds
    // once the transform is applied, so an off-screen view also skips its children.
    if (hidden_ || opacity_ <= 0) return;
    Canvas::Scope scope(canvas);
    canvas.concat(toParent());
    if (!canvas.isVisible(visualBounds())) return;
    if (clipShape_) canvas.clipPath(*clipShape_);
    else if (clips_) canvas.clipRect(bounds());
    const bool group = opacity_ < 1;
    // Below full opacity, the subtree is drawn into a group as big as its extent and composited
    // with opacity_ at the end.
    if (group) canvas.beginGroup(subtreeExtent());
    {
        Canvas::GroupLimit limit(canvas, visualBounds());
        draw(canvas);
    }
    for (View* child : drawOrder()) child->drawTree(canvas);
    {
        Canvas::GroupLimit limit(canvas, visualBounds());
        drawOverlay(canvas);
    }
    if (group) canvas.endGroup(opacity_);
}

Rect View::subtreeExtent() {
    // A clip bounds the extent outright. Otherwise the extent is the union of this view's visual
    // bounds and each shown child's extent, mapped into this view's coordinates.
    if (clipShape_) return clipShape_->bounds();
    if (clips_) return bounds();
    Rect extent = visualBounds();
    for (View* child : drawOrder()) {
        if (child->hidden_ || child->opacity_ <= 0) continue;
        extent = extent.united(child->toParent().apply(child->subtreeExtent()));
    }
    return extent;
}

// --- Hit testing --------------------------------------------------------------------------------

bool View::containsPoint(Point local) const {
    if (hitShape_) return hitShape_->contains(local);
    return bounds().contains(local);
}

View* View::hitTest(Point local) {
    // Clip tests come before the children, so a point outside the clip can reach no child.
    if (hidden_ || hitTestMode_ == HitTestMode::none || opacity_ <= 0) return nullptr;
    if (clipShape_ && !clipShape_->contains(local)) return nullptr;
    if (clips_ && !bounds().contains(local)) return nullptr;
    const auto& order = drawOrder();
    // Children are tried front to back, the reverse of draw order, so the topmost one gets the
    // press; a child whose transform cannot be inverted is skipped.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto inv = (*it)->toParent().inverted();
        if (!inv) continue;
        if (View* hit = (*it)->hitTest(inv->apply(local))) return hit;
    }
    // passThrough lets only a child's hit through, never this view itself.
    if (hitTestMode_ == HitTestMode::passThrough) return nullptr;
    return containsPoint(local) ? this : nullptr;
}

// --- Focus and loop -----------------------------------------------------------------------------

bool View::isFocused() const {
    RootView* r = root();
    return r && r->focusedView() == this;
}

void View::focus() {
    // Does nothing when detached; the root decides what focusing means.
    if (RootView* r = root()) r->setFocusedView(this);
}

platform::RunLoop* View::runLoop() const {
    // Null while detached, which is why animateOpacity falls back to setting the value at once.
    RootView* r = root();
    return r ? r->runLoop() : nullptr;
}

} // namespace kep::ui
