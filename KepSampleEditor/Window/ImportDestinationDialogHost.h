#pragma once

#include "KepSampleEditor/Window/KepKeyboardObserver.h"
#include "platform/Observable.h"
#include "ui/View.h"

#include <memory>
#include <vector>

namespace kep {

class SampleStore;
class ImportDestinationDialog;

// The import destination dialog centred over a dimmed window and kept clear of an on-screen
// keyboard; a tap on the backdrop closes it without importing.
class ImportDestinationDialogHost : public ui::View {
public:
  static constexpr double kInitialDialogHeight = 260;

  ImportDestinationDialogHost(SampleStore& store, std::shared_ptr<KepKeyboardObserver> keyboard,
                              double dialogHeight = kInitialDialogHeight);

  ImportDestinationDialog* dialog() const { return dialog_; }
  double dialogHeight() const { return dialogHeight_; }

  void layout() override;
  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;
  bool onWheel(const ui::WheelEvent&) override { return true; }

private:
  SampleStore& store_;
  std::shared_ptr<KepKeyboardObserver> keyboard_;
  double dialogHeight_;
  ImportDestinationDialog* dialog_ = nullptr;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
