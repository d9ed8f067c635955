#include "KepSampleEditor/Dialogs/KepFileDialogHost.h"

#include "KepSampleEditor/Dialogs/KepDimmedBackdrop.h"
#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"

#include <algorithm>

namespace kep {

double KepFileDialogHost::keyboardOffset(double container, double dialog, double keyboard) {
  if (!(container > 0) || !(keyboard > 0)) return 0;
  const double centredTop = (container - dialog) / 2;
  const double roomBelowKeyboard = container - keyboard - 12;
  if (centredTop + dialog <= roomBelowKeyboard) return 0;
  const double top = std::max(std::min(roomBelowKeyboard - dialog, 0.1 * container), 12.0);
  return top - centredTop;
}

KepFileDialogHost::KepFileDialogHost(std::function<void()> onDismiss) {
  backdrop_ = emplace<KepDimmedBackdrop>(std::move(onDismiss));
  keyboardSubscription_ = keyboardHeight_.observe([this](double) { setNeedsLayout(); });
}

void KepFileDialogHost::setPanel(std::unique_ptr<ui::View> panel) {
  if (panel_) removeChild(panel_);
  panel_ = addChild(std::move(panel));
  setNeedsLayout();
}

void KepFileDialogHost::layout() {
  backdrop_->setFrame(bounds());
  if (!panel_) return;
  const double height = size().height;
  const double panelH = panelHeight(height);
  const double offset = keyboardOffset(height, panelH, keyboardHeight_());
  panel_->setFrame({(size().width - fileDialogStyle::kPanelWidth) / 2, (height - panelH) / 2 + offset,
                    fileDialogStyle::kPanelWidth, panelH});
}

}  // namespace kep
