/*
 * Holds the backdrop and panel of a dialog. Each layout stretches the backdrop over the host and
 * centres the panel at the style's fixed width. The panel is then shifted by
 * keyboardAwareDialogOffset for the current keyboard height. Subclasses supply the panel's height
 * through panelHeight and install the panel with setPanel.
 */
#include "KepSampleEditor/Dialogs/KepFileDialogHost.h"

#include "KepSampleEditor/Dialogs/KepDimmedBackdrop.h"
#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"
#include "KepSampleEditor/Window/DialogHost.h"

namespace kep {

KepFileDialogHost::KepFileDialogHost(std::function<void()> onDismiss, std::shared_ptr<KepKeyboardObserver> keyboard)
    : keyboard_(keyboard ? std::move(keyboard) : std::make_shared<KepKeyboardObserver>()) {
  backdrop_ = emplace<KepDimmedBackdrop>(std::move(onDismiss));
  // Every keyboard height change triggers a new layout, so the offset follows the keyboard.
  keyboardSubscription_ = keyboard_->height.observe([this](double) { setNeedsLayout(); });
}

void KepFileDialogHost::setPanel(std::unique_ptr<ui::View> panel) {
  // The old panel is removed first, so the host never holds two panels.
  if (panel_) removeChild(panel_);
  panel_ = addChild(std::move(panel));
  setNeedsLayout();
}

void KepFileDialogHost::layout() {
  backdrop_->setFrame(bounds());
  if (!panel_) return;
  const double height = size().height;
  const double panelH = panelHeight(height);
  const double offset = keyboardAwareDialogOffset(height, panelH, keyboard_->height());
  panel_->setFrame({(size().width - fileDialogStyle::kPanelWidth) / 2, (height - panelH) / 2 + offset,
                    fileDialogStyle::kPanelWidth, panelH});
}

}  // namespace kep
