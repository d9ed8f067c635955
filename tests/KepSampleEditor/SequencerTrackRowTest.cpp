/*
 * Tests for a track row laid out over the store in an 800-wide window. The fixture edits track 0
 * by copying the preset and setting it back. It taps children at their centres after a pause, and
 * drags the MIDI out offset field in four equal moves. The tests check the grid positions, the
 * menu labels, the dialogs, the undo snapshots recorded per gesture, and the offset field's
 * rounding, limit and double-tap reset.
 */
#include "KepSampleEditor/Sequencer/GridButton.h"
#include "KepSampleEditor/Sequencer/GridMIDIOutOffsetField.h"
#include "KepSampleEditor/Sequencer/GridMenu.h"
#include "KepSampleEditor/Sequencer/TrackRow.h"
#include "SequencerStoreViewTestSupport.h"

namespace kep::test {
namespace {

class TrackRowTest : public SequencerStoreViewTest {
protected:
  TrackRowTest() : SequencerStoreViewTest({800, 200}) { row = place(std::make_unique<TrackRow>(store), {0, 100, 320, 25}); }
  void tap(ui::View* view) {
    // The pause keeps two taps in a row from being read as a double tap.
    pause();
    click(view->frameIn(nullptr).center());
  }
  void setTrack(const std::function<void(Track&)>& edit) {
    Preset document = store.preset();
    edit(document.tracks[0]);
    store.preset.set(document);
    settle();
  }
  GridMIDIOutOffsetField* field() { return row->offsetField(); }
  ui::Point fieldCenter() { return field()->frameIn(nullptr).center(); }
  // The total offset is split into four equal moves. For example, dy −4 moves to −1, −2, −3 and −4
  // before release.
  void dragField(double dx, double dy) {
    const ui::Point p = fieldCenter();
    window.pointerDown(p);
    for (int i = 1; i <= 4; ++i) window.pointerMove({p.x + dx * i / 4, p.y + dy * i / 4});
    window.pointerUp({p.x + dx, p.y + dy});
    settle();
  }
  TrackRow* row = nullptr;
};

TEST_F(TrackRowTest, LaysItsCellsOnTheGrid) {
  EXPECT_EQ(row->polyButton()->frame(), (ui::Rect{0, 0, 40, 25}));
  EXPECT_EQ(row->settingsButton()->frame(), (ui::Rect{300, 0, 20, 25}));
  // One empty column between the offset field and "Duplicate Track".
  EXPECT_DOUBLE_EQ(row->offsetField()->frame().maxX(), 240);
  EXPECT_DOUBLE_EQ(row->duplicateButton()->frame().x, 260);
}

TEST_F(TrackRowTest, MenusShowSignedValuesAndLightWhenNotZero) {
  const std::pair<int64_t, std::string> cases[] = {{0, "Octave 0"}, {2, "Octave +2"}, {-1, "Octave -1"}};
  for (const auto& [octave, label] : cases) {
    setTrack([octave = octave](Track& t) { t.octave = octave; });
    EXPECT_EQ(row->octaveMenu()->config().label, label);
    // Octave 0 is shown unsigned and not lit, while +2 and −1 light the menu.
    EXPECT_EQ(row->octaveMenu()->config().active, octave != 0);
  }
  std::vector<std::string> labels;
  for (const MenuOption& o : TrackRow::signedOptionList(-3, 3)) labels.push_back(o.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"-3", "-2", "-1", "0", "+1", "+2", "+3"}));
  EXPECT_EQ(row->transposeMenu()->config().options.size(), 25u);
  EXPECT_EQ(row->channelMenu()->config().options.back().label, "16");
  EXPECT_EQ(row->channelMenu()->config().label, "Channel " + std::to_string(store.preset().tracks[0].midiOutputChannel));
}

TEST_F(TrackRowTest, ChoosingTheSameOctaveStillRecordsAStep) {
  setTrack([](Track& t) { t.octave = 1; });
  const size_t before = store.history().snapshots.size();
  tap(row->octaveMenu());
  ASSERT_TRUE(store.dropdown().has_value());
  store.dropdown()->items[4].action();  // +1
  // Picking the octave already set still records an "Octave" snapshot.
  EXPECT_EQ(store.history().snapshots.size(), before + 1);
  EXPECT_EQ(store.history().labels.back(), "Octave");
}

