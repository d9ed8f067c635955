#pragma once
// A node of the retained view tree: a frame in its parent's coordinates, an optional transform,
// children drawn in z-order, hidden and disabled states that hold for the whole subtree, clipping,
// hit testing, inherited environment values, layout and input handlers.

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Animation.h"
#include "ui/EnvironmentKey.h"
#include "ui/Events.h"
#include "ui/Geometry.h"
#include "ui/Layout.h"
#include "ui/Path.h"
#include "ui/Transform.h"

namespace kep::platform {
class RunLoop;
}

namespace kep::ui {

class Canvas;
class RootView;

// normal: the view and its children take pointer input; passThrough: only the children do;
// none: neither (the press goes to whatever lies beneath).
enum class HitTestMode { normal, passThrough, none };

// What a watching ancestor is told about a press in its subtree.
enum class PointerPhase { down, drag, up, cancel };

class View;

// A reference that turns null when its view is destroyed.
class ViewRef {
public:
    ViewRef() = default;
    explicit ViewRef(const View* view);
    View* get() const;
    explicit operator bool() const { return get() != nullptr; }

private:
    std::weak_ptr<View*> token_;
};

class View {
public:
    View();
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // --- Tree ---------------------------------------------------------------------------------
    View* addChild(std::unique_ptr<View> child);
    View* insertChild(size_t index, std::unique_ptr<View> child);
    template <class T, class... Args>
    T* emplace(Args&&... args) {
        return static_cast<T*>(addChild(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    template <class T>
    T* add(std::unique_ptr<T> child) {
        return static_cast<T*>(addChild(std::move(child)));
    }
    // Detaches a child (ending its input first) and hands it back.
    std::unique_ptr<View> removeChild(View* child);
    // Detaches this view and deletes it once the current event or drawing pass is over, so a view
    // may remove itself from inside its own handlers.
    void removeFromParent();
    void removeAllChildren();

    View* parent() const { return parent_; }
    const std::vector<std::unique_ptr<View>>& children() const { return children_; }
    RootView* root() const;
    bool isDescendantOf(const View* ancestor) const;  // true for the view itself

    void setIdentifier(std::string id) { identifier_ = std::move(id); }
    const std::string& identifier() const { return identifier_; }
    View* findDescendant(std::string_view id);

    // --- Geometry -----------------------------------------------------------------------------
    const Rect& frame() const { return frame_; }
    void setFrame(const Rect& frame);
    Rect bounds() const { return {0, 0, frame_.width, frame_.height}; }
    Size size() const { return frame_.size(); }

    // A transform of the view's content about an anchor given in fractions of its size
    // ({0.5, 0.5} is the centre). Drawing and hit testing both follow it.
    void setTransform(const Transform& transform, Point unitAnchor = {0.5, 0.5});
    const Transform& transform() const { return transform_; }
    void setScaleEffect(double sx, double sy, Point unitAnchor = {0.5, 0.5}) {
        setTransform(Transform::scale(sx, sy), unitAnchor);
    }
    // Maps the view's coordinates into its parent's.
    Transform toParent() const;
    Transform toRoot() const;
    Point convertToRoot(Point p) const { return toRoot().apply(p); }
    std::optional<Point> convertFromRoot(Point p) const;
    Rect convertRectToRoot(const Rect& r) const { return toRoot().apply(r); }
    // The view's bounds in another view's coordinates (null: the root's). Valid after layout;
    // menus and dialogs open at the rectangle of the row that opened them.
    Rect frameIn(const View* other = nullptr) const;

    // How far drawing (shadows, glows) reaches beyond the bounds, for redraw and culling.
    void setVisualOverflow(const Insets& overflow);
    const Insets& visualOverflow() const { return overflow_; }

    // --- State ----------------------------------------------------------------------------------
    void setHidden(bool hidden);
    bool isHidden() const { return hidden_; }
    // Attached to a root, and neither this view nor an ancestor is hidden.
    bool isShown() const;
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isEffectivelyEnabled() const;
    void setOpacity(double opacity);
    double opacity() const { return opacity_; }
    // Fades the opacity over the duration on the root's run loop.
    void animateOpacity(double target, double duration, Curve curve = Curve::easeOut);
    void setClipsToBounds(bool clips);
    bool clipsToBounds() const { return clips_; }
    // A clip shape in the view's coordinates (implies clipping).
    void setClipShape(std::optional<Path> shape);
    void setHitTestMode(HitTestMode mode) { hitTestMode_ = mode; }
    HitTestMode hitTestMode() const { return hitTestMode_; }
    // The area that takes pointer input, in the view's coordinates (default: the bounds).
    void setHitShape(std::optional<Path> shape) { hitShape_ = std::move(shape); }
    void setZIndex(int z);
    int zIndex() const { return zIndex_; }

    // --- Environment --------------------------------------------------------------------------
    template <class T>
    void setEnvironment(const EnvironmentKey<T>& key, T value) {
        environment_[&key] = std::move(value);
        environmentDidChange();
    }
    template <class T>
    void clearEnvironment(const EnvironmentKey<T>& key) {
        if (environment_.erase(&key)) environmentDidChange();
    }
    template <class T>
    const T& environment(const EnvironmentKey<T>& key) const {
        for (const View* v = this; v; v = v->parent_) {
            auto it = v->environment_.find(&key);
            if (it != v->environment_.end()) return *std::any_cast<T>(&it->second);
        }
        return key.defaultValue();
    }

    // --- Layout -------------------------------------------------------------------------------
    void setFrameSpec(const FrameSpec& spec);
    const FrameSpec& frameSpec() const { return spec_; }
    void setFixedSize(Size s);
    void setFixedWidth(std::optional<double> w);
    void setFixedHeight(std::optional<double> h);
    void setMinSize(Size s);
    void setMaxSize(Size s);
    // The size this view takes when offered `proposal`, its frame spec applied.
    Size measure(const ProposedSize& proposal);
    void setNeedsLayout();
    void layoutIfNeeded();

    // --- Drawing ------------------------------------------------------------------------------
    void setNeedsDisplay();
    void setNeedsDisplay(const Rect& area);
    // Draws this view and its subtree, as the root does; the canvas is in the parent's coordinates.
    void drawTree(Canvas& canvas);

    // --- Focus --------------------------------------------------------------------------------
    bool isFocused() const;
    void focus();

    platform::RunLoop* runLoop() const;

    // --- Overridables -------------------------------------------------------------------------
    // The size for a proposal, before the frame spec. Default: the proposal, or 0 when absent.
    virtual Size sizeThatFits(const ProposedSize& proposal);
    // Places the children in the bounds. Default: leaves them where they are.
    virtual void layout() {}
    // Content below the children, then content above them; both in the view's coordinates.
    virtual void draw(Canvas&) {}
    virtual void drawOverlay(Canvas&) {}
    virtual bool containsPoint(Point local) const;

    // A press whose handler answers true captures the pointer: this view then receives every
    // drag and the release, wherever the pointer goes, or exactly one cancel instead of the
    // release when the press ends otherwise (view removed, hidden or disabled, window gone).
    virtual bool onPointerDown(const PointerEvent&) { return false; }
    virtual void onPointerDrag(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerCancel() {}
    // Hover, for the view under the pointer and its ancestors.
    virtual void onPointerEnter() {}
    virtual void onPointerExit() {}
    virtual void onPointerMove(const PointerEvent&) {}
    // A watching view is told of every press in its subtree without taking it from the child.
    void setWatchesPointer(bool watches) { watchesPointer_ = watches; }
    bool watchesPointer() const { return watchesPointer_; }
    virtual void onPointerWatch(const PointerEvent&, PointerPhase) {}
    // Wheel and keys bubble from the target towards the root until a handler answers true.
    virtual bool onWheel(const WheelEvent&) { return false; }
    virtual bool onKeyDown(const KeyEvent&) { return false; }
    virtual bool onKeyUp(const KeyEvent&) { return false; }
    virtual bool acceptsFocus() const { return false; }
    virtual void onFocusChanged(bool /*focused*/) {}

    // Hit testing: the deepest view under a point in this view's coordinates.
    View* hitTest(Point local);

protected:
    virtual void attachedToRoot() {}
    virtual void detachedFromRoot() {}
    virtual void environmentChanged() {}
    // Called after the frame's size changed (layout is already scheduled).
    virtual void sizeChanged() {}

private:
    friend class RootView;
    friend class ViewRef;
    void environmentDidChange();
    void notifyAttached(bool attached);
    void markAncestorsForLayoutTraversal();
    const std::vector<View*>& drawOrder();
    Rect visualBounds() const { return bounds().outset(overflow_); }
    // Where this view and its subtree draw, in its own coordinates.
    Rect subtreeExtent();

    std::shared_ptr<View*> token_;
    View* parent_ = nullptr;
    std::vector<std::unique_ptr<View>> children_;
    std::vector<View*> drawOrder_;
    bool drawOrderValid_ = false;
    std::string identifier_;

    Rect frame_;
    Transform transform_;
    Point unitAnchor_{0.5, 0.5};
    Insets overflow_;
    bool hidden_ = false;
    bool enabled_ = true;
    double opacity_ = 1;
    bool clips_ = false;
    std::optional<Path> clipShape_;
    HitTestMode hitTestMode_ = HitTestMode::normal;
    std::optional<Path> hitShape_;
    int zIndex_ = 0;
    bool watchesPointer_ = false;
    std::map<const void*, std::any> environment_;
    std::unique_ptr<Animation> opacityAnimation_;

    FrameSpec spec_;
    bool needsLayout_ = true;
    bool childNeedsLayout_ = true;
    struct Measured {
        ProposedSize proposal;
        Size size;
    };
    std::vector<Measured> measureCache_;
};

} // namespace kep::ui
