// The sequencer section in the sampler window: its fixed layout, the accent of its content, the
// layers in which dialogs, menus and alerts open, and the full-window prompt.

#include "KepSampleEditor/Sequencer/ContentColumn.h"
#include "KepSampleEditor/Sequencer/DropdownHost.h"
#include "KepSampleEditor/Sequencer/LaneLabel.h"
#include "KepSampleEditor/Sequencer/PagesRow.h"
#include "KepSampleEditor/Sequencer/PatternsRow.h"
#include "KepSampleEditor/Sequencer/SequencerControlKeys.h"
#include "KepSampleEditor/Sequencer/Sidebar.h"
#include "KepSampleEditor/Sequencer/StepEditorRows.h"
#include "KepSampleEditor/Sequencer/TallLane.h"
#include "KepSampleEditor/Sequencer/ToggleLane.h"
#include "KepSampleEditor/Sequencer/ValueRow.h"
#include "KepSampleEditor/Sequencer/ModalHost.h"
#include "KepSampleEditor/Sequencer/StepsDialogHost.h"
#include "KepSampleEditor/SequencerDialogs/DrumsSceneRow.h"
#include "KepSampleEditor/SequencerDialogs/AboutModal.h"
#include "KepSampleEditor/SequencerDialogs/ChordMemoryModal.h"
#include "KepSampleEditor/SequencerDialogs/DrumsStepsSection.h"
#include "KepSampleEditor/SequencerDialogs/MidiSetupHelpModal.h"
#include "KepSampleEditor/SequencerDialogs/NotesPoolModal.h"
#include "KepSampleEditor/SequencerDialogs/PatternGenerator303Modal.h"
#include "KepSampleEditor/SequencerDialogs/PerformanceModal.h"
#include "KepSampleEditor/SequencerDialogs/TrackSettingsModal.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "SequencerDialogsTestSupport.h"

