#pragma once

#include "KepSampleEditor/SequencerDialogs/DeferredRefresh.h"
#include "platform/Observable.h"
#include "platform/RunLoop.h"
#include "ui/View.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kep {

class SequencerStore;
class SampleStore;
class PillButton;
class TopBarSwingKnob;
class ModalOption;
class ArmedTooltipModifier;
class TapButton;
class MidiLearnHotspot;
struct StepsDropdownRequest;

// The sequencer section's row of scene controls: "Resync", the swing knob, the eight scene cells,
// the scene launch resolution menu and the "Copy" and "Swap" arming buttons. A click on a cell
// selects the scene (or schedules its launch), completing an armed copy or swap first; a double
// click opens the scene editor. While copy or swap is armed the cells and the armed button blink.
class DrumsSceneRow : public ui::View {
public:
  static constexpr double kHeight = 41;
  static constexpr double kSpacing = 8;
  static constexpr double kResyncWidth = 104;
  static constexpr double kSwingWidth = 64;
  static constexpr double kResolutionWidth = 132;
  static constexpr double kArmButtonWidth = 88;
  static constexpr double kBlinkPeriod = 0.5;
  static constexpr double kDimOpacity = 0.45;

  // The row runs without a sampler store too (no MIDI-learn marks then).
  DrumsSceneRow(SequencerStore& store, SampleStore* sampleStore);
  ~DrumsSceneRow() override;

  // "1 bar", "1/4", "1/8", and "1/16" for every other code.
  static std::string resolutionLabel(int64_t code);
  // The dim phase of the blink at a time in seconds: floor(2 t) even.
  static bool blinkDimAt(double seconds);

  std::string resolutionAnchor;
  bool swingEditActive() const { return swingEditActive_; }
  bool blinkDim() const { return blinkDim_; }
  StepsDropdownRequest resolutionMenu() const;

  PillButton* resyncButton() const { return resync_; }
  TopBarSwingKnob* swingKnob() const { return swing_; }
  ModalOption* sceneCell(int index) const;
  ModalOption* copyButton() const { return copy_; }
  ModalOption* swapButton() const { return swap_; }
  ArmedTooltipModifier* copyTooltip() const { return copyTip_; }
  ArmedTooltipModifier* swapTooltip() const { return swapTip_; }
  TapButton* resolutionButton() const { return resolution_; }
  MidiLearnHotspot* learnHotspot(int index) const;

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

protected:
  void attachedToRoot() override;
  void detachedFromRoot() override;
  void environmentChanged() override { scheduleRefresh(); }

private:
  void scheduleRefresh();
  void refresh();
  void tapScene(int index);
  void tapCopy();
  void tapSwap();
  void swingChanged(int64_t value);
  void swingEnded();
  void updateBlink();

  SequencerStore& store_;
  SampleStore* sampleStore_;
  PillButton* resync_ = nullptr;
  TopBarSwingKnob* swing_ = nullptr;
  std::array<ModalOption*, 8> cells_{};
  std::array<MidiLearnHotspot*, 8> hotspots_{};
  TapButton* resolution_ = nullptr;
  ui::View* resolutionFace_ = nullptr;
  ModalOption* copy_ = nullptr;
  ModalOption* swap_ = nullptr;
  ArmedTooltipModifier* copyTip_ = nullptr;
  ArmedTooltipModifier* swapTip_ = nullptr;
  bool swingEditActive_ = false;
  bool blinkDim_ = false;
  DeferredRefresh refresher_{[this] { refresh(); }};
  platform::RunLoopHandle blinkTimer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
