// The note pool dialog on a headless surface with a real sequencer store: its grid, the input
// selector, the keyboard's edits, the scene row's recall, copy, swap, store and latch, the launch
// resolution menu, the scene pattern change, and the auditions with what they send to the engine.

#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/SequencerDialogs/KeyboardView.h"
#include "KepSampleEditor/SequencerDialogs/NotesPoolGrid.h"
#include "KepSampleEditor/SequencerDialogs/NotesPoolModal.h"
#include "KepSampleEditor/SequencerDialogs/ScenePatternButtonLabel.h"
#include "KepSampleEditor/SequencerDialogs/TogglePill.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "platform/ManualRunLoop.h"
#include "platform/UserDefaults.h"
#include "ui/FontLibrary.h"
#include "ui/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>
#include "tests/support/TestPaths.h"

namespace kep::test {
namespace {

// Depth-first search for the first view with this identifier that is currently shown; hidden
// matches are skipped, but their children are still searched.
ui::View* findShownPoolView(ui::View* view, const std::string& id) {
  if (view->identifier() == id && view->isShown()) return view;
  for (const auto& c : view->children()) {
    if (auto* found = findShownPoolView(c.get(), id)) return found;
  }
  return nullptr;
}

// Depth-first search for the first shown view of type T, using dynamic_cast on each node.
template <class T>
T* findShownOfType(ui::View* view) {
  if (auto* t = dynamic_cast<T*>(view); t && view->isShown()) return t;
  for (const auto& c : view->children()) {
    if (auto* found = findShownOfType<T>(c.get())) return found;
  }
  return nullptr;
}

// Fixture that hosts the notes pool dialog over a real store and records every immediate MIDI
// message the store sends.
class NotesPoolTest : public ::testing::Test {
protected:
  // Fonts are registered once per process through a function-local static, so text layout matches
  // the bundled fonts.
  NotesPoolTest() : window({1120, 760}, 1, loop) {
    static const bool fonts = ui::FontLibrary::shared().registerFolder(kep::test::uiFontsDir()) > 0;
    (void)fonts;
    // With the hosted UI flag set, auditions go through hostedSendImmediateMIDI, which is captured
    // below.
    store.isHostedUI.set(true);
    store.hostedSendImmediateMIDI = [this](uint8_t status, uint8_t d1, uint8_t d2) {
      char text[16];
      // Status is written as two hex digits and the data bytes in decimal, e.g. a note-on on
      // channel 2 for note 60 at velocity 100 becomes "91 60 100"; "FF 255 255" plus the
      // terminator fits in 16 bytes.
      std::snprintf(text, sizeof text, "%02X %d %d", status, d1, d2);
      sent.emplace_back(text);
    };
  }

  NotesPoolModal& show(double viewport = 1200) {
    auto host = std::make_unique<ui::View>();
    // The dialog reads its viewport width from this environment value on the host, which drives
    // NotesPoolGrid's widths.
    host->setEnvironment(KepModalViewportWidthKey, viewport);
    auto modal = std::make_unique<NotesPoolModal>(store);
    dialog = modal.get();
    host->addChild(std::move(modal));
    host_ = window.root().setContentView(std::move(host));
    settle();
    return *dialog;
  }
  // Three rounds let work scheduled by one render, such as rebuilt rows or timers at zero delay,
  // be laid out and drawn by the next.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      loop.runPending();
      // The dialog is sized to its own measured size with no proposal, because the plain host view
      // does not lay it out.
      if (dialog) dialog->setFrame(ui::Rect::fromOriginSize({0, 0}, dialog->measure({})));
      window.renderAll();
    }
  }
  ui::View* shown(const std::string& id) { return findShownPoolView(&window.root(), id); }
  void tap(const std::string& id) {
    ui::View* v = shown(id);
    ASSERT_NE(v, nullptr) << id;
    // Clicks the centre of the view's frame in root coordinates, then settles so store changes
    // have rebuilt the dialog.
    window.click(v->frameIn(nullptr).center());
    settle();
  }
  // Edits a copy of the preset and sets it back whole, so the store sees a single document change.
  void setDocument(const std::function<void(Preset&)>& edit) {
    Preset doc = store.preset();
    edit(doc);
    store.preset.set(doc);
    settle();
  }
  std::vector<std::string> take() { return std::exchange(sent, {}); }
  // The label of the current undo entry; at() throws if the index is out of range.
  std::string lastLabel() const {
    const auto& h = store.history();
    return h.labels.at(static_cast<size_t>(h.index));
  }

