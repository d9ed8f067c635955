#include "KepSampleEditor/Window/ImportDestinationDialogHost.h"

#include "KepSampleEditor/Window/DialogHost.h"
#include "KepSampleEditor/Window/ImportDestinationDialog.h"
#include "Shared/SampleStore/SampleStore.h"
#include "ui/Canvas.h"

namespace kep {

ImportDestinationDialogHost::ImportDestinationDialogHost(SampleStore& store,
                                                         std::shared_ptr<KepKeyboardObserver> keyboard,
                                                         double dialogHeight)
    : store_(store),
      keyboard_(keyboard ? std::move(keyboard) : std::make_shared<KepKeyboardObserver>()),
      dialogHeight_(dialogHeight) {
  setIdentifier("ImportDestinationDialogHost");
  dialog_ = emplace<ImportDestinationDialog>(store_);
  subscriptions_.push_back(keyboard_->height.observe([this](double) { setNeedsLayout(); }));
}

void ImportDestinationDialogHost::layout() {
  const ui::Rect b = bounds();
  const ui::Size size = dialog_->measure({ImportDestinationDialog::kWidth, std::nullopt});
  if (size.height > 0) dialogHeight_ = size.height;
  const double offset = keyboardAwareDialogOffset(b.height, dialogHeight_, keyboard_->height());
  dialog_->setFrame({b.midX() - size.width / 2, b.midY() - size.height / 2 + offset, size.width, size.height});
}

void ImportDestinationDialogHost::draw(ui::Canvas& canvas) { canvas.fillRect(bounds(), ui::Color::black(0.55)); }

bool ImportDestinationDialogHost::onPointerDown(const ui::PointerEvent&) { return true; }

void ImportDestinationDialogHost::onPointerUp(const ui::PointerEvent& event) {
  if (containsPoint(event.position) && event.clickCount == 1) store_.dismissImportAllDestination();
}

}  // namespace kep
