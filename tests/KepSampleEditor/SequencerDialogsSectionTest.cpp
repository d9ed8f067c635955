// The sequencer section in the sampler window: its fixed layout, the accent of its content, the
// layers in which dialogs, menus and alerts open, and the full-window prompt.

#include "KepSampleEditor/Sequencer/DropdownHost.h"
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
  EXPECT_EQ(section.sceneRow()->frameIn(), (ui::Rect{12.5, 5.5, 1255, 41}));
  EXPECT_DOUBLE_EQ(section.panel()->frameIn().y, 5.5 + 41 + 18);
  EXPECT_DOUBLE_EQ(section.panel()->frameIn().width, 1255);
  save("section");
}

TEST_F(SectionTest, ContentTakesTheThemeAccentAndLayersTheDefaultTheme) {
  KepKnobTheme theme = KepKnobTheme::builtInDefault();
  theme.colors[KepThemeColor::sequencerEvents] = 0xA45B5EFF;
  DrumsStepsSection& section = show(theme);
  EXPECT_EQ(section.sceneRow()->environment(KepAccentKey), ui::Color::fromRGBA32(0xA45B5EFF));
  EXPECT_EQ(section.modalLayer()->environment(KepThemeKey).colors, KepKnobTheme::builtInDefault().colors);
  EXPECT_EQ(section.dropdownLayer()->environment(KepThemeKey).colors, KepKnobTheme::builtInDefault().colors);
}

TEST_F(SectionTest, EveryDialogOpensInTheModalLayer) {
  DrumsStepsSection& section = show();
  struct Case {
    KepModal modal;
    bool (*isExpected)(ui::View*);
  };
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
    EXPECT_TRUE(c.isExpected(section.modalLayer()->dialog())) << static_cast<int>(c.modal);
  }
  store.activeModal.set(std::nullopt);
  settle();
  EXPECT_FALSE(section.modalLayer()->dialog());
}

TEST_F(SectionTest, AlertsOpenInTheSectionAndPromptsOnlyWhenNotFullWindow) {
  DrumsStepsSection& section = show();
  EXPECT_FALSE(section.dialogLayer()->dialog());
  StepsDialogRequest alert = StepsDialogRequest::alert("Track limit", "6 tracks limit reached.");
  alert.prefersFullscreen = true;  // only prompts go full-window
  store.dialog.set(alert);
  settle();
  EXPECT_TRUE(section.dialogLayer()->dialog());

  store.dialog.set(std::nullopt);
  store.setHostedUI(true);
  store.promptRenameActiveTrack();
  settle();
  EXPECT_FALSE(section.dialogLayer()->dialog());  // the window shows it instead
}

TEST(SectionAccent, RequestAccentRule) {
  platform::ManualRunLoop loop;
  platform::UserDefaults defaults{std::filesystem::path()};
  ScratchStorage storage;
  SequencerStore store{loop, Preset::makeDefault(), &defaults};
  StepsDialogRequest request = StepsDialogRequest::alert("t", "m");
  request.prefersGlobalAccent = true;
  request.accentColorHexOverride = 0x112233;
  EXPECT_EQ(DrumsStepsSection::requestAccent(store, request), ui::Color::fromRGB24(0xCBCACB));
  request.prefersGlobalAccent = false;
  EXPECT_EQ(DrumsStepsSection::requestAccent(store, request), ui::Color::fromRGB24(0x112233));
  request.accentColorHexOverride.reset();
  EXPECT_EQ(DrumsStepsSection::requestAccent(store, request), ui::Color::fromRGB24(0x5394A7));
}

class SectionInWindowTest : public WindowTest {
protected:
  SectionInWindowTest() : WindowTest({1280, 900}) {}
};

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
