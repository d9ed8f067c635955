#pragma once

#include "KepSampleEditor/Window/KepKeyboardObserver.h"
#include "platform/Observable.h"
#include "ui/View.h"

#include <memory>
#include <optional>

namespace kep {

// A dimmed backdrop over the window with one dialog centred on it and kept clear of an on-screen
// keyboard. It keeps pointer and wheel input from the views beneath it; a tap on the backdrop
// dismisses the dialog.
class BackdropDialogHost : public ui::View {
public:
  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;
  bool onWheel(const ui::WheelEvent&) override { return true; }

protected:
  // `dialogHeight` stands in for the dialog's height until the dialog has measured one.
  BackdropDialogHost(std::shared_ptr<KepKeyboardObserver> keyboard, double dialogHeight);

  // Centres `dialog` at `width` (none: its own) and the height it measures there.
  void placeDialog(ui::View& dialog, std::optional<double> width);
  virtual void dismissFromBackdrop() = 0;

private:
  std::shared_ptr<KepKeyboardObserver> keyboard_;
  double dialogHeight_;
  platform::Subscription keyboardSubscription_;
};

// The vertical offset that keeps a centred dialog of height `dialog` at least 12 points above an
// on-screen keyboard of height `keyboard` in a container of height `container` (negative: up).
double keyboardAwareDialogOffset(double container, double dialog, double keyboard);

}  // namespace kep
