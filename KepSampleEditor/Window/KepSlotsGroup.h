#pragma once

#include "platform/Observable.h"
#include "ui/View.h"

#include <array>
#include <set>
#include <vector>

namespace kep {

class SampleStore;
class KepLED;
class KepPad;
class KepMSButton;
class KepLayerView;
namespace ui {
class Label;
}

// The six slot columns in the middle of the sampler canvas. Each has a selection LED, the slot pad
// (select the slot, or paste a pending slot copy into it), a MIDI activity bar, a record LED, the
// record pad (hold to record into the slot) and the mute button; a drag across the mute buttons
// paints one mute state over every slot it touches. Every action is a store call. Its frame is the
// whole canvas; elements sit at canvas coordinates.
class KepSlotsGroup : public ui::View {
public:
  static constexpr int kColumns = 6;
  static constexpr double kFirstColumnX = 185.34;
  static constexpr double kColumnPitch = 39.985;
  static constexpr double kColumnWidth = 30.39;
  static constexpr double kRowSpan = 230.315;
  static constexpr double kRecPadDisabledOpacity = 0.38;

  explicit KepSlotsGroup(SampleStore& store);
  ~KepSlotsGroup() override;

  static double columnX(int i) { return kFirstColumnX + kColumnPitch * i; }
  // The column a pointer at `x` points from the left edge of the first column lies over, or -1
  // when it is outside the row (or not a number); a gap between buttons counts for the left one.
  static int muteColumnAt(double x);

  struct Column {
    KepLED* selectionLED = nullptr;
    KepPad* slotPad = nullptr;
    ui::Label* number = nullptr;
    KepLayerView* midiActivity = nullptr;
    KepLED* recordLED = nullptr;
    KepPad* recordPad = nullptr;
    KepMSButton* mute = nullptr;
  };
  const Column& column(int i) const { return columns_[i]; }

  // View state of the held gestures.
  bool mutePaintStarted() const { return mutePaintStarted_; }
  const std::set<int>& heldRecPads() const { return heldRecPads_; }

  // The gestures, as the pads' pointer handlers drive them.
  void recPadChanged(int slot);
  void recPadEnded(int slot);
  void muteDragChanged(int slot, double localX);
  void muteDragEnded();

protected:
  void environmentChanged() override { refresh(); }
  void detachedFromRoot() override;

private:
  void build();
  void refresh();

  SampleStore& store_;
  std::array<Column, kColumns> columns_{};
  bool mutePaintStarted_ = false;
  std::set<int> heldRecPads_;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