TEST_F(TrackRowTest, ButtonsOpenDialogsAndToggleTheirSettings) {
  tap(row->chordButton());
  EXPECT_EQ(store.activeModal(), KepModal::chord);
  tap(row->chordButton());
  // Unlike the note pool button, the chord button does not close its dialog when pressed again.
  EXPECT_EQ(store.activeModal(), KepModal::chord);  // pressing again keeps it open
  tap(row->settingsButton());
  EXPECT_EQ(store.activeModal(), KepModal::settings);
  tap(row->polyButton());
  EXPECT_TRUE(store.preset().tracks[0].poly);
  EXPECT_TRUE(row->polyButton()->config().active);
  setTrack([](Track& t) { t.outputChord = {0, 4}; });
  // Once the track has an output chord, the chord button lights up.
  EXPECT_TRUE(row->chordButton()->config().active);
  tap(row->duplicateButton());
  EXPECT_EQ(store.preset().tracks.size(), 2u);
}

TEST_F(TrackRowTest, OffsetDragIsOneUndoStepAndRoundsFivePointsToOneMillisecond) {
  const size_t before = store.history().snapshots.size();
  // A 4-point move upward stays under the 5-point threshold, so the offset stays 0 and nothing is
  // recorded.
  dragField(0, -4);
  EXPECT_EQ(field()->offset(), 0);
  EXPECT_EQ(store.history().snapshots.size(), before);
  EXPECT_EQ(store.txnDepth(), 0);
  pause();
  const ui::Point p = fieldCenter();
  window.pointerDown(p);
  window.pointerMove({p.x, p.y - 5});
  EXPECT_EQ(field()->offset(), 1);
  // A transaction is open for as long as the drag is changing the value.
  EXPECT_EQ(store.txnDepth(), 1);
  window.pointerMove({p.x, p.y});
  EXPECT_EQ(field()->offset(), 0);
  window.pointerUp({p.x, p.y});
  settle();
  // The drag returned to 0, but because it changed the value on the way, the release still records
  // one snapshot.
  EXPECT_EQ(store.history().snapshots.size(), before + 1);
  EXPECT_EQ(store.history().labels.back(), "MIDI out offset");
}

TEST_F(TrackRowTest, OffsetStopsAtItsLimit) {
  setTrack([](Track& t) { t.midiOutOffsetMs = 195; });
  // 1000 points up would mean +200 ms on top of 195, so the offset stops at the limit of 200.
  dragField(0, -1000);
  EXPECT_EQ(field()->offset(), 200);
  EXPECT_EQ(GridMIDIOutOffsetField::text(200), "Offset +200 ms");
  EXPECT_EQ(GridMIDIOutOffsetField::text(0), "Offset 0 ms");
  // Positive values carry a plus sign, and 0 carries no sign.
  EXPECT_EQ(GridMIDIOutOffsetField::text(-25), "Offset -25 ms");
}

TEST_F(TrackRowTest, OffsetDoubleTapResetsOnce) {
  setTrack([](Track& t) { t.midiOutOffsetMs = 30; });
  const size_t before = store.history().snapshots.size();
  window.click(fieldCenter());
  // Two taps 0.2 s apart count as a double tap, and the double tap resets 30 to 0 with a single
  // snapshot.
  loop.advance(0.2);
  window.click(fieldCenter());
  settle();
  EXPECT_EQ(field()->offset(), 0);
  EXPECT_EQ(store.history().snapshots.size(), before + 1);
  setTrack([](Track& t) { t.midiOutOffsetMs = 30; });
  loop.advance(0.1);
  window.click(fieldCenter());  // the second tap cleared the timing
  settle();
  EXPECT_EQ(field()->offset(), 30);
  // A sideways drag changes nothing and clears the timing too.
  pause();
  window.click(fieldCenter());
  loop.advance(0.05);
  dragField(20, 0);
  loop.advance(0.05);
  window.click(fieldCenter());
  settle();
  EXPECT_EQ(field()->offset(), 30);
}

TEST_F(TrackRowTest, OffsetDoubleTapAtZeroRecordsNothing) {
  const size_t before = store.history().snapshots.size();
  window.click(fieldCenter());
  loop.advance(0.2);
  window.click(fieldCenter());
  settle();
  // A reset that would leave the value at 0 records no snapshot.
  EXPECT_EQ(store.history().snapshots.size(), before);
}

}  // namespace
}  // namespace kep::test
