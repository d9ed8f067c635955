#pragma once
// The editor's view as the plug-in shell holds it: it owns the editor holder, carries the root
// view of the sampler window, takes keyboard focus on a click (unless a text field inside it has
// it) and hands keys to the holder first. The holder starts once the view is attached to a window
// root, since the stores and timers need that window's run loop. It also makes the window's one
// file chooser, kept above the host's window, unless one is given.

#include <memory>

#include "ui/View.h"
#include "vst3/KepVst3EngineHooks.h"

namespace kep::platform {
class UserDefaults;
}
namespace kep::ui {
class FileChooser;
}

namespace kep::vst3 {

class KepVst3EditorHolder;

class KepVst3HostingView final : public ui::View {
public:
    KepVst3HostingView(const KepVst3EngineHooks& hooks, platform::UserDefaults* defaults = nullptr);
    ~KepVst3HostingView() override;

    KepVst3EditorHolder* holder() const { return holder_.get(); }
    // Ends the editor (once) and drops the holder; the view stays until its owner deletes it.
    void shutDown();

    // The root view of the sampler window, placed to fill this view.
    void setRootView(std::unique_ptr<ui::View> root);
    ui::View* rootView() const { return rootView_; }

    void onPointerWatch(const ui::PointerEvent& event, ui::PointerPhase phase) override;
    bool acceptsFocus() const override { return true; }
    void layout() override;

    // Gives this view keyboard focus unless a view inside it already has it.
    void claimFirstResponder();

protected:
    void attachedToRoot() override;

private:
    KepVst3EngineHooks hooks_;
    platform::UserDefaults* defaults_;
    std::shared_ptr<KepVst3EditorHolder> holder_;
    std::shared_ptr<ui::FileChooser> chooser_;
    ui::View* rootView_ = nullptr;
    bool shutDown_ = false;
};

} // namespace kep::vst3
