#include "KepSampleEditor/Window/AboutHost.h"

#include "KepSampleEditor/Window/AboutDialog.h"
#include "Shared/SampleStore/SampleStore.h"
#include "ui/Canvas.h"

namespace kep {

AboutHost::AboutHost(SampleStore& store) : store_(store) {
  setIdentifier("AboutHost");
  dialog_ = emplace<AboutDialog>(store);
}

void AboutHost::layout() {
  const ui::Size s = dialog_->measure({});
  const ui::Rect b = bounds();
  dialog_->setFrame({b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height});
}

void AboutHost::draw(ui::Canvas& canvas) { canvas.fillRect(bounds(), ui::Color::black(0.55)); }

bool AboutHost::onPointerDown(const ui::PointerEvent&) { return true; }

void AboutHost::onPointerUp(const ui::PointerEvent& event) {
  if (containsPoint(event.position) && event.clickCount == 1) store_.isAboutPresented.set(false);
}

}  // namespace kep