  // The loop is declared before the store and the window, so it is built first and destroyed last;
  // both are constructed with it.
  platform::ManualRunLoop loop;
  platform::UserDefaults defaults{std::filesystem::path()};
  SequencerStore store{loop, Preset::makeDefault(), &defaults, SequencerPresetFiles(std::nullopt)};
  ui::HeadlessWindow window;
  ui::View* host_ = nullptr;
  NotesPoolModal* dialog = nullptr;
  std::vector<std::string> sent;
};

TEST(NotesPoolGridTest, WidthsFollowTheViewport) {
  struct Case {
    double viewport, panel, width, cell;
  };
  // Panel width is clamped between 360 and 1080, the grid is 36 narrower, and cells are (width −
  // 96) / 13, e.g. viewport 300 → 360 → 324 → about 17.54.
  const Case cases[] = {
      {300, 360, 324, (324.0 - 96) / 13},
      {700, 700, 664, (664.0 - 96) / 13},
      {2000, 1080, 1044, (1044.0 - 96) / 13},
  };
  for (const Case& c : cases) {
    const NotesPoolGrid g = NotesPoolGrid::forViewport(c.viewport);
    EXPECT_DOUBLE_EQ(g.panelWidth, c.panel);
    EXPECT_DOUBLE_EQ(g.width, c.width);
    EXPECT_DOUBLE_EQ(g.cell, c.cell);
    // A span of n cells includes the 8-point gaps between them, so two cells are 2·cell + 8, and
    // zero cells give 0.
    EXPECT_DOUBLE_EQ(g.span(2), 2 * c.cell + 8);
    EXPECT_DOUBLE_EQ(g.span(0), 0);
  }
  EXPECT_EQ(NotesPoolGrid::gapBeforeSwitch(), 4);
  EXPECT_EQ(NotesPoolGrid::gapAfterSwitch(), 4);
  EXPECT_EQ(NotesPoolGrid::trackRowTrailingGap(), 4);
}

TEST_F(NotesPoolTest, InputSelectorAndModeDependentParts) {
  show();
  EXPECT_NE(shown("Progression presets"), nullptr);
  EXPECT_NE(shown("scene-pattern-change"), nullptr);
  tap("input-midi-in");
  EXPECT_EQ(store.preset().notesPoolInput, NotesPoolInput::midiIn);
  // Changing the input mode records one undo step with this label.
  EXPECT_EQ(lastLabel(), "Input mode");
  EXPECT_EQ(shown("Progression presets"), nullptr);
  EXPECT_EQ(shown("scene-pattern-change"), nullptr);
  EXPECT_NE(shown("latch"), nullptr);
  EXPECT_NE(shown("Store"), nullptr);
}

TEST_F(NotesPoolTest, KeyboardEditsThePoolOnlyInSceneInput) {
  NotesPoolModal& d = show();
  KeyboardView* kb = d.keyboard();
  auto keyPoint = [&](int64_t note) {
    const ui::Rect r = kb->keyRect(note);
    // Key centre at 0.8 of the key height, shifted by the keyboard's scroll and converted to root
    // coordinates for the window click.
    return kb->convertToRoot({r.midX() - kb->scrollLeft(), r.height * 0.8});
  };
  window.click(keyPoint(62));
  settle();
  EXPECT_EQ(store.preset().notesPool, (std::vector<int64_t>{62}));
  tap("input-midi-in");
  const auto pool = store.preset().notesPool;
  window.click(keyPoint(64));
  settle();
  // In MIDI input mode, keyboard clicks leave the pool unchanged.
  EXPECT_EQ(store.preset().notesPool, pool);
}

TEST_F(NotesPoolTest, SceneTapsSelectAndAskTheKeyboardToScroll) {
  NotesPoolModal& d = show();
  setDocument([](Preset& doc) { doc.chordPresets[2].chord = {48, 52}; });
  tap("Scene 3");
  EXPECT_EQ(store.activeSceneIndex(), 2);
  // The first scroll request carries token 1 and targets the recalled scene's pool.
  EXPECT_EQ(d.sceneScrollRequest().token, 1);
  EXPECT_EQ(d.sceneScrollRequest().toPool, store.preset().notesPool);
  // The active scene again, nothing armed: no request.
  tap("Scene 3");
  // Re-tapping the active scene with nothing armed leaves the token unchanged, so the keyboard
  // does not scroll again.
  EXPECT_EQ(d.sceneScrollRequest().token, 1);
}

