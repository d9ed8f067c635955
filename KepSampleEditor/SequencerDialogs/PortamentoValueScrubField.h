#pragma once

#include "platform/Observable.h"
#include "ui/View.h"

#include <optional>
#include <string>

namespace kep {

class SequencerStore;

// The portamento on or off value of the active track, changed by dragging up or down
// (`pixelsPerUnit` points per unit, halves away from zero). A drag is one undo step labelled
// "Portamento CC value", opened at its first change of value; a drag that changes nothing records none.
class PortamentoValueScrubField : public ui::View {
public:
  PortamentoValueScrubField(SequencerStore& store, bool isOnValue, double pixelsPerUnit);

  // The value for a drag of dy points (down positive) from a start value.
  static int64_t draggedValue(int64_t start, double dy, double pixelsPerUnit);

  bool isOnValue() const { return isOnValue_; }
  std::optional<int64_t> dragStartValue() const { return dragStartValue_; }
  bool transactionActive() const { return transactionActive_; }
  int64_t currentValue() const;

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerDrag(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;
  void onPointerCancel() override;

private:
  void dragChanged(double dy);
  void dragEnded();

  SequencerStore& store_;
  bool isOnValue_;
  double pixelsPerUnit_;
  std::optional<int64_t> dragStartValue_;
  bool transactionActive_ = false;
  ui::Point pressPoint_;
  platform::Subscription subscription_;
};

}  // namespace kep
