// The note pool dialog's scene pattern change: for the active scene, the pattern each track
// switches to (or none), and the "Auto resync" switch.

#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/SequencerDialogs/NotesPoolModal.h"
#include "KepSampleEditor/SequencerDialogs/ScenePatternButtonLabel.h"
#include "KepSampleEditor/SequencerDialogs/SequencerDialogPalette.h"
#include "KepSampleEditor/SequencerDialogs/TogglePill.h"
#include "KepSampleEditor/Theme/KepColor.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "ui/Label.h"

namespace kep {

namespace {

// An empty, untouchable view 1 point tall that takes up the given width; a negative width becomes
// 0.
std::unique_ptr<ui::View> spanFiller(double width) {
  auto v = std::make_unique<ui::View>();
  v->setFixedSize({std::max(0.0, width), 1});
  v->setHitTestMode(ui::HitTestMode::none);
  return v;
}

// Every row of the section is a horizontal stack at the grid's width and spacing, packed from the
// leading edge, so spans line up across rows.
std::unique_ptr<ui::StackView> gridRow(const NotesPoolGrid& g) {
  auto row = std::make_unique<ui::StackView>(ui::Axis::horizontal, NotesPoolGrid::kSpacing, ui::StackAlignment::center);
  row->setMainAlignment(ui::StackAlignment::start);
  row->setFixedWidth(g.width);
  return row;
}

}  // namespace

// The header row spans the title's 3 columns, a gap, the 2-column switch and the gap after it; a
// 16-point spacer follows, then one row per track.
std::unique_ptr<ui::View> NotesPoolModal::makeScenePatternSection(const NotesPoolGrid& g) {
  auto outer = std::make_unique<ui::StackView>(ui::Axis::vertical, 0, ui::StackAlignment::start);
  outer->setPadding({2, 0, 0, 0});
  outer->setIdentifier("scene-pattern-change");

  auto header = gridRow(g);
  auto title = std::make_unique<ui::Label>(
      "Scene pattern change", ui::TextStyle{ui::Font::system(13, ui::FontWeight::semibold), SequencerDialogPalette::mutedText()});
  title->setAlignment(ui::Alignment::leading());
  title->setFixedWidth(g.span(NotesPoolGrid::kPatternHeaderSpan));
  header->addChild(std::move(title));
  header->addChild(spanFiller(g.span(NotesPoolGrid::gapBeforeSwitch())));
  const bool resync = store_.preset().resyncOnNewScene;
  auto toggle = std::make_unique<TapButton>(std::make_unique<TogglePill>("Auto resync", resync, environment(KepAccentKey)));
  toggle->setAllowSecondaryTouches(true);
  toggle->setAction([this] { autoResyncTap(); });
  toggle->setIdentifier("auto-resync");
  toggle->setFixedWidth(g.span(NotesPoolGrid::kAutoResyncSpan));
  header->addChild(std::move(toggle));
  header->addChild(spanFiller(g.span(NotesPoolGrid::gapAfterSwitch())));
  outer->addChild(std::move(header));

  auto gap = std::make_unique<ui::View>();
  gap->setFixedSize({1, 16});
  outer->addChild(std::move(gap));

  auto rows = std::make_unique<ui::StackView>(ui::Axis::vertical, 14, ui::StackAlignment::start);
  // One row per effective track count, each indexing the preset's tracks from 0.
  for (int64_t t = 0; t < store_.effectiveTrackCount(); ++t) rows->addChild(makeTrackPatternRow(t, g));
  outer->addChild(std::move(rows));
  return outer;
}

// A track row is the name in one column, eight one-cell pattern buttons, then a trailing filler.
std::unique_ptr<ui::View> NotesPoolModal::makeTrackPatternRow(int64_t t, const NotesPoolGrid& g) {
  auto row = gridRow(g);
  row->setIdentifier("track-row-" + std::to_string(t));
  const Track& track = store_.preset().tracks[static_cast<size_t>(t)];
  auto name = std::make_unique<ui::Label>(
      track.name, ui::TextStyle{ui::Font::system(12, ui::FontWeight::semibold), SequencerDialogPalette::text()});
  name->setAlignment(ui::Alignment::leading());
  name->setFixedWidth(g.span(NotesPoolGrid::kPatternTrackSpan));
  row->addChild(std::move(name));

  const std::optional<int64_t> slot = store_.activeScenePatternSlot(t);
  const ui::Color accent = colorFromHex(store_.trackAccentColorHex(t));
  // Patterns are numbered 1 to 8 for the buttons and the scene slot, but isPatternEmpty takes the
  // zero-based n - 1.
  for (int64_t n = 1; n <= 8; ++n) {
    // An empty pattern shows a clear presence colour; any other shows the track's accent.
    const ui::Color presence = store_.isPatternEmpty(t, n - 1) ? ui::Color::clear() : accent;
    auto button = std::make_unique<TapButton>(
        std::make_unique<ScenePatternButtonLabel>(n, slot && *slot == n, accent, presence, g.cell));
    button->setAllowSecondaryTouches(true);
    button->setAction([this, t, n] { patternTap(t, n); });
    button->setIdentifier("pattern-" + std::to_string(t) + "-" + std::to_string(n));
    row->addChild(std::move(button));
  }
  const int64_t trailing = NotesPoolGrid::trackRowTrailingGap();
  // A trailing gap below 1 column gives a zero-width filler.
  row->addChild(spanFiller(trailing < 1 ? 0 : g.span(trailing)));
  return row;
}

void NotesPoolModal::patternTap(int64_t t, int64_t n) {
  // Taps outside tracks 0 to 5, patterns 1 to 8 or the current track count are ignored.
  if (t < 0 || t >= 6 || n < 1 || n > 8 || t >= store_.effectiveTrackCount()) return;
  const std::optional<int64_t> slot = store_.activeScenePatternSlot(t);
  // Tapping the pattern already in the slot passes true; e.g. slot 3 and a tap on 3 gives
  // setScenePattern(t, 3, true), a tap on 5 gives false.
  if (slot && *slot == n) store_.setScenePattern(t, n, true);
  else store_.setScenePattern(t, n, false);
}

// Flips the preset's resync flag through the store.
void NotesPoolModal::autoResyncTap() { store_.setResyncOnNewScene(!store_.preset().resyncOnNewScene); }

}  // namespace kep
