// The chord memory and performance dialogs on a headless surface with a real sequencer store:
// slider drags and what chord they write, the live controller knobs' drag and wheel arithmetic and
// the control changes they send, mute, solo, the pin, scene launches and the launch menu.

#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/SequencerDialogs/ChordMemoryModal.h"
#include "KepSampleEditor/SequencerDialogs/ChordSlider.h"
#include "KepSampleEditor/SequencerDialogs/MuteSoloButtonLabel.h"
#include "KepSampleEditor/SequencerDialogs/PerformanceLiveCCKnob.h"
#include "KepSampleEditor/SequencerDialogs/PerformanceModal.h"
#include "KepSampleEditor/SequencerDialogs/PerformanceTrackLiveCCSection.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "platform/ManualRunLoop.h"
#include "platform/UserDefaults.h"
#include "ui/FontLibrary.h"
#include "ui/HeadlessWindow.h"
#include "ui/Label.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>
#include "tests/support/TestPaths.h"

namespace kep::test {
namespace {

// Mounts the chord memory and performance modals in a headless window over a real sequencer store.
// Tests drive them with pointer events or direct calls and check the preset, the undo history and
// the MIDI bytes sent. findShownView is a depth-first lookup of the first shown view with an
// identifier. A hidden match is skipped but its children are still searched. DialogTest's
// show<T>() wraps each modal in a host view carrying the viewport width, and settle() runs posted
// work, sizes the modal and renders. The slider and knob arithmetic is also tested alone, without
// a window.
ui::View* findShownView(ui::View* view, const std::string& id) {
  if (view->identifier() == id && view->isShown()) return view;
  for (const auto& c : view->children()) {
    if (auto* found = findShownView(c.get(), id)) return found;
  }
  return nullptr;
}

class DialogTest : public ::testing::Test {
protected:
  // A 1000 by 700 window at scale 1, driven by the same manual run loop as the store.
  DialogTest() : window({1000, 700}, 1, loop) {
    // The static local registers the test fonts once per process, before any text is measured.
    static const bool fonts = ui::FontLibrary::shared().registerFolder(kep::test::uiFontsDir()) > 0;
    (void)fonts;
    store.isHostedUI.set(true);
    store.hostedSendImmediateMIDI = [this](uint8_t status, uint8_t d1, uint8_t d2) {
      char text[16];
      std::snprintf(text, sizeof text, "%02X %d %d", status, d1, d2);
      sent.emplace_back(text);
    };
  }

  // The host view owns the modal, while shownDialog keeps a raw pointer so settle() can size it.
  // Each call replaces the content view, so only the reference from the latest call stays valid.
  template <class T>
  T& show(double viewport = 1200) {
    auto host = std::make_unique<ui::View>();
    host->setEnvironment(KepModalViewportWidthKey, viewport);
    auto modal = std::make_unique<T>(store);
    T* raw = modal.get();
    shownDialog = raw;
    host->addChild(std::move(modal));
    window.root().setContentView(std::move(host));
    settle();
    return *raw;
  }
  void settle() {
    // Three passes, so work posted during one pass runs and is laid out in the next. The dialog is
    // sized to its own measure each time.
    for (int i = 0; i < 3; ++i) {
      loop.runPending();
      if (shownDialog) shownDialog->setFrame(ui::Rect::fromOriginSize({0, 0}, shownDialog->measure({})));
      window.renderAll();
    }
  }
  ui::View* shown(const std::string& id) { return findShownView(&window.root(), id); }
  void tap(ui::View* v) {
    // ASSERT_NE returns only from this helper. The failure is recorded and the calling test goes
    // on without a click.
    ASSERT_NE(v, nullptr);
    window.click(v->frameIn(nullptr).center());
    settle();
  }
  // Settles after writing, so a mounted dialog reflects the edit before the next check.
  void setDocument(const std::function<void(Preset&)>& edit) {
    Preset doc = store.preset();
    edit(doc);
    store.preset.set(doc);
    settle();
  }
  std::string lastLabel() const {
    const auto& h = store.history();
    // The history index marks the current undo position, so this reads the label of the latest
    // applied edit. at() throws if the index is out of range.
    return h.labels.at(static_cast<size_t>(h.index));
  }
  std::vector<std::string> take() { return std::exchange(sent, {}); }

