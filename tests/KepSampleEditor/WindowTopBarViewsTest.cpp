/*
 * Checks the top bar's volume knob, SVG path reader, logo mark and floppy icon. The knob's static
 * functions are tested as plain mappings between knob position and whole decibels. A fixture then
 * puts one knob on the test window's canvas, drives it with pointer events and clicks, and reads
 * back the reports its callback collected and its pointer angle. Parsed paths are turned into
 * short text so they can be compared as strings, and the icons are rendered and their pixels
 * sampled.
 */
#include "KepSampleEditor/Window/KepLogoMark.h"
#include "KepSampleEditor/Window/KepSvgPath.h"
#include "KepSampleEditor/Window/TopBarFloppyDiskIcon.h"
#include "KepSampleEditor/Window/TopBarVolumeKnob.h"
#include "tests/KepSampleEditor/WindowGroupsTestSupport.h"

#include <cmath>

namespace kep::test {
namespace {

TEST(VolumeKnobScale, DecibelsAndPositions) {
  struct Case {
    double position;
    int db;
  };
  // Positions outside 0...1 and NaN clamp to the ends: -1 and NaN read as -48 dB, and 7 as 12 dB.
  // The middle position, 0.5, is 0 dB, so the lower half spans 48 dB and the upper half only 12.
  const Case cases[] = {{-1, -48}, {0, -48}, {0.1, -27}, {0.25, -14}, {0.5, 0}, {0.75, 6}, {1, 12}, {7, 12},
                        {std::nan(""), -48}};
  for (const Case& c : cases) EXPECT_EQ(TopBarVolumeKnob::knobToDecibels(c.position), c.db) << c.position;
  EXPECT_NEAR(TopBarVolumeKnob::decibelsToKnobNorm(-6), 0.38281, 1e-5);
  EXPECT_DOUBLE_EQ(TopBarVolumeKnob::decibelsToKnobNorm(6), 0.75);
  // Every whole decibel in the range survives a round trip through a knob position, so the two
  // mappings agree at each integer.
  for (int db = -48; db <= 12; ++db) {
    EXPECT_EQ(TopBarVolumeKnob::knobToDecibels(TopBarVolumeKnob::decibelsToKnobNorm(db)), db);
  }
}

class VolumeKnobTest : public WindowGroupsTest {
protected:
  // Builds the knob on first use and reuses it afterwards. The getter lambda reads value_ each
  // time it is called, so a test that changes value_ after creation sees the knob follow.
  TopBarVolumeKnob* knob() {
    if (!knob_) {
      auto view = std::make_unique<TopBarVolumeKnob>(
          TopBarVolumeKnob::Config{[this] { return value_; }, [this](int db) { reports_.push_back(db); }, 16, 0.005});
      view->setFrame({500, 11, 36, 28});
      // addChild takes ownership and returns a base pointer, which is cast back to the knob type
      // that was passed in.
      knob_ = static_cast<TopBarVolumeKnob*>(canvas_->addChild(std::move(view)));
      render();
    }
    return knob_;
  }

