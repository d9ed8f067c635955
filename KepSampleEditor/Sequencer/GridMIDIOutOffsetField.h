#pragma once

#include "platform/Observable.h"
#include "ui/View.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kep {

class SequencerStore;

// The active track's MIDI out offset in milliseconds: a vertical drag changes it (up raises it,
// `pixelsPerMs` points per millisecond, -200..200) as one undo step "MIDI out offset"; a double tap
// resets it to 0, also as one step.
class GridMIDIOutOffsetField : public ui::View {
public:
  static constexpr double kDoubleTapInterval = 0.35;
  static constexpr double kTapDistance = 8;
  static constexpr const char* kUndoLabel = "MIDI out offset";

  GridMIDIOutOffsetField(SequencerStore& store, std::optional<double> width, double pixelsPerMs);

  int64_t offset() const;
  static std::string text(int64_t offset);

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerDrag(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;
  void onPointerCancel() override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }

private:
  void dragChanged(double translationY);
  void dragEnded(ui::Point translation, double time);
  void openTransaction();

  SequencerStore& store_;
  std::optional<double> width_;
  double pixelsPerMs_;
  std::optional<int64_t> dragStartValue_;
  bool transactionActive_ = false;
  std::optional<double> lastTapEndTime_;
  bool pressed_ = false;
  ui::Point pressRoot_;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
