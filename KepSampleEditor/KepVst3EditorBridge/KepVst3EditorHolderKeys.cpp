// The editor's own keys: Escape closes what is open, Return confirms an alert, the arrow keys move
// the file dialogs' selection, and the clipboard shortcuts reach the text field being edited.

#include "KepSampleEditor/KepVst3EditorBridge/KepVst3EditorHolder.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3HostingView.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "ui/Keys.h"
#include "ui/RootView.h"
#include "ui/TextField.h"

namespace kep::vst3 {

void KepVst3EditorHolder::installKeyMonitor() {
    if (keyMonitorInstalled_) return;
    KepVst3HostingView* view = hostingView();
    ui::RootView* root = view ? view->root() : nullptr;
    if (root == nullptr) return;
    std::weak_ptr<KepVst3EditorHolder> weak = weak_from_this();
    localKeyMonitor_ = root->addKeyMonitor([weak](const ui::KeyEvent& event) {
        auto holder = weak.lock();
        // Keys read from the editor's window carry their hardware code; those the host hands over
        // through the plug-in view carry none.
        return holder && holder->handleKeyEvent(event, event.keycode != 0);
    });
    keyMonitorInstalled_ = true;
}

bool KepVst3EditorHolder::handleKeyEvent(const ui::KeyEvent& event, bool ownEvent) {
    if (isInvalidated()) return false;
    KepVst3HostingView* view = hostingView();
    if (view == nullptr || view->root() == nullptr) return false;
    if (event.modifiers.has(ui::kControl)) return handleCommandShortcut(event);
    switch (event.keysym) {
    case ui::Keys::Return:
    case ui::Keys::KP_Enter:
        return handleReturn();
    case ui::Keys::Escape:
        // Nothing open: the editor's own window still keeps its Escape, the host gets back its own.
        return handleEscape() || ownEvent;
    case ui::Keys::Down:
        return handleArrowKey(+1);
    case ui::Keys::Up:
        return handleArrowKey(-1);
    default:
        return false;
    }
}

bool KepVst3EditorHolder::handleCommandShortcut(const ui::KeyEvent& event) {
    if (!event.modifiers.exactly(ui::kControl)) return false;
    KepVst3HostingView* view = hostingView();
    ui::RootView* root = view ? view->root() : nullptr;
    if (root == nullptr) return false;
    auto* field = dynamic_cast<ui::TextField*>(root->focusedView());
    if (field == nullptr || !field->isDescendantOf(view)) return false;
    switch (event.keysym) {
    case ui::Keys::v:
    case ui::Keys::c:
    case ui::Keys::x:
    case ui::Keys::a:
        // The field's own editing commands; the host never sees the shortcut.
        field->onKeyDown(event);
        return true;
    default:
        return false;
    }
}

bool KepVst3EditorHolder::handleReturn() {
    if (auto request = store_->dialog()) {
        if (request->kind == DialogRequest::Kind::prompt) return false;
        store_->dialog.set(std::nullopt);
        if (request->onConfirm) request->onConfirm("");
        return true;
    }
    if (auto request = sequencerStore_->dialog()) {
        if (request->kind == StepsDialogRequest::Kind::prompt) return false;
        sequencerStore_->dialog.set(std::nullopt);
        if (request->onConfirm) request->onConfirm("");
        return true;
    }
    return false;
}

bool KepVst3EditorHolder::handleEscape() {
    SampleStore& s = *store_;
    SequencerStore& q = *sequencerStore_;
    if (s.dialog()) {
        s.dialog.set(std::nullopt);
    } else if (q.dialog()) {
        q.dialog.set(std::nullopt);
    } else if (s.dropdown() || s.dropdownSubmenu()) {
        s.dropdown.set(std::nullopt);
        s.dropdownSubmenu.set(std::nullopt);
    } else if (q.dropdown()) {
        q.dropdown.set(std::nullopt);
    } else if (s.isWaveformDialogPresented()) {
        s.stopWaveformAudition();
        s.isWaveformDialogPresented.set(false);
    } else if (s.isLoadDialogPresented()) {
        s.closeLoadDialog();
    } else if (s.isPresetDialogPresented()) {
        s.isPresetDialogPresented.set(false);
    } else if (s.isImportAllDestinationPresented()) {
        s.dismissImportAllDestination();
    } else if (s.isAboutPresented()) {
        s.isAboutPresented.set(false);
    } else if (s.isTipsPresented()) {
        s.isTipsPresented.set(false);
    } else if (q.drumsSettingsDialogPresented()) {
        q.drumsSettingsDialogPresented.set(false);
    } else if (q.drumsSceneEditorIndex()) {
        q.closeSceneEditor();
    } else if (q.activeModal()) {
        // Writing the modal runs the store's reaction to the one that closed.
        q.activeModal.set(std::nullopt);
    } else {
        return false;
    }
    return true;
}

bool KepVst3EditorHolder::handleArrowKey(int delta) {
    SampleStore& s = *store_;
    SequencerStore& q = *sequencerStore_;
    if (s.dialog() || q.dialog() || s.dropdown() || s.dropdownSubmenu() || q.dropdown()) return false;
    if (s.isLoadDialogPresented()) {
        if (s.isWaveformDialogPresented()) return false;
        return s.stepLoadDialogSelection(delta);
    }
    if (s.isPresetDialogPresented()) return s.stepPresetDialogSelection(delta);
    return false;
}

} // namespace kep::vst3