  int value_ = -48;
  std::vector<int> reports_;
  TopBarVolumeKnob* knob_ = nullptr;
};

TEST_F(VolumeKnobTest, PointerAngleFollowsTheValue) {
  // The pointer sweeps 280 degrees: -48 dB points to -140, 0 dB straight up, and 12 dB to 140.
  EXPECT_DOUBLE_EQ(knob()->rotationDegrees(), -140);
  value_ = 0;
  EXPECT_DOUBLE_EQ(knob()->rotationDegrees(), 0);
  value_ = 12;
  EXPECT_DOUBLE_EQ(knob()->rotationDegrees(), 140);
}

TEST_F(VolumeKnobTest, DragUpCoversTheRangeAndReportsEveryMove) {
  const ui::Point start = centerOf(knob());
  window_.pointerDown(start);
  EXPECT_EQ(reports_, (std::vector<int>{-48}));  // the press alone reports the current value
  // Moving 100 points up takes the knob from the bottom to 0 dB, which is half its position range;
  // 200 points reaches the top.
  window_.pointerMove(start + ui::Point{0, -100});
  EXPECT_EQ(reports_.back(), 0);
  window_.pointerMove(start + ui::Point{0, -200});
  EXPECT_EQ(reports_.back(), 12);
  // Past the top the value stays at 12, but the move is still reported, which is why one press and
  // three moves give four reports.
  window_.pointerMove(start + ui::Point{0, -260});
  EXPECT_EQ(reports_.back(), 12);
  EXPECT_EQ(reports_.size(), 4u);
  // The caller has not changed its value: the pointer follows the drag all the same.
  EXPECT_DOUBLE_EQ(knob()->rotationDegrees(), 140);
  window_.pointerUp(start + ui::Point{0, -260});
  EXPECT_FALSE(knob()->dragStartNorm().has_value());
  // Once the drag ends, the angle returns to the caller's value, which is still -48.
  EXPECT_DOUBLE_EQ(knob()->rotationDegrees(), -140);
}

TEST_F(VolumeKnobTest, DoubleClickReportsZeroEvenAtZero) {
  value_ = 0;
  window_.click(centerOf(knob()));
  window_.click(centerOf(knob()));
  // Each press reports the current value. The second click of the pair then adds a reset to 0,
  // even when the value is already 0.
  EXPECT_EQ(reports_, (std::vector<int>{0, 0, 0}));
  value_ = -20;
  reports_.clear();
  // The loop's time moves on before the next pair of clicks, which again gives two press reports
  // followed by the reset.
  loop_.advance(2);
  window_.click(centerOf(knob()));
  window_.click(centerOf(knob()));
  EXPECT_EQ(reports_, (std::vector<int>{-20, -20, 0}));
}

// Elements of a path as text: "M x y", "L x y", "C ...", "Z".
std::string describe(const ui::Path& path) {
  std::string text;
  for (const auto& e : path.elements()) {
    char item[96];
    switch (e.kind) {
      case ui::Path::Element::Kind::move: std::snprintf(item, sizeof item, "M%g,%g ", e.points[0].x, e.points[0].y); break;
      case ui::Path::Element::Kind::line: std::snprintf(item, sizeof item, "L%g,%g ", e.points[0].x, e.points[0].y); break;
      // A cubic is written by its end point only, so a quadratic that was turned into a cubic
      // shows just the point it ends on.
      case ui::Path::Element::Kind::cubic: std::snprintf(item, sizeof item, "C%g,%g ", e.points[2].x, e.points[2].y); break;
      case ui::Path::Element::Kind::close: std::snprintf(item, sizeof item, "Z "); break;
    }
    // Every item ends with a space, which is why each expected string has a trailing space.
    text += item;
  }
  return text;
}

TEST(SvgPathReader, CommandsAndTokens) {
  struct Case {
    const char* input;
    const char* expected;
  };
  // Numbers after a move continue as lines. A command with missing coordinates is dropped whole,
  // and Q comes back as a cubic. A stray token is skipped. inf, nan and the overflowing 1e400 are
  // skipped too, so the finite numbers 1 and 2 pair up and the lone 3 left over is dropped. Input
  // with no move gives an empty path.
  const Case cases[] = {
      {"M 0 0 10 0 10 10 Z", "M0,0 L10,0 L10,10 Z "},
      {"M1,2L3 4", "M1,2 L3,4 "},
      {"M 1 2 L 3 4", "M1,2 L3,4 "},
      {"M 0 0 Q 1 2 3", "M0,0 "},
      {"M 0 0 Q 5 0 10 10", "M0,0 C10,10 "},
      {"M 0 0 l 5 5", "M0,0 L5,5 "},
      {"M 0 0 L 5 x 6 7", "M0,0 L5,6 "},
      {"M 0 0 L inf 1 nan 2 1e400 3", "M0,0 L1,2 "},
      {"M\t-1.5e1\n+2 L .5 -.5", "M-15,2 L0.5,-0.5 "},
      {"", ""},
      {"Z", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(describe(parseSvgPath(c.input)), c.expected) << c.input;
}

TEST(LogoMark, KeepsItsProportionsFromTheLeft) {
  const ui::Rect bounds = KepLogoMark::markPath().bounds();
  EXPECT_NEAR(bounds.height, KepLogoMark::kDesignHeight, 1e-9);
  EXPECT_LE(bounds.width, KepLogoMark::kDesignHeight * KepLogoMark::kAspect + 1e-6);
  // The frame 69.8625792 by 18 has the mark's own proportion, so the height sets the scale.
  // 38.812544 is the width that this proportion gives a height of 10. In the taller frame of
  // height 40 the width is therefore the limit, and the mark scales as if it were 10 high.
  EXPECT_DOUBLE_EQ(KepLogoMark::scaleFor({69.8625792, 18}), 18 / 781.25);
  EXPECT_DOUBLE_EQ(KepLogoMark::scaleFor({38.812544, 40}), 10 / 781.25);
}

class IconsTest : public WindowGroupsTest {};

TEST_F(IconsTest, LogoAndFloppyDraw) {
  auto logo = std::make_unique<KepLogoMark>(ui::Color::white());
  logo->setFrame({20, 16, 69.8625792, 18});
  canvas_->addChild(std::move(logo));
  auto floppy = std::make_unique<TopBarFloppyDiskIcon>();
  floppy->setColor(ui::Color::white());
  floppy->setFrame({900, 19, 12, 12});
  canvas_->addChild(std::move(floppy));
  save("top-bar-icons");
  // Inside the K's stem and on the floppy's left edge there is paint; inside the disk there is none.
  EXPECT_GT(window_.pixelAt({21, 25}).alpha, 0.5);
  // The point 901.5 lies one and a half points inside the icon's 12-point frame, on its left edge.
  EXPECT_GT(window_.pixelAt({900 + 3 * 0.5, 25}).alpha, 0.3);
  EXPECT_LT(window_.pixelAt({906, 22}).alpha, 0.1);
  const auto paths = TopBarFloppyDiskIcon::paths(24);
  EXPECT_NEAR(paths[0].bounds().width, 16, 1e-9);
  EXPECT_NEAR(paths[0].bounds().height, 18, 1e-9);
}

}  // namespace
}  // namespace kep::test
