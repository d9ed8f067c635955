#pragma once

#include "KepSampleEditor/SequencerDialogs/DeferredRefresh.h"
#include "platform/Observable.h"
#include "ui/Color.h"
#include "ui/View.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kep {

class SequencerStore;
class ModalPanel;
class StepsModalHeader;
class ModalOption;
class TapCaptureView;

// The 303 pattern generator: a one-octave keyboard that enters a pitch per step (with octave,
// accent and slide), a time page that enters gate, hold or rest per step, two velocity fields and
// the step cursor. Every edit goes to the store's generator state, which rewrites the active
// track's selected pattern; the store keeps one undo step for the whole visit of the dialog.
class PatternGenerator303Modal : public ui::View {
public:
  struct WhiteKey {
    const char* label;
    int value;
  };

  // The view state, fresh each time the dialog is built.
  std::optional<int> pressedPitchClass;
  std::optional<int> pressedTimeState;
  bool isNavigationStepStateVisible = false;
  bool isPitchEntryPressing = false;
  bool isTimeEntryPressing = false;
  std::optional<int64_t> noAccentVelocityDragStartValue;
  std::optional<int64_t> accentVelocityDragStartValue;

  static constexpr std::array<WhiteKey, 8> whiteKeyPitchClasses{
      {{"C", 0}, {"D", 2}, {"E", 4}, {"F", 5}, {"G", 7}, {"A", 9}, {"B", 11}, {"C", 12}}};
  // Entry k is the black key between white keys k and k + 1.
  static constexpr std::array<std::optional<int>, 8> blackKeyPitchClasses{1, 3, std::nullopt, 6, 8, 10,
                                                                          std::nullopt, std::nullopt};
  static constexpr std::array<const char*, 12> semitones{"C", "C#", "D", "D#", "E", "F",
                                                        "F#", "G", "G#", "A", "A#", "B"};

  static constexpr double debugLabelWidth = 46;
  static constexpr double debugCellWidth = 28;
  static constexpr double layoutSpacing = 16;
  static constexpr double keySpacing = 10;
  static constexpr double topControlsHeight = 36;
  static constexpr double keyHeight = 104;
  static constexpr double keyboardAreaPadding = 10;
  static constexpr double keyboardToControlsSpacing = 22;
  static constexpr double rightPaneWidth = 284;
  static constexpr double navigationPaneWidth = 96;
  static constexpr double modeButtonWidth = 140;
  static constexpr double navigationControlHeight = 46;
  static constexpr double velocityDragPixelsPerUnit = 6;
  static constexpr double attributeLabelHeight = 14;
  static constexpr double attributeLabelSpacing = 8;

  // (rightPaneWidth - 3 keySpacing) / 4, twice that plus a key gap, and the height of a column.
  static constexpr double attributeCellWidth = (rightPaneWidth - 3 * keySpacing) / 4;
  static constexpr double wideControlWidth = 2 * attributeCellWidth + keySpacing;
  static constexpr double columnHeight = 2 * keySpacing + 2 * navigationControlHeight + keyHeight;

  explicit PatternGenerator303Modal(SequencerStore& store);
  ~PatternGenerator303Modal() override;

  // The panel's width for the width the modal layer offers.
  static double panelWidth(double viewportWidth);
  // A velocity for a drag: the start value moved by one unit per 6 points up, halves away from zero.
  static int64_t draggedVelocity(int64_t start, double dy);

  // Derived values of the current state.
  bool isAnyEntryActive() const;
  std::optional<int> displayedPitchClass() const;
  bool isTimeStateHighlighted(int state) const;
  // The step count n (the gate lane's last step within 1..16).
  int64_t stepCount() const;

  ModalPanel* panel() const { return panel_; }
  StepsModalHeader* header() const { return header_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

protected:
  void environmentChanged() override;

private:
  class Body;
  friend class Body;
  void refresh();
  void scheduleRefresh();
  void stopAudition();
  void resetPressState();

  SequencerStore& store_;
  ModalPanel* panel_ = nullptr;
  StepsModalHeader* header_ = nullptr;
  Body* body_ = nullptr;
  DeferredRefresh refresher_{[this] { refresh(); }};
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
