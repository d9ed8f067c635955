// The note pool keyboard and its overview strip on a headless surface: what a click, a long press,
// a drag and a pan do to the pool and to the sounding notes, where the keyboard scrolls, and what
// is drawn.

#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/SequencerDialogs/KeyboardView.h"
#include "KepSampleEditor/SequencerDialogs/MiniKeyboardOverview.h"
#include "platform/ManualRunLoop.h"
#include "ui/FontLibrary.h"
#include "ui/HeadlessWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "tests/support/TestPaths.h"

namespace kep::test {
namespace {

const ui::Color kAccent = ui::Color::fromRGB24(0x5394A7);
const ui::Color kTrack = ui::Color::fromRGB24(0xA45B5E);

bool near(const ui::Color& a, const ui::Color& b, double tolerance = 0.02) {
  return std::abs(a.red - b.red) < tolerance && std::abs(a.green - b.green) < tolerance &&
         std::abs(a.blue - b.blue) < tolerance;
}

class KeyboardTest : public ::testing::Test {
protected:
  KeyboardTest() : window({360, 155}, 1, loop) {
    static const bool fonts = ui::FontLibrary::shared().registerFolder(kep::test::uiFontsDir()) > 0;
    (void)fonts;
  }

  KeyboardView::Inputs inputs() {
    KeyboardView::Inputs in;
    in.pool = pool;
    in.activeTrackColor = kTrack;
    in.auditionEnabled = audition;
    in.auditionChannel = 3;
    in.grabEnabled = grab;
    in.onToggle = [this](int64_t note) {
      events.push_back("toggle " + std::to_string(note));
      auto it = std::find(pool.begin(), pool.end(), note);
      if (it == pool.end()) pool.push_back(note);
      else pool.erase(it);
      rebuild();
    };
    in.onMove = [this](int64_t from, int64_t to) {
      events.push_back("move " + std::to_string(from) + ">" + std::to_string(to));
      if (std::find(pool.begin(), pool.end(), to) != pool.end()) return false;
      std::replace(pool.begin(), pool.end(), from, to);
      rebuild();
      return true;
    };
    in.onAuditionNoteOn = [this](int64_t n, int64_t ch) { events.push_back("on " + std::to_string(n) + "/" + std::to_string(ch)); };
    in.onAuditionNoteOff = [this](int64_t n, int64_t ch) { events.push_back("off " + std::to_string(n) + "/" + std::to_string(ch)); };
    in.onViewportChanged = [this](double left, double width, double content) {
      reportedLeft = left;
      reportedWidth = width;
      reportedContent = content;
    };
    return in;
  }

  KeyboardView& show() {
    auto view = std::make_unique<KeyboardView>(inputs());
    view->setEnvironment(KepAccentKey, kAccent);
    keyboard = static_cast<KeyboardView*>(window.root().setContentView(std::move(view)));
    settle();
    return *keyboard;
  }
  void rebuild() {
    if (keyboard) keyboard->update(inputs());
  }
  void settle() {
    loop.runPending();
    window.renderAll();
    loop.runPending();
  }
  // A point in the visible area over the middle of a key (upper part for black keys).
  ui::Point over(int64_t note, double yFraction = 0.8) {
    const ui::Rect r = keyboard->keyRect(note);
    return {r.midX() - keyboard->scrollLeft(), r.height * (keyboard->keyLayout().isBlack(note) ? 0.5 : yFraction)};
  }
  void longPress(ui::Point at) {
    window.pointerDown(at);
    loop.advance(0.15);
  }
  std::vector<std::string> take() { return std::exchange(events, {}); }

