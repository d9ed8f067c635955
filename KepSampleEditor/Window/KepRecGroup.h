#pragma once

#include "platform/Observable.h"
#include "ui/View.h"

#include <array>
#include <string>
#include <vector>

namespace kep {

class SampleStore;
class KepButton;
class KepKnob;
class KepKnobTheme;

// The recording panel at the left of the sampler canvas: the input meter (or, for the external
// input of an instrument insert, a notice that recording is impossible there), the record-input
// mode chip and the INPUT and MONITOR knobs. It holds no state: it shows the store and every
// action is a store call. Its frame is the whole canvas; elements sit at canvas coordinates.
class KepRecGroup : public ui::View {
public:
  static constexpr int kSegmentCount = 7;
  static constexpr double kDimmedOpacity = 0.45;

  explicit KepRecGroup(SampleStore& store);
  ~KepRecGroup() override;

  // Value texts of the knobs: "-inf dB" at 0, else "%+.1f dB" / "%.1f dB".
  static std::string recInputGainLabel(int64_t value);
  static std::string recMonitorLevelLabel(int64_t value);
  // The chip's text for a record-input mode.
  static std::string chipText(int64_t mode);
  // The mode after a click on the chip: 0 -> 1 -> 2 -> 0; anything else -> 1.
  static int nextMode(int64_t mode);
  // Whether meter segment `index` lights for a level (single-precision, NaN lights nothing).
  static bool segmentLit(int index, float meterDb, bool inputEnabled);
  static float segmentThreshold(int index);

  // What the group shows now (tests read these as a person reads the panel).
  bool showsInstrumentNotice() const;
  std::array<bool, kSegmentCount> litSegments() const;
  std::string shownChipText() const;
  KepButton* chip() const { return chip_; }
  KepKnob* inputKnob() const { return input_; }
  KepKnob* monitorKnob() const { return monitor_; }
  ui::View* notice() const { return notice_; }
  std::string noticeText() const;

  void draw(ui::Canvas& canvas) override;

protected:
  void environmentChanged() override { refresh(); }

private:
  void build();
  void refresh();
  void drawMeter(ui::Canvas& canvas, const KepKnobTheme& theme, double grid) const;

  SampleStore& store_;
  KepButton* chip_ = nullptr;
  KepKnob* input_ = nullptr;
  KepKnob* monitor_ = nullptr;
  ui::View* notice_ = nullptr;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
