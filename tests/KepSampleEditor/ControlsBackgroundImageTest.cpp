// The theme's background picture view: spans the canvas width at the picture's proportions,
// centred when taller than the canvas and at the top otherwise, cut at the canvas, and never in
// the way of clicks.

#include "KepSampleEditor/Controls/KepBackgroundImageView.h"
#include "KepSampleEditor/Controls/KepLoadButton.h"
#include "tests/KepSampleEditor/ControlsTestSupport.h"
#include "ui/RootView.h"

#include <cairo.h>

#include <cmath>
#include <utility>
#include <vector>

namespace kep {
namespace {

struct Band {
  int fromRow;
  int toRow;  // exclusive
  ui::Color color;
};

// A picture of horizontal colour bands, green where no band is given.
ui::Image bandedPicture(int width, int height, const std::vector<Band>& bands) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0, 1, 0);
  cairo_paint(cr);
  for (const Band& b : bands) {
    cairo_set_source_rgb(cr, b.color.red, b.color.green, b.color.blue);
    cairo_rectangle(cr, 0, b.fromRow, width, b.toRow - b.fromRow);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  ui::Image image = ui::Image::fromSurface(surface);
  cairo_surface_destroy(surface);
  return image;
}

const ui::Color kRed = ui::Color::fromRGB24(0xFF0000);
const ui::Color kGreen = ui::Color::fromRGB24(0x00FF00);
const ui::Color kYellow = ui::Color::fromRGB24(0xFFFF00);
const ui::Color kBlue = ui::Color::fromRGB24(0x0000FF);

class ControlsBackgroundImage : public test::ControlsTest {
protected:
  ControlsBackgroundImage() : ControlsTest({1100, 400}, 1) {}
  KepBackgroundImageView* make(ui::Image image, ui::Size canvas = {1024, 335}) {
    return place({20, 20, canvas.width, canvas.height}, std::make_unique<KepBackgroundImageView>(std::move(image), canvas));
  }
  ui::Color pixel(const ui::View* v, ui::Point local) { return window_.pixelAt(at(v, local)); }
};

TEST_F(ControlsBackgroundImage, TallPictureIsCentredAndCut) {
  // 2048 x 1024 pixels on 1024 x 335 points: drawn 1024 x 512, 88.5 points cut at top and bottom,
  // so picture row 177 is the canvas' top edge and row 847 its bottom edge.
  auto* view = make(bandedPicture(2048, 1024, {{150, 170, kRed}, {181, 201, kYellow}, {854, 1024, kBlue}}));
  EXPECT_EQ(view->frame().size(), (ui::Size{1024, 335}));
  EXPECT_TRUE(test::rectNear(view->pictureRect(), {0, -88.5, 1024, 512}));
  render();
  EXPECT_TRUE(test::near(pixel(view, {512, 6}), kYellow));  // rows 189..190
  EXPECT_TRUE(test::near(pixel(view, {512, 0.5}), kGreen));  // the red band lies above the cut
  EXPECT_TRUE(test::near(pixel(view, {512, 330}), kGreen));  // the blue band lies below it
  EXPECT_TRUE(test::near(pixel(view, {1, 200}), kGreen));    // spans the whole width
  EXPECT_TRUE(test::near(pixel(view, {1023, 200}), kGreen));
  // Nothing drawn outside the canvas.
  EXPECT_EQ(pixel(view, {512, -2}).alpha, 0);
  EXPECT_EQ(pixel(view, {512, 337}).alpha, 0);
  save("background-tall");
}

TEST_F(ControlsBackgroundImage, ShortPictureSitsAtTheTop) {
  // 2048 x 512 pixels: drawn 1024 x 256 from the canvas' top; below it the view draws nothing.
  auto* view = make(bandedPicture(2048, 512, {{0, 20, kRed}, {492, 512, kBlue}}));
  EXPECT_TRUE(test::rectNear(view->pictureRect(), {0, 0, 1024, 256}));
  render();
  EXPECT_TRUE(test::near(pixel(view, {512, 2}), kRed));
  EXPECT_TRUE(test::near(pixel(view, {512, 251}), kBlue));
  EXPECT_EQ(pixel(view, {512, 260}).alpha, 0);
  EXPECT_EQ(pixel(view, {512, 330}).alpha, 0);
}

TEST_F(ControlsBackgroundImage, FollowsTheCanvasAndDrawsNothingWithoutAPicture) {
  auto* view = make(bandedPicture(400, 100, {}), {1024, 335});
  EXPECT_TRUE(test::rectNear(view->pictureRect(), {0, 0, 1024, 256}));
  // A wider canvas (the window zoomed) rescales the picture; the view takes the canvas' size.
  view->update(view->image(), {800, 100});
  static_cast<KepPlaceModifier*>(view->parent())->setRect({20, 20, 800, 100});
  render();
  EXPECT_EQ(view->frame().size(), (ui::Size{800, 100}));
  EXPECT_TRUE(test::rectNear(view->pictureRect(), {0, -50, 800, 200}));
  EXPECT_TRUE(test::near(pixel(view, {400, 50}), kGreen));

  view->update(ui::Image(), {800, 100});
  EXPECT_TRUE(view->pictureRect().isEmpty());
  render();
  EXPECT_EQ(pixel(view, {400, 50}).alpha, 0);

  // Sides that are negative or not numbers cover nothing.
  view->update(bandedPicture(4, 4, {}), {-5, std::nan("")});
  EXPECT_EQ(view->canvas(), (ui::Size{0, 0}));
  EXPECT_TRUE(view->pictureRect().isEmpty());
}

TEST_F(ControlsBackgroundImage, ClicksPassThrough) {
  int taps = 0;
  auto* button = place({100, 100, 48, 28}, std::make_unique<KepLoadButton>(KepLoadButton::Config{
                                               "LOAD", kBlue, kBlue, kYellow, true, false, [&] { ++taps; }}));
  auto* view = make(bandedPicture(2048, 1024, {}));
  render();
  EXPECT_TRUE(test::near(pixel(view, {104, 94}), kGreen));  // drawn over the button
  EXPECT_EQ(window_.root().viewAt(at(button, {24, 14})), button);
  window_.click(at(button, {24, 14}));
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace kep