  platform::ManualRunLoop loop;
  ui::HeadlessWindow window;
  KeyboardView* keyboard = nullptr;
  std::vector<int64_t> pool{60, 64};
  bool audition = true;
  bool grab = true;
  std::vector<std::string> events;
  double reportedLeft = -1, reportedWidth = -1, reportedContent = -1;
};

TEST_F(KeyboardTest, KeyLayoutAndHitTesting) {
  KeyboardView& kb = show();
  EXPECT_EQ(kb.keyLayout().whiteKeyCount(), 75);
  EXPECT_EQ(kb.keyLayout().blackKeyNotes().size(), 53u);
  EXPECT_DOUBLE_EQ(kb.contentWidth(), 2700);
  // Centred on C3 at a width of 360: the nearest white-key boundary to 1098 is 31 keys in.
  ASSERT_DOUBLE_EQ(kb.scrollLeft(), 31 * 36);
  EXPECT_DOUBLE_EQ(reportedLeft, 31 * 36);
  EXPECT_DOUBLE_EQ(reportedWidth, 360);
  EXPECT_DOUBLE_EQ(reportedContent, 2700);

  kb.scrollToScrollLeft(0);
  settle();
  struct Case {
    double x, y;
    std::optional<int64_t> note;
  };
  const Case cases[] = {
      {10, -1, std::nullopt},   // above the keys
      {10, 156, std::nullopt},  // below
      {-1, 100, std::nullopt},  // left of the content
      {10, 100, 0},             // lower part: white key C-2
      {36, 100, 2},             // on the line between C and D: the upper key
      {36, 50, 1},              // upper part over the line: C#
      {30, 93, 1},              // bottom edge of the black key still hits it
      {30, 94, 0},              // just below it the white key
      {10, 50, 0},              // upper part beside the black key
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kb.noteAt(c.x, c.y), c.note) << c.x << "," << c.y;
  }
}

TEST_F(KeyboardTest, ClicksToggleAndPreviewNewNotes) {
  show();
  window.click(over(60));
  EXPECT_EQ(take(), (std::vector<std::string>{"toggle 60"}));  // removed, nothing sounds
  window.click(over(62));
  EXPECT_EQ(take(), (std::vector<std::string>{"toggle 62", "on 62/3"}));
  loop.advance(0.13);
  EXPECT_TRUE(take().empty());
  loop.advance(0.02);
  EXPECT_EQ(take(), (std::vector<std::string>{"off 62/3"}));

  audition = false;
  rebuild();
  window.click(over(61));
  EXPECT_EQ(take(), (std::vector<std::string>{"toggle 61"}));
}

TEST_F(KeyboardTest, LongPressPicksUpOrAddsNotes) {
  show();
  // On a pool key: picked up, sounding while held, put down unchanged.
  longPress(over(64));
  EXPECT_EQ(keyboard->grabbedSourceNote(), 64);
  EXPECT_EQ(take(), (std::vector<std::string>{"on 64/3"}));
  window.pointerUp(over(64));
  EXPECT_EQ(take(), (std::vector<std::string>{"off 64/3"}));
  settle();
  EXPECT_FALSE(keyboard->grabbedSourceNote());
  EXPECT_FALSE(keyboard->suppressesTap());

  // On another key: added and sounding until release.
  longPress(over(67));
  EXPECT_EQ(take(), (std::vector<std::string>{"toggle 67", "on 67/3"}));
  window.pointerUp(over(67));
  EXPECT_EQ(take(), (std::vector<std::string>{"off 67/3"}));
  settle();

  // Without audition a long press on a key outside the pool does nothing; with grab off nothing at all.
  audition = false;
  rebuild();
  longPress(over(69));
  window.pointerUp(over(69));
  settle();
  EXPECT_TRUE(take().empty());
  grab = false;
  rebuild();
  longPress(over(64));
  window.pointerUp(over(64));
  settle();
  EXPECT_TRUE(take().empty());
}

TEST_F(KeyboardTest, DraggingMovesNotesAndTheSoundFollows) {
  show();
  longPress(over(60));
  take();
  window.pointerMove(over(62));
  EXPECT_EQ(take(), (std::vector<std::string>{"move 60>62", "off 60/3", "on 62/3"}));
  EXPECT_EQ(keyboard->grabbedSourceNote(), 62);

  // A refused target shows the outline; the source stays and is dimmed.
  window.pointerMove(over(64));
  EXPECT_EQ(take(), (std::vector<std::string>{"move 62>64"}));
  EXPECT_EQ(keyboard->grabbedSourceNote(), 62);
  EXPECT_EQ(keyboard->grabbedTargetNote(), 64);
  // Back onto the source only moves the outline.
  window.pointerMove(over(62));
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(keyboard->grabbedTargetNote(), 62);

  window.pointerUp(over(62));
  EXPECT_EQ(take(), (std::vector<std::string>{"off 62/3"}));
  EXPECT_EQ(pool, (std::vector<int64_t>{62, 64}));
  // A click in the same turn as the release is still ignored.
  keyboard->handleTap(over(65).x, over(65).y);
  EXPECT_TRUE(take().empty());
  settle();
  keyboard->handleTap(over(65).x, over(65).y);
  EXPECT_EQ(take(), (std::vector<std::string>{"toggle 65", "on 65/3"}));
}

TEST_F(KeyboardTest, AClickPreviewDoesNotCutAHeldPressOfTheSameNote) {
  show();
  window.click(over(62, 0.62));
  take();
  loop.advance(0.05);
  // Pressed again and moved far enough to count as a long press at once: picked up and sounding.
  window.pointerDown(over(62, 0.62));
  window.pointerMove(over(62, 0.97));
  EXPECT_EQ(take(), (std::vector<std::string>{"on 62/3"}));
  loop.advance(0.2);  // the click's preview ends while the press holds the note
  EXPECT_TRUE(take().empty());
  window.pointerUp(over(62, 0.97));
  EXPECT_EQ(take(), (std::vector<std::string>{"off 62/3"}));
}

TEST_F(KeyboardTest, SwitchingAuditionOffEndsAPress) {
  show();
  longPress(over(60));
  take();
  audition = false;
  rebuild();
  EXPECT_EQ(take(), (std::vector<std::string>{"off 60/3"}));
  EXPECT_FALSE(keyboard->grabbedSourceNote());
}

TEST_F(KeyboardTest, PanningSnapsToWhiteKeysAndBlocksClicks) {
  KeyboardView& kb = show();
  const double start = kb.scrollLeft();
  auto pan = [&](ui::WheelPhase phase, double dx) {
    ui::WheelEvent e;
    e.position = e.rootPosition = {100, 100};
    e.deltaX = dx;
    e.precise = true;
    e.phase = phase;
    window.root().dispatchWheel(e);
  };
  pan(ui::WheelPhase::began, 0);
  pan(ui::WheelPhase::changed, 50);
  pan(ui::WheelPhase::changed, 20);  // 70 in all: 1116 - 70 = 1046, nearest boundary 1044
  settle();
  EXPECT_DOUBLE_EQ(kb.scrollLeft(), start - 72);
  EXPECT_DOUBLE_EQ(kb.contentOffset(), start - 72);
  pan(ui::WheelPhase::ended, 0);
  kb.handleTap(100, 100);
  EXPECT_TRUE(take().empty());
  settle();
  kb.handleTap(100, 100);
  EXPECT_FALSE(take().empty());
}

TEST_F(KeyboardTest, RequestedOffsetsScrollOutsideTheDeadBand) {
  KeyboardView& kb = show();
  const double start = kb.scrollLeft();
  auto in = inputs();
  in.requestedScrollLeft = start + 1;
  kb.update(in);
  settle();
  EXPECT_DOUBLE_EQ(kb.scrollLeft(), start);
  in.requestedScrollLeft = 5000;
  kb.update(in);
  settle();
  EXPECT_DOUBLE_EQ(kb.scrollLeft(), 2700 - 360);
  EXPECT_DOUBLE_EQ(reportedLeft, 2700 - 360);
  kb.scrollToScrollLeft(std::nan(""));
  settle();
  EXPECT_DOUBLE_EQ(kb.scrollLeft(), 0);
}

TEST_F(KeyboardTest, AutoScrollBringsTheLowestNewNoteIn) {
  KeyboardView& kb = show();
  const double start = kb.scrollLeft();
  auto request = [&](int64_t token, std::vector<int64_t> to) {
    auto in = inputs();
    in.scrollRequest = {token, {}, std::move(to)};
    kb.update(in);
    loop.advance(0.5);
    settle();
  };
  request(1, {64, 70});  // partly visible already
  EXPECT_DOUBLE_EQ(kb.scrollLeft(), start);
  request(2, {3, 90});  // far to the left: two white keys in from the edge, clamped at note 0
  EXPECT_DOUBLE_EQ(kb.scrollLeft(), 0);
  request(3, {100});
  EXPECT_DOUBLE_EQ(kb.scrollLeft(), (kb.keyLayout().whiteKeyIndex(100) - 2) * 36.0);
}

TEST_F(KeyboardTest, AutoScrollBeforeTheWidthIsKnownRetriesTwice) {
  auto view = std::make_unique<KeyboardView>(inputs());
  KeyboardView* kb = view.get();
  window.root().setContentView(std::move(view));
  auto in = inputs();
  in.scrollRequest = {1, {}, {100}};
  kb->update(in);  // no layout yet: width 0
  loop.runPending();
  EXPECT_DOUBLE_EQ(kb->scrollLeft(), 0);
}

TEST_F(KeyboardTest, StoppedTrackNotesStayLitBriefly) {
  KeyboardView& kb = show();
  auto notes = [&](std::set<int64_t> n) {
    auto in = inputs();
    in.activeTrackNotes = std::move(n);
    kb.update(in);
  };
  notes({60});
  EXPECT_TRUE(kb.isTrackNoteLit(60));
  notes({});
  loop.advance(0.05);
  EXPECT_TRUE(kb.isTrackNoteLit(60));
  notes({60});  // sounds again within the hold: no gap, the old expiry does nothing
  loop.advance(0.2);
  EXPECT_TRUE(kb.isTrackNoteLit(60));
  notes({});
  loop.advance(0.11);
  EXPECT_FALSE(kb.isTrackNoteLit(60));
}

TEST_F(KeyboardTest, DrawsPoolKeysActivityAndOctaveLabels) {
  pool = {62};
  KeyboardView& kb = show();
  auto in = inputs();
  in.activeTrackNotes = {64};
  kb.update(in);
  settle();
  const auto at = [&](int64_t note, double y) {
    const ui::Rect r = kb.keyRect(note);
    return window.pixelAt({r.midX() - kb.scrollLeft(), y});
  };
  EXPECT_TRUE(near(at(62, 120), kAccent));
  EXPECT_TRUE(near(at(65, 120), ui::Color{0.82, 0.82, 0.82, 1}));
  EXPECT_TRUE(near(at(61, 50), ui::Color{0.12, 0.12, 0.12, 1}));
  EXPECT_TRUE(near(at(64, 7.5), kTrack));  // the activity bar of a sounding note
  EXPECT_TRUE(near(at(65, 7.5), ui::Color{0.82, 0.82, 0.82, 1}));
  // C3's label sits near the bottom of its key.
  const ui::Rect c3 = kb.keyRect(60);
  bool dark = false;
  for (double y = c3.maxY() - 16; y < c3.maxY() - 4; y += 1) {
    for (double x = c3.x + 8; x < c3.maxX() - 8; x += 1) {
      if (window.pixelAt({x - kb.scrollLeft(), y}).red < 0.3) dark = true;
    }
  }
  EXPECT_TRUE(dark);
}

TEST_F(KeyboardTest, ClosingSilencesPendingClickPreviews) {
  show();
  window.click(over(62));
  take();
  window.root().setContentView(std::make_unique<ui::View>());
  keyboard = nullptr;
  EXPECT_EQ(take(), (std::vector<std::string>{"off 62/3"}));
  loop.advance(1);
  EXPECT_TRUE(take().empty());
}

// ------------------------------------------------------------------------------------ overview

class OverviewTest : public ::testing::Test {
protected:
  OverviewTest() : window({300, 40}, 1, loop) {}