TEST_F(NotesPoolTest, CopyAndSwapArmAndComplete) {
  NotesPoolModal& d = show();
  setDocument([](Preset& doc) { doc.chordPresets[0].chord = {60, 64, 67}; });
  tap("Swap");
  EXPECT_TRUE(store.sceneSwapWithActive());
  // Copy and swap exclude each other: arming one disarms the other.
  tap("Copy");  // disarms swap, arms copy
  EXPECT_FALSE(store.sceneSwapWithActive());
  EXPECT_TRUE(store.sceneCopyToActive());
  tap("Scene 4");
  EXPECT_FALSE(store.sceneCopyToActive());
  EXPECT_EQ(store.preset().chordPresets[3].chord, (std::vector<int64_t>{60, 64, 67}));
  EXPECT_EQ(store.activeSceneIndex(), 3);
  // Pasting then selecting issued exactly one scroll request in this test.
  EXPECT_EQ(d.sceneScrollRequest().token, 1);

  setDocument([](Preset& doc) { doc.chordPresets[5].chord = {50}; });
  tap("Swap");
  tap("Scene 6");  // scene 4 is active: the two exchange, then scene 6 is selected
  EXPECT_EQ(store.preset().chordPresets[5].chord, (std::vector<int64_t>{60, 64, 67}));
  EXPECT_EQ(store.preset().chordPresets[3].chord, (std::vector<int64_t>{50}));
  EXPECT_EQ(store.activeSceneIndex(), 5);

  tap("Copy");
  tap("Copy");  // a second tap disarms without pasting
  EXPECT_FALSE(store.sceneCopyToActive());
}

// The blink phase stays false while nothing is armed; once armed, it alternates over half-second
// steps, and the arm expires within ten seconds.
TEST_F(NotesPoolTest, ArmedItemsBlinkAndTheArmTimesOut) {
  NotesPoolModal& d = show();
  for (int i = 0; i < 4; ++i) {
    loop.advance(0.5);
    EXPECT_FALSE(d.blinkPhase());
  }
  tap("Copy");
  bool dim = false, bright = false;
  for (int i = 0; i < 4; ++i) {
    loop.advance(0.5);
    (d.blinkPhase() ? dim : bright) = true;
  }
  EXPECT_TRUE(dim && bright);
  // After the timeout, both the arm and the blink are cleared.
  loop.advance(10);
  EXPECT_FALSE(store.sceneCopyToActive());
  EXPECT_FALSE(d.blinkPhase());
}

TEST_F(NotesPoolTest, MidiInputSceneRowStoresAndLatches) {
  NotesPoolModal& d = show();
  tap("input-midi-in");
  // In MIDI input mode, Store arms the same copy flag that Copy arms in scene mode.
  tap("Store");
  EXPECT_TRUE(store.sceneCopyToActive());
  const int64_t token = d.sceneScrollRequest().token;
  tap("Scene 2");
  EXPECT_FALSE(store.sceneCopyToActive());
  // Storing into a scene issues no keyboard scroll request.
  EXPECT_EQ(d.sceneScrollRequest().token, token);
  tap("latch");
  EXPECT_TRUE(store.notesPoolMIDILatchEnabled());
}

TEST_F(NotesPoolTest, LaunchResolutionMenu) {
  NotesPoolModal& d = show(2000);
  setDocument([](Preset& doc) { doc.sceneLaunchResolution = 2; });
  ASSERT_NE(shown(d.sceneLaunchResolutionAnchor()), nullptr);
  tap(d.sceneLaunchResolutionAnchor());
  ASSERT_TRUE(store.dropdown());
  const StepsDropdownRequest& menu = *store.dropdown();
  EXPECT_EQ(menu.anchorID, d.sceneLaunchResolutionAnchor());
  ASSERT_EQ(menu.items.size(), 4u);
  std::vector<std::string> labels;
  for (const auto& item : menu.items) {
    labels.push_back(item.label);
    // A stored resolution of 2 matches none of the menu's choices, so no item is marked active.
    EXPECT_FALSE(item.active);  // 2 is no choice of the menu
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"1/16", "1/8", "1/4", "1 bar"}));
  EXPECT_TRUE(menu.vertical);
  EXPECT_TRUE(menu.presetStyle);
  EXPECT_FALSE(menu.sticky);
  // The menu is 12 points narrower than a two-cell span at the 2000 viewport, whose panel clamps
  // to 1080: 2·72.92 + 8 − 12 ≈ 137.85.
  EXPECT_NEAR(*menu.width, 2 * (1044.0 - 96) / 13 + 8 - 12, 1e-9);
  // The second item, "1/8", stores a resolution of 8.
  menu.items[1].action();
  EXPECT_EQ(store.preset().sceneLaunchResolution, 8);
}

TEST_F(NotesPoolTest, ScenePatternButtonsSetAndClearTheActiveScenesSlot) {
  show();
  // The pattern button id names row 0 and slot 3; tapping it again clears the slot, and tapping
  // another slot replaces it.
  tap("pattern-0-3");
  EXPECT_EQ(store.activeScenePatternSlot(0), 3);
  auto* label = dynamic_cast<ScenePatternButtonLabel*>(
      static_cast<ui::View*>(shown("pattern-0-3"))->children().front().get());
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->isSelected());
  tap("pattern-0-3");
  EXPECT_FALSE(store.activeScenePatternSlot(0));
  tap("pattern-0-5");
  EXPECT_EQ(store.activeScenePatternSlot(0), 5);

  tap("auto-resync");
  EXPECT_TRUE(store.preset().resyncOnNewScene);
  EXPECT_EQ(lastLabel(), "Scene resync");
}