  platform::ManualRunLoop loop;
  platform::UserDefaults defaults{std::filesystem::path()};
  SequencerStore store{loop, Preset::makeDefault(), &defaults, SequencerPresetFiles(std::nullopt)};
  ui::HeadlessWindow window;
  ui::View* shownDialog = nullptr;
  std::vector<std::string> sent;
};

// ------------------------------------------------------------------------------------ chord memory

TEST(ChordSliderTest, ValuesAndLabels) {
  ChordSlider slider(0, ui::Color::white(), {});
  struct Case {
    double y;
    int64_t value;
  };
  // With a 100-point body the cases fit 12 - 24·y/100, rounded and clamped to ±12. y 25 gives 6,
  // and y 47.9 gives 0.504, which comes out as 1. Points above or beyond the body clamp.
  for (const Case& c : {Case{-20, 12}, Case{0, 12}, Case{50, 0}, Case{100, -12}, Case{130, -12}, Case{25, 6},
                        Case{47.9, 1}}) {
    EXPECT_EQ(slider.valueAt(c.y, 100), c.value) << c.y;
  }
  // Positive values get a plus sign; zero and negatives don't.
  EXPECT_EQ(ChordSlider::labelText(7), "+7");
  EXPECT_EQ(ChordSlider::labelText(0), "0");
  EXPECT_EQ(ChordSlider::labelText(-3), "-3");
}

TEST_F(DialogTest, ChordMemoryLoadsFourAndKeepsTheRest) {
  setDocument([](Preset& doc) { doc.tracks.front().outputChord = {3, 7, 10, 14, 17, -5}; });
  ChordMemoryModal& d = show<ChordMemoryModal>();
  // The first four intervals fill the sliders. The last two are kept aside and written back after
  // them.
  EXPECT_EQ(d.slots(), (std::vector<int64_t>{3, 7, 10, 14}));
  EXPECT_EQ(d.hiddenTail(), (std::vector<int64_t>{17, -5}));
  auto* title = dynamic_cast<ui::Label*>(d.findDescendant("modal-title"));
  ASSERT_NE(title, nullptr);
  EXPECT_FALSE(title->isTruncated()) << "the title keeps its width in the narrow panel";
  ui::View* reset = d.findDescendant("modal-inline-action");
  ASSERT_NE(reset, nullptr);
  EXPECT_DOUBLE_EQ(reset->frame().width, reset->measure({}).width) << "so does Reset";

  // Dragging the second slider to the top of its body: +12, written with the other values.
  ChordSlider* s = d.slider(1);
  const ui::Rect body = s->bodyRect();
  // Pressed at the body's middle (value 0), then moved 40 points above the top, which clamps to
  // +12.
  window.pointerDown(s->convertToRoot({body.midX(), body.y + body.height / 2}));
  window.pointerMove(s->convertToRoot({body.midX(), body.y - 40}));
  window.pointerUp(s->convertToRoot({body.midX(), body.y - 40}));
  settle();
  // Only slot 1 changes, and the hidden tail follows the four slots unchanged.
  EXPECT_EQ(store.preset().tracks.front().outputChord, (std::vector<int64_t>{3, 12, 10, 14, 17, -5}));
  EXPECT_EQ(lastLabel(), "Chord memory");

  // Zero slots are left out of the written chord, so it shrinks to five values.
  d.setSlot(0, 0);  // an emptied slot drops out of the chord
  EXPECT_EQ(store.preset().tracks.front().outputChord, (std::vector<int64_t>{12, 10, 14, 17, -5}));
  // reset() empties the whole chord, hidden tail included.
  d.reset();
  EXPECT_TRUE(store.preset().tracks.front().outputChord.empty());
}

TEST_F(DialogTest, ChordMemoryWritesOnEveryMove) {
  ChordMemoryModal& d = show<ChordMemoryModal>();
  const size_t before = store.history().snapshots.size();
  ChordSlider* s = d.slider(0);
  const ui::Rect body = s->bodyRect();
  const ui::Point mid = s->convertToRoot({body.midX(), body.y + body.height / 2});
  window.pointerDown(mid);
  // A 0.2-point move keeps the value at 0. The chord stays empty, because zeros are dropped.
  window.pointerMove({mid.x, mid.y + 0.2});
  window.pointerUp({mid.x, mid.y + 0.2});
  settle();
  // Each movement writes the chord again, even unchanged.
  EXPECT_GE(store.history().snapshots.size(), before + 1);
  EXPECT_TRUE(store.preset().tracks.front().outputChord.empty());
}

// ------------------------------------------------------------------------------------ live knobs

TEST(LiveCCKnobTest, DragAndWheelArithmetic) {
  std::vector<int64_t> changes;
  PerformanceLiveCCKnob::Config c;
  c.value = 120;
  c.onChange = [&](int64_t v) { changes.push_back(v); };
  PerformanceLiveCCKnob knob(c);
  // Drags are measured from the value at dragStart, at 0.45 per point upward, so 40 points add 18.
  knob.dragStart();
  knob.dragMove(-40);  // 40 points up: 138, sent as 127
  knob.dragMove(0);    // back where the press went down
  knob.dragEnd();
  // Returning to the press point reports 120 again, the start value, not a step back from 127.
  EXPECT_EQ(changes, (std::vector<int64_t>{127, 120}));

  struct Case {
    int64_t start;
    double distance;
    int64_t expected;
  };
  // At 0.45 per point, rounded to nearest: 100 up adds 45 to give 65, 1 up adds 0.45 and stays 20,
  // 2 up adds 0.9 to give 21, and 1.2 down takes 0.54 to give 19.
  for (const Case& k : {Case{20, -100, 65}, Case{20, -1, 20}, Case{20, -2, 21}, Case{20, 1.2, 19}}) {
    changes.clear();
    c.value = k.start;
    // update() puts each case's start value into the reused knob.
    knob.update(c);
    knob.dragStart();
    knob.dragMove(k.distance);
    knob.dragEnd();
    EXPECT_EQ(changes, std::vector<int64_t>{k.expected}) << k.distance;
  }

  changes.clear();
  c.value = 20;
  knob.update(c);
  // Precise deltas add 0.015 steps per 0.1 to a carry. Three give 0.045, less than a step, so
  // nothing is sent.
  knob.scroll(0.1, true);
  knob.scroll(0.1, true);
  knob.scroll(0.1, true);
  EXPECT_TRUE(changes.empty());
  EXPECT_NEAR(knob.wheelStepCarry(), 0.045, 1e-12);

  PerformanceLiveCCKnob lineKnob(c);
  // A line delta of 1 is worth 1.5 steps: one step goes out (21) and 0.5 is carried.
  lineKnob.scroll(1, false);
  EXPECT_EQ(changes, std::vector<int64_t>{21});
  EXPECT_NEAR(lineKnob.wheelStepCarry(), 0.5, 1e-12);
  lineKnob.scroll(1, false);
  EXPECT_EQ(changes, (std::vector<int64_t>{21, 22}));  // its value is still 20: 1.5 + 0.5 = 2 steps
  lineKnob.scroll(0.6, false);  // opposite deltas cancel before a step is taken
  lineKnob.scroll(-0.6, false);
  EXPECT_NEAR(lineKnob.wheelStepCarry(), 0, 1e-12);
  EXPECT_EQ(changes.size(), 2u);

  // The angle runs linearly from -135 at 0 to +135 at 127. 64 gives -135 + 270·64/127, which
  // equals 135/127.
  EXPECT_DOUBLE_EQ(PerformanceLiveCCKnob::pointerAngle(0), -135);
  EXPECT_DOUBLE_EQ(PerformanceLiveCCKnob::pointerAngle(127), 135);
  EXPECT_NEAR(PerformanceLiveCCKnob::pointerAngle(64), 0.0 + 135.0 / 127, 1e-9);
}

// ------------------------------------------------------------------------------------ performance

TEST_F(DialogTest, PanelWidthFollowsTheViewport) {
  // Viewports below 360 are raised to 360 and those above 840 are capped; one in between is kept.
  for (const auto& [viewport, width] : {std::pair{300.0, 360.0}, {1200.0, 840.0}, {600.0, 600.0}}) {
    PerformanceModal& d = show<PerformanceModal>(viewport);
    EXPECT_DOUBLE_EQ(d.panelWidth(), width);
  }
}

TEST_F(DialogTest, KnobDragSendsControlChangesWithoutUndo) {
  setDocument([](Preset& doc) {
    doc.tracks.front().ccA = 74;
    doc.tracks.front().midiOutputChannel = 3;
    doc.tracks.front().liveCCA = 20;
  });
  PerformanceModal& d = show<PerformanceModal>();
  ASSERT_EQ(d.trackSections().size(), 1u);
  const size_t before = store.history().snapshots.size();
  PerformanceLiveCCKnob* knob = d.trackSections()[0]->knobA();
  const ui::Point centre = knob->convertToRoot({knob->size().width / 2, 26});
  window.pointerDown(centre);
  // From 20, 50 points up gives 20 + 22.5, sent rounded as 43. The full 100 points gives 65.
  window.pointerMove({centre.x, centre.y - 50});
  settle();
  window.pointerMove({centre.x, centre.y - 100});
  window.pointerUp({centre.x, centre.y - 100});
  settle();
  EXPECT_EQ(store.preset().tracks.front().liveCCA, 65);
  // B2 is a control change on channel 3. Each move sends controller 74 with the new value.
  EXPECT_EQ(take(), (std::vector<std::string>{"B2 74 43", "B2 74 65"}));
  // Live controller moves change the preset without adding undo snapshots.
  EXPECT_EQ(store.history().snapshots.size(), before);
  // The knob's config follows the written value.
  EXPECT_EQ(knob->config().value, 65);
}

TEST_F(DialogTest, MuteAndSoloAreUndoSteps) {
  PerformanceModal& d = show<PerformanceModal>();
  // Mute and solo each add an undo entry with their own label, and the mute label turns on.
  tap(d.trackSections()[0]->muteButton());
  EXPECT_TRUE(store.preset().tracks.front().mute);
  EXPECT_EQ(lastLabel(), "Mute");
  auto* label = dynamic_cast<MuteSoloButtonLabel*>(d.trackSections()[0]->muteButton()->label());
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->isOn());
  tap(d.trackSections()[0]->soloButton());
  EXPECT_TRUE(store.preset().tracks.front().solo);
  EXPECT_EQ(lastLabel(), "Solo");
  // A second tap turns mute off again.
  tap(d.trackSections()[0]->muteButton());
  EXPECT_FALSE(store.preset().tracks.front().mute);
}

TEST_F(DialogTest, PinKeepsOpenThenClosesWhenUnpinned) {
  show<PerformanceModal>();
  // Set by hand, because show() mounts the modal without making it the active one.
  store.activeModal.set(KepModal::performance);
  tap(shown("pin"));
  EXPECT_TRUE(store.pinPerformanceDialog());
  EXPECT_EQ(store.activeModal(), KepModal::performance);
  // Unpinning clears the pin and closes the active modal.
  tap(shown("pin"));
  EXPECT_FALSE(store.pinPerformanceDialog());
  EXPECT_FALSE(store.activeModal());

  // With pinning forced, the remounted dialog offers a close control and no pin.
  store.forcePinnedPerformanceDialog = true;
  show<PerformanceModal>();
  EXPECT_EQ(shown("pin"), nullptr);
  EXPECT_NE(shown("close"), nullptr);
}

TEST_F(DialogTest, SceneButtonsLeaveMidiInputAndSelect) {
  setDocument([](Preset& doc) {
    doc.notesPoolInput = NotesPoolInput::midiIn;
    doc.chordPresets[1].name = "Verse";
  });
  show<PerformanceModal>();
  tap(shown("Scene 2"));  // labelled by position, whatever its name
  // Launching a scene switches the note pool from MIDI input to the internal chord and makes that
  // scene active (index 1 for Scene 2).
  EXPECT_EQ(store.preset().notesPoolInput, NotesPoolInput::internalChord);
  EXPECT_EQ(store.activeSceneIndex(), 1);
}

TEST_F(DialogTest, TrackSectionsForAtMostSixTracks) {
  setDocument([](Preset& doc) {
    while (doc.tracks.size() < 9) doc.tracks.push_back(Track::makeDefault());
  });
  PerformanceModal& d = show<PerformanceModal>();
  // Nine tracks give six sections.
  EXPECT_EQ(d.trackSections().size(), 6u);
  setDocument([](Preset& doc) { doc.tracks.clear(); });
  // The mounted dialog follows document edits, so clearing the tracks leaves no sections.
  EXPECT_TRUE(d.trackSections().empty());
}

TEST_F(DialogTest, PerformanceLaunchResolutionMenu) {
  PerformanceModal& d = show<PerformanceModal>();
  // The dialog supplies the anchor identifier. Tapping it opens the store's dropdown at 98 points
  // wide.
  tap(shown(d.sceneLaunchResolutionAnchor()));
  ASSERT_TRUE(store.dropdown());
  EXPECT_DOUBLE_EQ(*store.dropdown()->width, 98);
  // Calling item 1's action directly sets the resolution to 8, and reopening the menu marks that
  // item active.
  store.dropdown()->items[1].action();
  EXPECT_EQ(store.preset().sceneLaunchResolution, 8);
  tap(shown(d.sceneLaunchResolutionAnchor()));
  EXPECT_TRUE(store.dropdown()->items[1].active);
}

}  // namespace
}  // namespace kep::test