  MiniKeyboardOverview& show(double scrollLeft, double viewport, double content = 2700) {
    MiniKeyboardOverview::Fields f;
    f.pool = {60};
    f.scrollLeft = scrollLeft;
    f.viewportWidth = viewport;
    f.contentWidth = content;
    f.onScrollRequest = [this](double x) { requests.push_back(x); };
    auto view = std::make_unique<MiniKeyboardOverview>(f);
    view->setEnvironment(KepAccentKey, kAccent);
    strip = static_cast<MiniKeyboardOverview*>(window.root().setContentView(std::move(view)));
    loop.runPending();
    window.renderAll();
    return *strip;
  }

  platform::ManualRunLoop loop;
  ui::HeadlessWindow window;
  MiniKeyboardOverview* strip = nullptr;
  std::vector<double> requests;
};

TEST_F(OverviewTest, GeometryFollowsTheKeyboard) {
  struct Case {
    double scrollLeft, viewport, content;
    double winX, winW, drawnX, drawnW, maxScroll;
  };
  const Case cases[] = {
      {900, 540, 2700, 100, 60, 100, 60, 2160},
      {0, 3000, 2700, 0, 300, 0, 300, 0},          // everything visible
      {2690, 10, 2700, 298.888, 1.111, 284, 16, 2690},  // narrow window kept inside at the end
      {-5, 100, 0, 0, 300, 0, 300, 0},            // content below 1 counts as 1
      {5000, 540, 2700, 240, 60, 240, 60, 2160},  // offset limited to the maximum
  };
  for (const Case& c : cases) {
    MiniKeyboardOverview::Fields f;
    f.scrollLeft = c.scrollLeft;
    f.viewportWidth = c.viewport;
    f.contentWidth = c.content;
    const auto g = MiniKeyboardOverview::geometryFor({300, 40}, f, 75);
    EXPECT_NEAR(g.windowX, c.winX, 0.01) << c.scrollLeft;
    EXPECT_NEAR(g.windowWidth, c.winW, 0.01) << c.scrollLeft;
    EXPECT_NEAR(g.windowDrawnX, c.drawnX, 0.01) << c.scrollLeft;
    EXPECT_NEAR(g.windowDrawnWidth, c.drawnW, 0.01) << c.scrollLeft;
    EXPECT_NEAR(g.maxScroll, c.maxScroll, 0.01) << c.scrollLeft;
  }
  const auto tiny = MiniKeyboardOverview::geometryFor({0, 0}, {}, 75);
  EXPECT_EQ(tiny.width, 1);
  EXPECT_EQ(tiny.height, 1);
}

TEST_F(OverviewTest, DraggingTheWindowScrollsInContentScale) {
  show(900, 540);  // window 100..160
  window.pointerDown({120, 20});
  window.pointerMove({130, 20});
  window.pointerMove({500, 20});
  window.pointerMove({-500, 20});
  window.pointerUp({-500, 20});
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_DOUBLE_EQ(requests[0], 900);  // the press itself asks for the current offset
  EXPECT_DOUBLE_EQ(requests[1], 990);  // 10 strip points are 90 keyboard points
  EXPECT_DOUBLE_EQ(requests[2], 2160);
  EXPECT_DOUBLE_EQ(requests[3], 0);
}

TEST_F(OverviewTest, AClickBesideTheWindowCentresThere) {
  show(900, 540);
  window.click({250, 20});  // 250 strip points = 2250 keyboard points, minus half the view
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_DOUBLE_EQ(requests[0], 1980);
  requests.clear();
  window.click({10, 20});
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_DOUBLE_EQ(requests[0], 0);
  // Starting outside and ending on the window still counts as a click at the end point.
  requests.clear();
  window.drag({250, 20}, {130, 20});
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_DOUBLE_EQ(requests[0], 1170 - 270);
}

TEST_F(OverviewTest, DrawsPoolKeysShadesAndWindow) {
  show(900, 540);  // window 100..160
  const double mw = 300.0 / 75;
  const double c3 = 35 * mw + mw / 2;  // C3 in the lower part, inside the window
  EXPECT_TRUE(near(window.pixelAt({c3, 35}), kAccent));
  EXPECT_TRUE(near(window.pixelAt({150, 35}), ui::Color{0.82, 0.82, 0.82, 1}));  // a plain white key in the window
  EXPECT_LT(window.pixelAt({20, 35}).red, 0.25);  // shaded left of the window
  EXPECT_LT(window.pixelAt({250, 35}).red, 0.25);
  EXPECT_GT(window.pixelAt({100.5, 30}).red, 0.85);  // the frame
}

}  // namespace
}  // namespace kep::test
