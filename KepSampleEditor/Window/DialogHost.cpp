#include "KepSampleEditor/Window/DialogHost.h"

#include "KepSampleEditor/Window/StandardDialog.h"
#include "Shared/SampleStore/SampleStore.h"
#include "ui/Canvas.h"

#include <algorithm>

namespace kep {

double keyboardAwareDialogOffset(double container, double dialog, double keyboard) {
  if (container <= 0 || dialog <= 0 || keyboard <= 0) return 0;
  const double centredTop = (container - dialog) * 0.5;
  const double maxTop = container - keyboard - 12 - dialog;
  if (centredTop <= maxTop) return 0;
  const double tenth = 0.1 * container;
  const double top = tenth >= 12 ? std::max(std::min(maxTop, tenth), 12.0) : 12.0;
  return top - centredTop;
}

DialogHost::DialogHost(SampleStore& store, std::shared_ptr<KepKeyboardObserver> keyboard, double standardDialogHeight)
    : store_(store),
      keyboard_(keyboard ? std::move(keyboard) : std::make_shared<KepKeyboardObserver>()),
      standardDialogHeight_(standardDialogHeight) {
  setIdentifier("DialogHost");
  subscriptions_.push_back(store_.dialog.observe([this](const auto&) { refresh(); }));
  subscriptions_.push_back(keyboard_->height.observe([this](double) { setNeedsLayout(); }));
  refresh();
}

void DialogHost::refresh() {
  const auto& request = store_.dialog();
  const std::string id = request ? request->id : std::string();
  if (dialog_ && id == shownId_) return;
  if (dialog_) {
    dialog_->removeFromParent();
    dialog_ = nullptr;
  }
  shownId_ = id;
  if (request) dialog_ = static_cast<StandardDialog*>(addChild(std::make_unique<StandardDialog>(store_, *request)));
  setNeedsLayout();
  setNeedsDisplay();
}

void DialogHost::layout() {
  if (!dialog_) return;
  const ui::Rect b = bounds();
  const ui::Size size = dialog_->measure({StandardDialog::kWidth, std::nullopt});
  if (size.height > 0) standardDialogHeight_ = size.height;
  const double offset = keyboardAwareDialogOffset(b.height, standardDialogHeight_, keyboard_->height());
  dialog_->setFrame({b.midX() - size.width / 2, b.midY() - size.height / 2 + offset, size.width, size.height});
}

void DialogHost::draw(ui::Canvas& canvas) { canvas.fillRect(bounds(), ui::Color::black(0.55)); }

bool DialogHost::onPointerDown(const ui::PointerEvent&) { return true; }

void DialogHost::onPointerUp(const ui::PointerEvent& event) {
  if (containsPoint(event.position) && event.clickCount == 1) store_.dialog.set(std::nullopt);
}

}  // namespace kep
