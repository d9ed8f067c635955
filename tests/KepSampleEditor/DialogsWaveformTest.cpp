// The waveform editor drawn headless over a store holding a decoded slot: its texts and buttons,
// selection drags and viewport gestures, PLAY and the monitor bar, GAIN and NAME, the undo
// history button and the background decoding; plus the drawing and viewport rules on their own.

#include "DialogsTestSupport.h"
#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"

#include "KepSampleEditor/Controls/KepAuditionMonitorBar.h"
#include "KepSampleEditor/Dialogs/KepSmallButton.h"
#include "KepSampleEditor/Dialogs/KepWaveformArea.h"
#include "KepSampleEditor/Dialogs/KepWaveformDialog.h"
#include "KepSampleEditor/Dialogs/KepWaveformDialogHost.h"
#include "KepSampleEditor/Dialogs/KepWaveformViewport.h"
#include "KepSampleEditor/Dialogs/WaveformButton.h"
#include "KepSampleEditor/Dialogs/WaveformFileNameField.h"
#include "KepSampleEditor/Dialogs/WaveformGainField.h"
#include "KepSampleEditor/Dialogs/WaveformPlayButton.h"
#include "KepSampleEditor/Dialogs/WaveformSamplesView.h"
#include "KepSampleEditor/Window/KepPalette.h"
#include "ui/TextField.h"

#include <algorithm>

namespace kep {
namespace {

using test::DialogsTest;
using Handle = KepWaveformDialog::Handle;

// Records the store's audition hooks as strings in calls_, so tests can check the begin/end
// sequence. Its helpers load a sample into slot 0 and open the editor on it.
class WaveformTest : public DialogsTest {
protected:
  WaveformTest() : DialogsTest({1024, 400}) {
    // The begin hook logs slot, the two selection bounds and the gain, separated by spaces. A
    // press over a 1000–5000 selection at gain 0 in slot 0 reads "begin 0 1000 5000 0".
    store_.hostedBeginWaveformAudition = [this](int slot, int64_t a, int64_t b, int64_t g) {
      calls_.push_back("begin " + std::to_string(slot) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
                       std::to_string(g));
    };
    store_.hostedEndWaveformAudition = [this] { calls_.push_back("end"); };
  }

