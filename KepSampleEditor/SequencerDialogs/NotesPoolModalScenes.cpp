// The note pool dialog's row of scene chords: recalling, copying, swapping and clearing scenes in
// Scene input, storing the MIDI input's chord and latching it in MIDI-in input, the launch
// resolution menu, and the audition of a scene's chord while its cell is held.

#include "KepSampleEditor/Sequencer/ArmedTooltipModifier.h"
#include "KepSampleEditor/Sequencer/ModalOption.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/SequencerDialogs/LaunchResolutionLabel.h"
#include "KepSampleEditor/SequencerDialogs/NotesPoolModal.h"
#include "KepSampleEditor/SequencerDialogs/SceneLaunchResolutionMenu.h"
#include "KepSampleEditor/SequencerDialogs/SequencerDialogPalette.h"
#include "KepSampleEditor/SequencerDialogs/TogglePill.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "ui/ScrollView.h"

#include <algorithm>

namespace kep {

namespace {

// Options keep their natural height in rows that offer more.
std::unique_ptr<ModalOption> makeOption(const ModalOption::Config& config, std::optional<double> width) {
  // The height is always the natural one; the width is the given one or else the natural width.
  auto option = std::make_unique<ModalOption>(config);
  const ui::Size natural = option->measure({});
  option->setFixedSize({width.value_or(natural.width), natural.height});
  return option;
}

// Opacity of armed buttons and scene cells during the dim half of the blink.
constexpr double kBlinkOpacity = 0.45;
constexpr double kTooltipOffset = 35;
const char* const kTooltip = "Select the target scene";

// Scenes are shown 1-based: index 0 is labelled "Scene 1".
std::string sceneLabel(int64_t n) { return "Scene " + std::to_string(n + 1); }

}  // namespace

// MIDI-in input shows eight natural-width cells in a horizontal scroller, then Latch and Store;
// Scene input fits eight cells, the 2-column launch resolution, Copy, Swap and Clear into 13
// columns.
std::unique_ptr<ui::View> NotesPoolModal::makeSceneRow(const NotesPoolGrid& g) {
  const bool blink = blinkPhase();
  if (isMIDIIn()) {
    auto row = std::make_unique<ui::StackView>(ui::Axis::horizontal, 0, ui::StackAlignment::center);
    auto cells = std::make_unique<ui::StackView>(ui::Axis::horizontal, 8, ui::StackAlignment::center);
    for (int64_t n = 0; n < 8; ++n) cells->addChild(makeMIDIInSceneCell(n));
    auto strip = std::make_unique<ui::ScrollView>(ui::Axis::horizontal);
    strip->setIndicatorColor(ui::Color::clear());
    strip->setContent(std::move(cells));
    // An unbounded maximum lets the scroller take whatever width the controls leave.
    strip->setMaxSize({ui::kInfinity, ui::kInfinity});
    row->addChild(std::move(strip));

    auto controls = std::make_unique<ui::StackView>(ui::Axis::horizontal, NotesPoolGrid::kSpacing, ui::StackAlignment::center);
    const bool latched = store_.notesPoolMIDILatchEnabled();
    auto latch = std::make_unique<TapButton>(std::make_unique<TogglePill>("Latch", latched, SequencerDialogPalette::red()));
    latch->setAllowSecondaryTouches(true);
    latch->setAction([this] { latchAction(); });
    latch->setIdentifier("latch");
    // 2 cells plus one gap is the width of two grid columns.
    latch->setFixedWidth(2 * g.cell + NotesPoolGrid::kSpacing);
    controls->addChild(std::move(latch));
    // Store shares the copy arm: it shows and blinks with sceneCopyToActive.
    const bool armed = store_.sceneCopyToActive();
    controls->addChild(makeArmButton("Store", armed, armed && blink, g.cell, [this] { storeAction(); }));
    row->addChild(std::move(controls));
    row->setFixedWidth(g.width);
    return row;
  }

  auto row = std::make_unique<ui::StackView>(ui::Axis::horizontal, NotesPoolGrid::kSpacing, ui::StackAlignment::center);
  row->setMainAlignment(ui::StackAlignment::start);
  row->setFixedWidth(g.width);
  for (int64_t n = 0; n < 8; ++n) row->addChild(makeSceneCell(n, g));
  row->addChild(makeLaunchResolutionButton(g));
  const bool copy = store_.sceneCopyToActive();
  const bool swap = store_.sceneSwapWithActive();
  row->addChild(makeArmButton("Copy", copy, copy && blink, g.cell, [this] { copyAction(); }));
  row->addChild(makeArmButton("Swap", swap, swap && blink, g.cell, [this] { swapAction(); }));
  ModalOption::Config clear;
  clear.label = "Clear";
  clear.leadingSystemImageSize = 11;
  clear.pressHighlight = true;
  clear.allowSecondaryTouches = true;
  clear.action = [this] { clearAction(); };
  auto clearOption = makeOption(clear, g.cell);
  row->addChild(std::move(clearOption));
  return row;
}

std::unique_ptr<ui::View> NotesPoolModal::makeSceneCell(int64_t n, const NotesPoolGrid& g) {
  const Preset& doc = store_.preset();
  ModalOption::Config c;
  c.label = sceneLabel(n);
  c.leadingSystemImageSize = 11;
  // The progress shown is the pending launch's progress, only on the pending cell and only at a
  // coarse launch resolution.
  c.active = n == store_.activeSceneIndex();
  const auto& pending = store_.pendingSceneSelectionIndex;
  if (pending && *pending == n && store_.isCoarseSceneLaunchResolution()) {
    c.progress = store_.pendingSceneSelectionProgressValue();
  }
  c.presenceIndicatorColor = doc.sceneHasActiveSteps(n) ? SequencerDialogPalette::presence() : ui::Color::clear();
  c.allowSecondaryTouches = true;
  // Pressing a cell starts the scene's audition and releasing ends it, apart from the tap action.
  c.onPressStart = [this, n] { beginSceneAudition(n); };
  c.onPressEnd = [this] { endSceneAudition(); };
  c.action = [this, n] { sceneTap(n); };
  auto cell = makeOption(c, g.cell);
  // While copy or swap is armed, every scene cell dims on the blink phase together with the armed
  // button.
  if (blinkPhase()) cell->setOpacity(kBlinkOpacity);
  return cell;
}

std::unique_ptr<ui::View> NotesPoolModal::makeMIDIInSceneCell(int64_t n) {
  ModalOption::Config c;
  c.label = sceneLabel(n);
  c.leadingSystemImageSize = 11;
  c.pressHighlight = true;
  c.presenceIndicatorColor =
      store_.preset().sceneHasActiveSteps(n) ? SequencerDialogPalette::presence() : ui::Color::clear();
  c.allowSecondaryTouches = true;
  c.onPressStart = [this, n] { beginSceneAudition(n); };
  c.onPressEnd = [this] { endSceneAudition(); };
  c.action = [this, n] { midiInSceneTap(n); };
  auto cell = makeOption(c, std::nullopt);
  if (blinkPhase()) cell->setOpacity(kBlinkOpacity);
  return cell;
}

std::unique_ptr<ui::View> NotesPoolModal::makeArmButton(const std::string& label, bool armed, bool blinks, double width,
                                                       std::function<void()> action) {
  ModalOption::Config c;
  c.label = label;
  c.leadingSystemImageSize = 11;
  // An armed button is shown active in red, and its tooltip is set up with the armed state.
  c.active = armed;
  c.activeColor = SequencerDialogPalette::red();
  c.pressHighlight = true;
  c.allowSecondaryTouches = true;
  c.action = std::move(action);
  auto option = makeOption(c, width);
  option->setOpacity(blinks ? kBlinkOpacity : 1.0);
  auto tooltip = std::make_unique<ArmedTooltipModifier>(std::move(option), kTooltip, armed, kTooltipOffset);
  // The label doubles as the wrapper's identifier.
  tooltip->setIdentifier(label);
  return tooltip;
}

std::unique_ptr<ui::View> NotesPoolModal::makeLaunchResolutionButton(const NotesPoolGrid& g) {
  const double w = g.span(NotesPoolGrid::kResolutionSpan);
  // inset is 6 but no more than half of w - 1: for w = 60, half is 29.5 and the label is 48 wide;
  // for w = 9, half is 4, inset 4 and the label 1 point.
  const double half = (w - 1) / 2;
  const double inset = half < 0 || NotesPoolGrid::kResolutionInset < 0 ? 0 : std::min(NotesPoolGrid::kResolutionInset, half);
  const double labelWidth = std::max(w - 2 * inset, 1.0);
  auto button = std::make_unique<TapButton>(std::make_unique<LaunchResolutionLabel>(
      SceneLaunchResolutionMenu::label(store_.preset().sceneLaunchResolution), ui::Size{labelWidth, 30}));
  button->setAllowSecondaryTouches(true);
  button->setAction([this] { openLaunchResolutionMenu(); });
  // Framed to the span with the label centred; the whole frame is the menu's anchor.
  auto frame = std::make_unique<ui::StackView>(ui::Axis::horizontal, 0, ui::StackAlignment::center);
  frame->setMainAlignment(ui::StackAlignment::center);
  frame->setFixedWidth(w);
  frame->setIdentifier(sceneLaunchResolutionAnchor_);
  frame->addChild(std::move(button));
  return frame;
}

// ------------------------------------------------------------------------------------ actions

void NotesPoolModal::sceneTap(int64_t n) {
  // Copy or swap is carried out and disarmed before the scene is selected or scheduled, and the
  // pool before all this is kept for the scroll request.
  const int64_t previous = store_.activeSceneIndex();
  std::vector<int64_t> old = store_.preset().notesPool;
  if (store_.sceneCopyToActive()) {
    store_.pasteChordToScene(n);
    store_.sceneCopyToActive.set(false);
    store_.restartSceneArmTimeout();
  } else if (store_.sceneSwapWithActive()) {
    store_.swapChordScenes(n);
    store_.sceneSwapWithActive.set(false);
    store_.restartSceneArmTimeout();
  }
  store_.selectSceneOrScheduleLaunch(n);
  // Re-tapping the current scene with no change to the pool issues no scroll request.
  if (n == previous && store_.preset().notesPool == old) return;
  issueScrollRequest(std::move(old), store_.preset().notesPool);
}

void NotesPoolModal::midiInSceneTap(int64_t n) {
  // With Store armed, the tap stores the chord into scene n and disarms, without selecting a
  // chord.
  if (store_.sceneCopyToActive()) {
    store_.storeChordToScene(n);
    store_.sceneCopyToActive.set(false);
    store_.restartSceneArmTimeout();
    return;
  }
  std::vector<int64_t> old = store_.preset().notesPool;
  store_.selectChord(n);
  if (store_.preset().notesPool != old) issueScrollRequest(std::move(old), store_.preset().notesPool);
}

void NotesPoolModal::copyAction() { store_.toggleSceneCopyArm(); }

void NotesPoolModal::swapAction() { store_.toggleSceneSwapArm(); }

void NotesPoolModal::storeAction() {
  // Store flips the copy arm directly and restarts the arm timeout.
  store_.sceneCopyToActive.set(!store_.sceneCopyToActive());
  store_.restartSceneArmTimeout();
}

void NotesPoolModal::latchAction() { store_.setNotesPoolMIDILatchEnabled(!store_.notesPoolMIDILatchEnabled()); }

void NotesPoolModal::clearAction() { store_.clearActiveSceneChord(); }

void NotesPoolModal::openLaunchResolutionMenu() {
  const double w = grid().span(NotesPoolGrid::kResolutionSpan);
  // The menu is the span less both insets, but never narrower than 98 points.
  SceneLaunchResolutionMenu::open(store_, sceneLaunchResolutionAnchor_, std::max(w - 2 * NotesPoolGrid::kResolutionInset, 98.0));
}

// The switch state is passed along with the scene index.
void NotesPoolModal::beginSceneAudition(int64_t n) { sceneAudition_.begin(n, auditionEnabled_); }

void NotesPoolModal::endSceneAudition() { sceneAudition_.end(); }

}  // namespace kep
