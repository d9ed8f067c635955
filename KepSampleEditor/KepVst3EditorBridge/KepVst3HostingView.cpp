/*
 * Builds the editor once the view reaches a window that has a run loop, and tears it down in a
 * fixed order. attachedToRoot makes a file chooser when the environment has none, then creates and
 * starts the holder. shutDown invalidates the holder, drops the root view, then the holder, then
 * any chooser this view made. A press anywhere in the view posts a focus claim that runs after the
 * press is handled.
 */
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3HostingView.h"

#include "KepSampleEditor/KepVst3EditorBridge/KepVst3EditorHolder.h"
#include "KepSampleEditor/Window/KepAppView.h"
#include "platform/RunLoop.h"
#include "ui/DesktopFileChooser.h"
#include "ui/RootView.h"
#include "ui/ViewHost.h"

namespace kep::vst3 {

KepVst3HostingView::KepVst3HostingView(const KepVst3EngineHooks& hooks, platform::UserDefaults* defaults)
    : hooks_(hooks), defaults_(defaults) {
    setWatchesPointer(true);
}

KepVst3HostingView::~KepVst3HostingView() { shutDown(); }

void KepVst3HostingView::shutDown() {
    // Makes the call idempotent, so the destructor's call after an explicit shutDown does nothing.
    if (shutDown_) return;
    shutDown_ = true;
    // Invalidated before anything is released, so a poll tick or closure that still runs sees the
    // editor as ended.
    if (holder_) holder_->invalidate();
    // The window's views go before the stores they show.
    setRootView(nullptr);
    holder_.reset();
    // Open choosers close with the editor, before the window's loop goes.
    if (chooser_) {
        clearEnvironment(KepFileChooserKey);
        chooser_.reset();
    }
}

void KepVst3HostingView::attachedToRoot() {
    // Returns when a holder already exists or after shutDown. Reattaching the view never builds a
    // second editor and never revives an ended one.
    if (holder_ || shutDown_) return;
    platform::RunLoop* loop = runLoop();
    if (loop == nullptr) return;
    if (!environment(KepFileChooserKey)) {
        // The chooser looks up its parent window each time it opens, through a weak view
        // reference. It gets 0 when the view, its window or the window's host is gone.
        chooser_ = std::make_shared<ui::DesktopFileChooser>(*loop, [weak = ui::ViewRef(this)]() -> uint32_t {
            const ui::View* view = weak.get();
            const ui::RootView* window = view != nullptr ? view->root() : nullptr;
            return window != nullptr && window->host() != nullptr ? window->host()->dialogParentWindow() : 0;
        });
        setEnvironment(KepFileChooserKey, chooser_);
    }
    holder_ = KepVst3EditorHolder::create(hooks_, *loop, defaults_);
    holder_->start(this);
}

void KepVst3HostingView::setRootView(std::unique_ptr<ui::View> root) {
    if (rootView_ != nullptr) removeChild(rootView_);
    rootView_ = root ? addChild(std::move(root)) : nullptr;
    setNeedsLayout();
}

void KepVst3HostingView::layout() {
    if (rootView_ != nullptr) rootView_->setFrame(bounds());
}

void KepVst3HostingView::onPointerWatch(const ui::PointerEvent&, ui::PointerPhase phase) {
    if (phase != ui::PointerPhase::down) return;
    platform::RunLoop* loop = runLoop();
    if (loop == nullptr) return;
    // After the press is handled, so a text field it focused keeps the focus.
    loop->post([weak = ui::ViewRef(this)] {
        if (auto* view = static_cast<KepVst3HostingView*>(weak.get())) view->claimFirstResponder();
    });
}

void KepVst3HostingView::claimFirstResponder() {
    ui::RootView* window = root();
    if (window == nullptr) return;
    ui::View* focused = window->focusedView();
    if (focused == nullptr || !focused->isDescendantOf(this)) window->setFocusedView(this);
}

} // namespace kep::vst3