  // Copies the whole preset, edits slot 0 and sets it back with one set call, replacing the WAV,
  // id, length, markers and name. Passing a different id makes the store see the bytes as a new
  // sample.
  void putSample(size_t frames, int64_t rate, int64_t start, int64_t end, std::string id = "s1") {
    SamplePreset p = store_.preset();
    SampleSlot& slot = p.slots[0];
    slot.sampleData = SampleBytes(test::wavBytes(frames, rate));
    slot.sampleID = std::move(id);
    slot.sampleLengthSmpl = static_cast<int64_t>(frames);
    slot.sampleStartSmpl = start;
    slot.sampleEndSmpl = end;
    slot.displayFileName = "kick";
    store_.preset.set(p);
  }
  // Marks the editor presented in the store before showing the host. open(false) leaves decoding
  // pending, so a test can look at the dialog before the waveform arrives.
  KepWaveformDialog* open(bool decode = true) {
    store_.openWaveformEditor();
    auto* host = show(std::make_unique<KepWaveformDialogHost>(store_));
    if (decode) finishDecoding(host->dialog());
    return host->dialog();
  }
  void finishDecoding(KepWaveformDialog* dialog) {
    // Decoding finishes in three steps: the loads complete, runPending delivers the results posted
    // to the loop, and render updates the views. Without runPending the results would stay
    // undelivered.
    dialog->finishWaveformLoadsForTesting();
    loop_.runPending();
    render();
  }
  const SampleSlot& slot() { return store_.preset().slots[0]; }
  // Casts the window's content view to the host, so it relies on open having shown a
  // KepWaveformDialogHost.
  KepWaveformDialog* dialog() { return static_cast<KepWaveformDialogHost*>(window_.root().contentView())->dialog(); }
  // Turns a point in the waveform area's own coordinates into root coordinates for the window's
  // pointer calls.
  ui::Point inArea(double x, double y) { return dialog()->area()->convertToRoot({x, y}); }
};

TEST_F(WaveformTest, ShowsTheSlotTheSelectionAndTheDecodedRate) {
  putSample(20000, 16000, 1000, 5000);
  KepWaveformDialog* d = open(false);
  EXPECT_EQ(d->titleText(), "SAMPLE 1 : kick");
  using Fields = std::vector<std::pair<std::string, std::string>>;
  // Length is end minus start (5000 − 1000 = 4000), and total is the frame count. Until decoding
  // gives a rate, the fifth field shows the size.
  EXPECT_EQ(d->infoFields(), (Fields{{"start", "1000"}, {"end", "5000"}, {"length", "4000"}, {"total", "20000"}, {"size", "40 KB"}}));
  EXPECT_FALSE(d->isRateBlocked(20000));

  finishDecoding(d);
  EXPECT_EQ(d->waveformSampleRate(), 16000);
  EXPECT_EQ(d->waveformSamples().size(), 20000u);
  // Once decoded, the fifth field shows the decoded rate instead of the size.
  EXPECT_EQ(d->infoFields()[4], (std::pair<std::string, std::string>{"samplerate", "16000 Hz"}));
  // Rates at or above the decoded 16000 Hz are expected dimmed to 0.35 and to let clicks pass by.
  // 10 kHz and 8 kHz stay at full opacity and clickable.
  for (auto [title, blocked] : {std::pair<const char*, bool>{"20 KHZ", true}, {"16 KHZ", true}, {"10 KHZ", false}, {"8 KHZ", false}}) {
    WaveformButton* b = d->button(title);
    ASSERT_NE(b, nullptr) << title;
    EXPECT_DOUBLE_EQ(b->labelContent().opacity, blocked ? 0.35 : 1.0) << title;
    EXPECT_EQ(reaches(b), !blocked) << title;
  }
  EXPECT_EQ(d->historyButton(), nullptr);
  save("waveform-editor");

  // The index is shown one-based, and an unnamed slot gets no " : name" part.
  store_.selectedSlotIndex.set(2);
  EXPECT_EQ(d->titleText(), "SAMPLE 3");
}

TEST_F(WaveformTest, ButtonsCallTheStore) {
  putSample(20000, 32000, 1000, 5000);
  open();
  click(dialog()->button("10 KHZ"));
  EXPECT_EQ(slot().sampleLengthSmpl, 6250);  // 20000 x 10000 / 32000
  finishDecoding(dialog());
  // Resampling is expected to reset the zoom to 1 once the new waveform is decoded.
  EXPECT_EQ(dialog()->waveformSampleRate(), 10000);
  EXPECT_DOUBLE_EQ(dialog()->viewport().waveformZoom, 1);

  loop_.advance(1);  // a separate undo step
  // TRIM keeps only the selection, so start becomes 0 and the length equals the new end.
  click(dialog()->button("TRIM"));
  EXPECT_EQ(slot().sampleLengthSmpl, slot().sampleEndSmpl);
  EXPECT_EQ(slot().sampleStartSmpl, 0);

  // Undo lands on the resampled state rather than the original because the advance above split the
  // two edits into separate steps.
  click(dialog()->button("undo"));
  EXPECT_EQ(slot().sampleLengthSmpl, 6250);
  click(dialog()->button("redo"));
  EXPECT_NE(slot().sampleLengthSmpl, 6250);

  click(dialog()->button("close"));
  EXPECT_FALSE(store_.isWaveformDialogPresented());
}

TEST_F(WaveformTest, DraggingAHandleMovesTheSelectionByThePointersMotion) {
  putSample(20000, 32000, 1000, 5000);
  open();
  KepWaveformArea* area = dialog()->area();
  const double W = area->frame().width;
  const double startX = 1000.0 / 20000 * W;
  // Pressing 5 points right of the start marker still picks the start handle.
  window_.pointerDown(inArea(startX + 5, 9));
  EXPECT_EQ(dialog()->draggingHandle(), Handle::start);
  window_.pointerMove(inArea(startX + 15, 9));
  // The move is relative: 10 points of pointer motion shift the start by 10 × 20000 / W samples.
  // With W = 1000 the start goes from 1000 to 1200, rather than jumping to the pointer.
  EXPECT_EQ(slot().sampleStartSmpl, std::llround(1000 + 10 * 20000 / W));
  window_.pointerUp(inArea(startX + 15, 9));
  EXPECT_FALSE(dialog()->draggingHandle());

  // The end marker, dragged past the sample's end, stops at the last sample.
  const double endX = 5000.0 / 20000 * W;
  window_.drag(inArea(endX, 9), inArea(W + 200, 9));
  // 20000 is the total frame count, so the end is clamped there however far the pointer goes.
  EXPECT_EQ(slot().sampleEndSmpl, 20000);
}

TEST_F(WaveformTest, MarkersPushedTogetherArePulledApart) {
  putSample(100, 32000, 99, 100);
  open();
  const double W = dialog()->area()->frame().width;
  // Both markers sit at the right edge. The drag from W − 1 to the middle is expected to move only
  // the start, so the end stays at 100 and the selection opens leftward.
  window_.drag(inArea(W - 1, 9), inArea(W / 2, 9));
  EXPECT_EQ(slot().sampleEndSmpl, 100);
  EXPECT_LT(slot().sampleStartSmpl, 60);
}

TEST_F(WaveformTest, WheelDragAndDoubleClickChangeTheViewOnly) {
  putSample(32000, 32000, 1000, 5000);
  open();
  KepWaveformArea* area = dialog()->area();
  const double W = area->frame().width;
  const ui::Point middle = inArea(W / 2, 60);
  // 240 units of wheel with the flag set give exactly one doubling. Fifteen notches out then stop
  // at zoom 1 and leave the markers alone.
  window_.wheel(middle, 0, 240, true);
  EXPECT_DOUBLE_EQ(dialog()->viewport().waveformZoom, 2);
  window_.wheel(middle, 0, -15);  // fifteen notches out
  EXPECT_DOUBLE_EQ(dialog()->viewport().waveformZoom, 1);
  EXPECT_EQ(slot().sampleStartSmpl, 1000);

  // A vertical drag of 74 points in the lower area doubles the zoom, matching the 74-point case in
  // the viewport rules below.
  window_.drag(inArea(W / 2, 30), inArea(W / 2, 104));
  EXPECT_NEAR(dialog()->viewport().waveformZoom, 2, 1e-9);

  // Zoomed in on the far end: the start marker has left the view and its ghost shows.
  dialog()->viewport().waveformZoom = 16;
  // At zoom 16 the 32000 frames show 2000 at a time, about 29000 to 31000. Both markers (1000 and
  // 5000) are left of the view, hence both ghosts. refresh is needed because the viewport was set
  // directly.
  dialog()->viewport().waveformCenterSample = 30000;
  area->refresh();
  render();
  EXPECT_TRUE(area->startGhostShown());
  EXPECT_TRUE(area->endGhostShown());
  window_.drag(inArea(W - 9, 9), inArea(W / 2, 9));
  // Grabbing near the right edge takes the end ghost, and the marker jumps to the sample under the
  // pointer: 30000, the view's centre.
  EXPECT_EQ(slot().sampleEndSmpl, 30000);  // the ghost's marker jumps under the pointer

  window_.click(middle);
  loop_.advance(0.1);
  window_.click(middle);
  // Two clicks 0.1 s apart reset the zoom to 1 and centre the view on 16000, half of 32000.
  EXPECT_DOUBLE_EQ(dialog()->viewport().waveformZoom, 1);
  EXPECT_DOUBLE_EQ(dialog()->viewport().waveformCenterSample, 16000);
}

TEST_F(WaveformTest, PlayAuditionsWhileHeldAndTheMonitorBarFollows) {
  putSample(20000, 32000, 1000, 5000);
  open();
  render();
  const ui::Point play = centre(dialog()->playButton());
  window_.pointerDown(play);
  EXPECT_EQ(calls_.back(), "begin 0 1000 5000 0");
  EXPECT_TRUE(store_.waveformAuditionPlaying());
  EXPECT_TRUE(dialog()->monitorVisible());
  EXPECT_TRUE(dialog()->area()->playheadShown());
  loop_.advance(1);
  // The 4000-frame selection lasts 0.125 s at 32000 Hz, so after a second the playhead is expected
  // to rest at the end marker.
  EXPECT_NEAR(dialog()->auditionPlayheadX(loop_.now(), dialog()->area()->frame().width),
              5000.0 / 20000 * dialog()->area()->frame().width, 1e-9);
  window_.pointerUp(play);
  EXPECT_EQ(calls_.back(), "end");
  EXPECT_FALSE(store_.waveformAuditionPlaying());
  // The monitor hides 3 s after release. A second press 2 s later restarts that timer, so it is
  // still shown 1.5 s after the new release and gone 3.1 s after.
  loop_.advance(2);
  window_.pointerDown(play);  // again within 3 s: the earlier hide does nothing
  window_.pointerUp(play);
  loop_.advance(1.5);
  EXPECT_TRUE(dialog()->monitorVisible());
  loop_.advance(1.6);
  EXPECT_FALSE(dialog()->monitorVisible());
}

TEST_F(WaveformTest, ClosingWhileHeldStopsTheAudition) {
  putSample(20000, 32000, 1000, 5000);
  open();
  window_.pointerDown(centre(dialog()->playButton()));
  window_.click({4, 4});  // ignored: one press at a time
  // Cancelling the press stops the audition without a pointer-up. The next click at the same point
  // is then handled and closes the editor.
  window_.root().cancelPointer();
  EXPECT_FALSE(store_.waveformAuditionPlaying());
  window_.click({4, 4});
  EXPECT_FALSE(store_.isWaveformDialogPresented());
}

TEST_F(WaveformTest, GainAndNameFieldsEditTheSlot) {
  putSample(20000, 32000, 1000, 5000);
  open();
  WaveformGainField* gain = dialog()->gainField();
  const ui::Point box = gain->convertToRoot(gain->valueBox().center());
  window_.drag(box, box + ui::Point{0, -47});
  // An upward drag raises the gain. A double tap on the value box (0.2 s apart) resets it to 0.
  EXPECT_EQ(slot().sampleGainDb, 5);
  EXPECT_EQ(gain->valueText(), "+5 dB");
  window_.click(box);
  loop_.advance(0.2);
  window_.click(box);
  EXPECT_EQ(slot().sampleGainDb, 0);

  WaveformFileNameField* name = dialog()->nameField();
  EXPECT_EQ(name->draft(), "kick");
  click(name->clearButton());
  EXPECT_EQ(name->draft(), "");
  // An empty draft is not committed. Typing afterwards commits each change, which also updates the
  // title.
  EXPECT_EQ(slot().displayFileName, "kick");  // emptying renames nothing
  EXPECT_TRUE(name->textField()->isFocused());
  window_.type("snare");
  EXPECT_EQ(slot().displayFileName, "snare");
  EXPECT_EQ(dialog()->titleText(), "SAMPLE 1 : snare");
}

TEST_F(WaveformTest, HistoryButtonShowsTheHistorySize) {
  putSample(20000, 32000, 1000, 5000);
  open();
  // Replaces the undo stack with one preset whose slot 1 holds the given number of zero bytes.
  // That count sets the history size, and a fresh id keeps each sample distinct.
  auto historyOf = [&](size_t bytes) {
    SamplePreset old = store_.preset();
    old.slots[1].sampleData = SampleBytes(std::vector<uint8_t>(bytes, 0));
    old.slots[1].sampleID = "old" + std::to_string(bytes);
    store_.setUndoStack({old});
  };
  historyOf(15999999);
  // The button is expected from 16000000 bytes upward, shown grey at half alpha, and red by
  // 28800000. Only an undo stack is set, so undo is enabled and redo dimmed.
  EXPECT_EQ(dialog()->historyButton(), nullptr);
  historyOf(16000000);
  ASSERT_NE(dialog()->historyButton(), nullptr);
  EXPECT_EQ(dialog()->historyButton()->config().text, "undo/redo 16.0 MB");
  EXPECT_EQ(dialog()->historyButton()->config().color, ui::Color::fromBytes(138, 146, 158, 0.5));
  historyOf(28800000);
  EXPECT_EQ(dialog()->historyButton()->config().text, "undo/redo 28.8 MB");
  EXPECT_EQ(dialog()->historyButton()->config().color, KepPalette::red);
  EXPECT_DOUBLE_EQ(dialog()->button("undo")->labelContent().opacity, 1);
  EXPECT_DOUBLE_EQ(dialog()->button("redo")->labelContent().opacity, 0.35);
  click(dialog()->historyButton());
  ASSERT_TRUE(store_.dialog());
  EXPECT_EQ(store_.dialog()->message, "Delete undo / redo history ?");
  // Confirming the prompt clears the history, so the button goes away.
  store_.dialog()->onConfirm("");
  EXPECT_EQ(dialog()->historyButton(), nullptr);
}

TEST_F(WaveformTest, OnlyTheLatestSampleIsPublished) {
  putSample(20000, 32000, 1000, 5000);
  KepWaveformDialog* d = open(false);
  putSample(300, 8000, 0, 300, "s2");
  putSample(500, 16000, 0, 500, "s3");
  // Three samples were put in before decoding finished. Only the latest (500 frames at 16000 Hz)
  // is expected to be published, and a late publish keyed to the older "s2" sample is ignored.
  finishDecoding(d);
  EXPECT_EQ(d->waveformSamples().size(), 500u);
  EXPECT_EQ(d->waveformSampleRate(), 16000);
  d->publishWaveformSamples("0|s2|300", std::make_shared<const std::vector<float>>(300, 0.f), 8000);
  EXPECT_EQ(d->waveformSamples().size(), 500u);

  // Damaged data: no waveform, rate 0, markers still there.
  SamplePreset p = store_.preset();
  // Three bytes do not make a WAV. Decoding yields no samples and rate 0, while the slot's markers
  // are kept.
  p.slots[0].sampleData = SampleBytes(std::vector<uint8_t>{1, 2, 3});
  p.slots[0].sampleID = "broken";
  store_.preset.set(p);
  finishDecoding(d);
  EXPECT_TRUE(d->waveformSamples().empty());
  EXPECT_EQ(d->waveformSampleRate(), 0);
}

TEST(WaveformSamplesViewRender, ChoosesLinesOrDotsByDensity) {
  struct Case {
    size_t samples;
    double start, end, width;
    int lines, points;
    double dotOpacity;
  };
  const Case cases[] = {
      {1000, 100, 500, 1000, 0, 402, 0.45},  // 2.5 points per sample
      {4000, 0, 4000, 1000, 1000, 0, 0},      // 0.25 points per sample
      {0, 0, 100, 1000, 0, 0, 0},             // nothing to draw
      {100, 0, 100, 0.5, 1, 0, 0},            // narrower than a point: one column
      {50, 0, 100, 1000, 0, 50, 0.45},        // the window is wider than the sample
  };
  // Density is width over visible samples. 1000 / 400 = 2.5 points per sample gives dots at 0.45
  // opacity, while 1000 / 4000 = 0.25 gives one min/max line per point of width. A width under one
  // point still draws one column.
  for (const Case& c : cases) {
    const std::vector<float> samples(c.samples, 0.7f);
    const auto r = WaveformSamplesView::render(nullptr, samples, c.start, c.end, 2, c.width, 100);
    EXPECT_EQ(r.minMaxLines, c.lines) << c.samples;
    EXPECT_EQ(r.points, c.points) << c.samples;
    EXPECT_NEAR(r.dotOpacity, c.dotOpacity, 1e-12) << c.samples;
  }
}

TEST(WaveformViewport, ZoomPanAndWheelRules) {
  KepWaveformViewport vp;
  vp.waveformZoom = 4;
  vp.waveformCenterSample = 2000;
  // The pair is start and width. At zoom 4 the view is 8000 samples wide, and centring on 2000
  // would start at −2000, so it is pushed to 0.
  EXPECT_EQ(vp.visibleSampleWindow(32000), (std::pair<double, double>{0, 8000}));

  vp.resetZoom(32000);
  // A 5000× pinch is expected to stop at zoom 2000. After endPinchZoom, the next pinch of 0.5
  // scales that settled zoom, giving 1000.
  vp.applyPinchZoom(5000, 100, 1000, 32000);
  EXPECT_DOUBLE_EQ(vp.waveformZoom, 2000);
  vp.endPinchZoom(32000);
  vp.applyPinchZoom(0.5, 100, 1000, 32000);
  vp.endPinchZoom(32000);
  EXPECT_DOUBLE_EQ(vp.waveformZoom, 1000);

  KepWaveformViewport tiny;
  // With only 15 frames, a wheel zoom in is expected to leave the zoom at 1.
  tiny.applyWheelZoom(240, 10, 100, 15);
  EXPECT_DOUBLE_EQ(tiny.waveformZoom, 1);

  KepWaveformViewport drag;
  drag.resetZoom(64);
  drag.applyPanOrDragZoom(1, 50, 0, 100, 64);
  // A 10-point drag leaves the zoom at 1, and 74 points double it.
  drag.applyPanOrDragZoom(1, 50, 10, 100, 64);
  EXPECT_DOUBLE_EQ(drag.waveformZoom, 1);
  drag.applyPanOrDragZoom(1, 50, 74, 100, 64);
  EXPECT_DOUBLE_EQ(drag.waveformZoom, 2);
  drag.endPanOrDragZoom(64);

  KepWaveformViewport wheel;
  wheel.resetZoom(32000);
  // Zooming out at zoom 1 stays at 1. Zooming in then keeps the sample under the pointer fixed:
  // 0.1 × 32000 = 3200, so the new 16000-wide view starts at 1600.
  wheel.applyWheelZoom(-240, 10, 100, 32000);
  EXPECT_DOUBLE_EQ(wheel.waveformZoom, 1);
  wheel.applyWheelZoom(240, 10, 100, 32000);
  EXPECT_DOUBLE_EQ(wheel.waveformZoom, 2);
  // The sample under the pointer stays under it.
  EXPECT_NEAR(wheel.visibleSampleWindow(32000).first + 0.1 * wheel.visibleSampleWindow(32000).second, 3200, 1e-9);

  // A pinch in progress holds off drags.
  KepWaveformViewport both;
  both.resetZoom(32000);
  both.applyPinchZoom(2, 0, 100, 32000);
  // No endPinchZoom came before this drag, so the pinch is still in progress and the drag is
  // ignored.
  both.applyPanOrDragZoom(1, 0, 200, 100, 32000);
  EXPECT_DOUBLE_EQ(both.waveformZoom, 2);
}

TEST(WaveformGainFieldRules, DragStepsAndDoubleTap) {
  int value = 0;
  std::vector<int> commits;
  WaveformGainField field(0, 70, [&](int v) { commits.push_back(v); value = v; }, 10);
  auto drag = [&](double dy) {
    field.dragChanged(dy);
    field.setValue(value);
  };
  // Each dy is the total offset since the drag began, at 10 points a step from 0. The trace is −4
  // → 0 (unchanged, so no commit), −5 → 1, −30 → 3, −20 → 2 and 0 → 0.
  drag(-4);
  EXPECT_TRUE(commits.empty());
  drag(-5);
  drag(-30);
  drag(-20);
  drag(0);
  EXPECT_EQ(commits, (std::vector<int>{1, 3, 2, 0}));
  field.dragEnded(30, 10);
  EXPECT_FALSE(field.transactionActive());

  field.setValue(3);
  value = 3;
  commits.clear();
  // From 3, a 200-point drag down would give −17, but the single commit is −12, so the value is
  // expected to stop there.
  drag(200);
  EXPECT_EQ(commits, std::vector<int>{-12});
  field.dragEnded(200, 11);

  commits.clear();
  field.dragChanged(0);
  // The second argument is the time of the tap. Taps at 20 and 20.5 are too far apart; 20.5 and
  // 20.7 make a double tap, which resets −12 to 0.
  field.dragEnded(2, 20);
  field.dragChanged(0);
  field.dragEnded(2, 20.5);  // 0.5 s apart: not a double tap
  EXPECT_TRUE(commits.empty());
  field.dragChanged(0);
  field.dragEnded(2, 20.7);
  EXPECT_EQ(commits, std::vector<int>{0});
}

}  // namespace
}  // namespace kep