TEST_F(NotesPoolTest, OneTrackRowPerTrackInUse) {
  show();
  setDocument([](Preset& doc) {
    while (doc.tracks.size() < 9) {
      Track t = Track::makeDefault();
      doc.tracks.push_back(t);
    }
  });
  EXPECT_NE(shown("track-row-5"), nullptr);
  // With nine tracks, row 5 is shown and row 6 is not.
  EXPECT_EQ(shown("track-row-6"), nullptr);
}

TEST_F(NotesPoolTest, SceneChordAuditionAndTheSwitch) {
  NotesPoolModal& d = show();
  setDocument([](Preset& doc) {
    doc.chordPresets[1].chord = {64, 60, 64};
    doc.tracks.front().midiOutputChannel = 2;
  });
  // Audition is off by default, so beginning an audition sends nothing.
  d.beginSceneAudition(1);  // switch off: nothing
  EXPECT_TRUE(take().empty());
  d.setAuditionEnabled(true);
  settle();  // the switch rebuilds the scene cells
  ui::View* cell = shown("Scene 2");
  ASSERT_NE(cell, nullptr);
  window.pointerDown(cell->frameIn(nullptr).center());
  // The chord {64, 60, 64} sounds once per distinct note, in ascending order, as note-ons at
  // velocity 100 on the track's channel 2 (status 0x91).
  EXPECT_EQ(take(), (std::vector<std::string>{"91 60 100", "91 64 100"}));
  window.pointerUp(cell->frameIn(nullptr).center());
  settle();
  // Release sends note-offs with velocity 0 for the same notes.
  EXPECT_EQ(take(), (std::vector<std::string>{"81 60 0", "81 64 0"}));

  // Arming a copy silences a sounding chord; switching audition off does too.
  d.beginSceneAudition(1);
  take();
  store.sceneCopyToActive.set(true);
  EXPECT_EQ(take(), (std::vector<std::string>{"81 60 0", "81 64 0"}));
  store.sceneCopyToActive.set(false);
  take();
  d.beginSceneAudition(1);
  take();
  // Only arming silences a chord; setting the flag to false while already disarmed sends nothing.
  store.sceneCopyToActive.set(false);  // disarming silences nothing
  EXPECT_TRUE(take().empty());
  d.setAuditionEnabled(false);
  EXPECT_EQ(take(), (std::vector<std::string>{"81 60 0", "81 64 0"}));
}

TEST_F(NotesPoolTest, MidiInputAuditionHandlerLivesWithTheDialog) {
  NotesPoolModal& d = show();
  // No incoming-MIDI handler is installed until MIDI input mode and audition are both on.
  EXPECT_FALSE(store.incomingMIDINoteEventHandler);
  tap("input-midi-in");
  d.setAuditionEnabled(true);
  ASSERT_TRUE(store.incomingMIDINoteEventHandler);
  store.incomingMIDINoteEventHandler(60, true);
  // An incoming note-on is echoed as status 0x90 at velocity 100.
  EXPECT_EQ(take(), (std::vector<std::string>{"90 60 100"}));
  // Closing the dialog silences it and removes the handler.
  window.root().setContentView(std::make_unique<ui::View>());
  dialog = nullptr;
  EXPECT_EQ(take(), (std::vector<std::string>{"80 60 0"}));
  EXPECT_FALSE(store.incomingMIDINoteEventHandler);
}

TEST_F(NotesPoolTest, ShiftButtonsMoveThePoolAndScroll) {
  NotesPoolModal& d = show();
  setDocument([](Preset& doc) { doc.notesPool = {60, 64}; });
  tap("oct →");
  // The octave shift moves every pool note up by 12.
  EXPECT_EQ(store.preset().notesPool, (std::vector<int64_t>{72, 76}));
  EXPECT_EQ(d.sceneScrollRequest().token, 1);
  // The scroll request also records the pool as it was before the shift.
  EXPECT_EQ(d.sceneScrollRequest().fromPool, (std::vector<int64_t>{60, 64}));
  EXPECT_EQ(lastLabel(), "Shift chord right");
}

TEST_F(NotesPoolTest, CloseButtonClosesTheModal) {
  show();
  store.activeModal.set(KepModal::notesPool);
  // Closing clears the active modal.
  tap("close");
  EXPECT_FALSE(store.activeModal());
}

}  // namespace
}  // namespace kep::test