namespace kep::test {
namespace {

// The window is 1280 by 524, the section's full size. A theme passed to show() is set on the host
// before mounting, so the section reads it from its environment.
class SectionTest : public SequencerDialogTest {
protected:
  SectionTest() : SequencerDialogTest({1280, 524}) {}
  DrumsStepsSection& show(std::optional<KepKnobTheme> theme = std::nullopt) {
    if (theme) host().setEnvironment(KepThemeKey, *theme);
    return mount(std::make_unique<DrumsStepsSection>(store, nullptr));
  }
};

TEST_F(SectionTest, LaysOutTheSceneRowAboveTheStepEditorPanel) {
  DrumsStepsSection& section = show();
  EXPECT_EQ(section.frameIn(), (ui::Rect{0, 0, 1280, 524}));
  // The scene row is centred: (1280 - 1255) / 2 = 12.5 on each side, and it sits 5.5 below the
  // top.
  EXPECT_EQ(section.sceneRow()->frameIn(), (ui::Rect{12.5, 5.5, 1255, 41}));
  // The panel starts 18 points below the scene row: 5.5 + 41 + 18 = 64.5.
  EXPECT_DOUBLE_EQ(section.panel()->frameIn().y, 5.5 + 41 + 18);
  EXPECT_DOUBLE_EQ(section.panel()->frameIn().width, 1255);
  save("section");
}

// A poly pattern with chords, a hold and a legato, varied velocities and both controller lanes.
Preset patternWithEverything() {
  // Every step is filled on purpose, so the snapshots exercise each lane's drawing.
  Preset document = Preset::makeDefault();
  Track& track = document.tracks.front();
  track.poly = true;
  track.controlATarget = ControlTarget::lpf;
  Pattern& pattern = track.patterns.front();
  // Gate is on for nine steps, and each chord step below falls on one of them.
  for (int64_t i : {0, 2, 3, 4, 6, 8, 10, 12, 14}) pattern.lanes[LaneKind::gate].setStepAt(i, 1);
  pattern.lanes[LaneKind::tie].setStepAt(4, 1);
  // The tie lane uses value 1 at step 4 and value 2 at step 10.
  pattern.lanes[LaneKind::tie].setStepAt(10, 2);
  Lane& notes = pattern.lanes[LaneKind::notes];
  const std::pair<int64_t, NoteChord> chords[] = {{0, {0, 4, 7}}, {2, {5}}, {3, {7}}, {4, {0, 3, 7}},
                                                  {8, {-5, 0}},   {10, {2, 9}}, {12, {0, 12}}, {14, {-12}}};
  for (const auto& [i, chord] : chords) {
    // The first note of each chord goes into the step value, and the whole chord is stored next to
    // it.
    notes.setStepAt(i, chord.front());
    notes.setChordAtStep(chord, i);
  }
  for (int64_t i = 0; i < 16; ++i) {
    // Across 16 steps, velocity rises from 40 to 115, controller A rises from -100 to 95, and
    // controller B is 80 on each fourth step and -20 on the rest.
    pattern.lanes[LaneKind::velocity].setStepAt(i, 40 + i * 5);
    pattern.lanes[LaneKind::ccA].setStepAt(i, -100 + i * 13);
    pattern.lanes[LaneKind::ccB].setStepAt(i, i % 4 == 0 ? 80 : -20);
  }
  return document;
}

TEST_F(SectionTest, StepEditorRowsStandLevelWithTheirSidebarTitles) {
  store.replaceDocument(patternWithEverything(), true, false, "");
  DrumsStepsSection& section = show();
  Sidebar* sidebar = section.sidebar();
  ContentColumn* column = section.column();
  ASSERT_NE(sidebar, nullptr);
  ASSERT_NE(column, nullptr);
  // Sidebar 132 wide inside the panel's 12-point padding, the column 12 points after it.
  const ui::Rect panel = section.panel()->frameIn();
  EXPECT_EQ(sidebar->frameIn(), (ui::Rect{panel.x + 12, panel.y + 12, 132, StepEditorRows::totalHeight()}));
  // The column starts 12 + 132 + 12 = 156 points into the panel and ends 12 points before its
  // right edge; for a 1255-wide panel that is 1255 - 12 - 156 = 1087.
  EXPECT_EQ(column->frameIn(), (ui::Rect{panel.x + 12 + 132 + 12, panel.y + 12, panel.maxX() - 12 - (panel.x + 156),
                                         StepEditorRows::totalHeight()}));
  // The panel's height must therefore be the rows' total height plus the 12-point padding above
  // and below.
  EXPECT_DOUBLE_EQ(column->frameIn().maxY(), panel.maxY() - 12) << "the rows fill the panel exactly";

  const std::pair<const char*, ui::View*> titled[] = {{"GATE", column->gateLane()},
                                                      {"HOLD/LEGATO", column->holdLane()},
                                                      {"PAGES", column->pagesRow()},
                                                      {"PATTERNS", column->patternsRow()}};
  // The array has StepEditorRows::count entries in row order, so index r also picks kHeights[r]
  // and top(r).
  const std::array<ui::View*, StepEditorRows::count> rows{column->gateLane(), column->holdLane(), column->valueRow(),
                                                          column->tallLane(), column->pagesRow(), column->patternsRow()};
  for (int r = 0; r < StepEditorRows::count; ++r) {
    const ui::Rect frame = rows[static_cast<size_t>(r)]->frameIn();
    EXPECT_DOUBLE_EQ(frame.y, panel.y + 12 + StepEditorRows::top(r)) << r;
    EXPECT_DOUBLE_EQ(frame.height, StepEditorRows::kHeights[static_cast<size_t>(r)]) << r;
    EXPECT_DOUBLE_EQ(frame.width, column->frameIn().width) << r;
  }
  for (const auto& [text, row] : titled) {
    LaneLabel* label = nullptr;
    // Labels are found by their text among the sidebar's children; the last match wins.
    for (const auto& child : sidebar->children())
      if (auto* l = dynamic_cast<LaneLabel*>(child.get()); l && l->text() == text) label = l;
    ASSERT_NE(label, nullptr) << text;
    // Each title is centred vertically on the row it names.
    EXPECT_DOUBLE_EQ(label->frameIn().center().y, row->frameIn().center().y) << text;
  }
  // The note chooser button lines up with the top of the tall lane.
  EXPECT_DOUBLE_EQ(sidebar->chooserButton(LaneKind::notes)->frameIn().y, column->tallLane()->frameIn().y);
  // The two rows of buttons take the theme's button colours; the lanes do not.
  EXPECT_TRUE(column->pagesRow()->environment(KepUsesThemeButtonColorsKey));
  EXPECT_TRUE(column->patternsRow()->environment(KepUsesThemeButtonColorsKey));
  EXPECT_FALSE(column->gateLane()->environment(KepUsesThemeButtonColorsKey));

  // One snapshot is taken for each of the three lanes that the tall lane can show.
  for (const auto& [kind, name] : {std::pair{LaneKind::notes, "section-notes"}, std::pair{LaneKind::velocity, "section-velocity"},
                                   std::pair{LaneKind::ccA, "section-cc-a"}}) {
    store.activeLane.set(kind);
    settle();
    save(name);
  }
  store.activeModal.set(KepModal::chord);
  settle();
  save("section-chord-memory");
}

TEST_F(SectionTest, ContentTakesTheThemeAccentAndLayersTheDefaultTheme) {
  KepKnobTheme theme = KepKnobTheme::builtInDefault();
  // Only the sequencer events colour is changed, so the accent can be traced back to that single
  // entry.
  theme.colors[KepThemeColor::sequencerEvents] = 0xA45B5EFF;
  DrumsStepsSection& section = show(theme);
  EXPECT_EQ(section.sceneRow()->environment(KepAccentKey), ui::Color::fromRGBA32(0xA45B5EFF));
  // The modal and dropdown layers get the built-in default theme's colours even when another theme
  // is set above them.
  EXPECT_EQ(section.modalLayer()->environment(KepThemeKey).colors, KepKnobTheme::builtInDefault().colors);
  EXPECT_EQ(section.dropdownLayer()->environment(KepThemeKey).colors, KepKnobTheme::builtInDefault().colors);
}

TEST_F(SectionTest, EveryDialogOpensInTheModalLayer) {
  DrumsStepsSection& section = show();
  struct Case {
    KepModal modal;
    bool (*isExpected)(ui::View*);
  };
  // The template lambda takes its type from a typed null pointer. The unary plus turns the
  // returned captureless lambda into a plain function pointer that fits the Case field.
  auto is = []<typename T>(T*) { return +[](ui::View* v) { return dynamic_cast<T*>(v) != nullptr; }; };
  const Case cases[] = {
      {KepModal::notesPool, is(static_cast<NotesPoolModal*>(nullptr))},
      {KepModal::chord, is(static_cast<ChordMemoryModal*>(nullptr))},
      {KepModal::settings, is(static_cast<TrackSettingsModal*>(nullptr))},
      {KepModal::performance, is(static_cast<PerformanceModal*>(nullptr))},
      {KepModal::midiSetupHelp, is(static_cast<MidiSetupHelpModal*>(nullptr))},
      {KepModal::about, is(static_cast<AboutModal*>(nullptr))},
      {KepModal::patternGenerator303, is(static_cast<PatternGenerator303Modal*>(nullptr))},
  };
  for (const Case& c : cases) {
    store.activeModal.set(c.modal);
    settle();
    // Each modal value must produce a dialog of its own class in the modal layer.
    EXPECT_TRUE(c.isExpected(section.modalLayer()->dialog())) << static_cast<int>(c.modal);
  }
  // Clearing the store's modal also removes the dialog.
  store.activeModal.set(std::nullopt);
  settle();
  EXPECT_FALSE(section.modalLayer()->dialog());
}

TEST_F(SectionTest, AlertsOpenInTheSectionAndPromptsOnlyWhenNotFullWindow) {
  DrumsStepsSection& section = show();
  EXPECT_FALSE(section.dialogLayer()->dialog());
  StepsDialogRequest alert = StepsDialogRequest::alert("Track limit", "6 tracks limit reached.");
  // Even with prefersFullscreen set, an alert still opens in the section's own dialog layer.
  alert.prefersFullscreen = true;  // only prompts go full-window
  store.dialog.set(alert);
  settle();
  EXPECT_TRUE(section.dialogLayer()->dialog());

  store.dialog.set(std::nullopt);
  store.setHostedUI(true);
  store.promptRenameActiveTrack();
  settle();
  // A hosted rename prompt stays out of the section's dialog layer.
  EXPECT_FALSE(section.dialogLayer()->dialog());  // the window shows it instead
}

TEST(SectionAccent, RequestAccentRule) {
  platform::ManualRunLoop loop;
  platform::UserDefaults defaults{std::filesystem::path()};
  ScratchStorage storage;
  SequencerStore store{loop, Preset::makeDefault(), &defaults};
  StepsDialogRequest request = StepsDialogRequest::alert("t", "m");
  // With prefersGlobalAccent set, the override colour is ignored.
  request.prefersGlobalAccent = true;
  request.accentColorHexOverride = 0x112233;
  EXPECT_EQ(DrumsStepsSection::requestAccent(store, request), ui::Color::fromRGB24(0xCBCACB));
  request.prefersGlobalAccent = false;
  // Without the global preference, the override's 24-bit value becomes the accent.
  EXPECT_EQ(DrumsStepsSection::requestAccent(store, request), ui::Color::fromRGB24(0x112233));
  request.accentColorHexOverride.reset();
  // With neither the preference nor an override, a fixed colour is used.
  EXPECT_EQ(DrumsStepsSection::requestAccent(store, request), ui::Color::fromRGB24(0x5394A7));
}

class SectionInWindowTest : public WindowTest {
protected:
  SectionInWindowTest() : WindowTest({1280, 900}) {}
};

// In the full window, the section appears along with its scene row. A hosted rename prompt appears
// on the root view, and turning the drums sequencer off removes the section.
TEST_F(SectionInWindowTest, TheWindowShowsTheSectionAndHostedPromptsFullWindow) {
  show();
  ASSERT_TRUE(rootView->stepsSection());
  EXPECT_TRUE(dynamic_cast<DrumsStepsSection*>(rootView->stepsSection()));
  EXPECT_TRUE(shown("sceneRow"));
  sequencer.setHostedUI(true);
  sequencer.promptRenameActiveTrack();
  settle();
  ASSERT_TRUE(rootView->sequencerPrompt());
  EXPECT_TRUE(hasText("Rename track"));
  store.drumsSequencerEnabled.set(false);
  settle();
  EXPECT_FALSE(rootView->stepsSection());
}

}  // namespace
}  // namespace kep::test
