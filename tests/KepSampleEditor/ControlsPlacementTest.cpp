// Snapping rectangles of the design canvas to the device pixel grid, and placing content there.

#include "KepSampleEditor/Controls/KepPixelGridKey.h"
#include "KepSampleEditor/Controls/KepPlaceModifier.h"
#include "KepSampleEditor/Controls/KepRect.h"
#include "tests/KepSampleEditor/ControlsTestSupport.h"
#include "ui/DrawingView.h"

namespace kep {
namespace {

TEST(ControlsPlacement, SnapToPixelGrid) {
  struct Case {
    double grid;
    KepRect in;
    KepRect out;
  } cases[] = {
      {0, {10.3, 5.2, 20.1, 10.0}, {10.3, 5.2, 20.1, 10.0}},   // unset grid: unchanged
      {-1, {10.3, 5.2, 20.1, 10.0}, {10.3, 5.2, 20.1, 10.0}},  // negative grid: as 0
      {2, {10.3, 5.2, 20.1, 10.0}, {10.5, 5.0, 20.0, 10.0}},
      {2, {0, 0, 0.1, 10}, {0, 0, 0.5, 10}},  // never below one device pixel
      {2, {0, 0, 0, 0}, {0, 0, 0.5, 0.5}},
      {2, {-0.25, 0, 4, 4}, {-0.5, 0, 4.5, 4}},  // halves away from zero
      {1, {446.55, 77.98, 249.55, 28}, {447, 78, 249, 28}},
  };
  for (const auto& c : cases) {
    const KepRect r = snapToPixelGrid(c.grid, c.in);
    EXPECT_DOUBLE_EQ(r.x, c.out.x) << c.grid << " " << c.in.x;
    EXPECT_DOUBLE_EQ(r.y, c.out.y) << c.grid << " " << c.in.x;
    EXPECT_DOUBLE_EQ(r.w, c.out.w) << c.grid << " " << c.in.x;
    EXPECT_DOUBLE_EQ(r.h, c.out.h) << c.grid << " " << c.in.x;
  }
  // Neighbours that share an edge in design points still share it after snapping.
  const KepRect left = snapToPixelGrid(1.5, {10.2, 0, 30.37, 5}), right = snapToPixelGrid(1.5, {40.57, 0, 12, 5});
  EXPECT_NEAR(left.x + left.w, right.x, 1e-12);
}

class ControlsPlacementView : public test::ControlsTest {};

TEST_F(ControlsPlacementView, ContentSitsInTheSnappedRectangleWithItsAlignment) {
  auto box = std::make_unique<ui::DrawingView>();
  box->setFixedSize({10, 6});
  ui::View* leading = place({446.55, 77.98, 249.55, 28}, std::move(box), ui::Alignment::leading());
  auto centred = std::make_unique<ui::DrawingView>();
  centred->setFixedSize({10, 6});
  ui::View* middle = place({20.3, 10.2, 30.1, 20}, std::move(centred));

  // Grid 0: the design rectangle as it is.
  EXPECT_TRUE(test::rectNear(leading->frameIn(), {446.55, 88.98, 10, 6}));
  EXPECT_TRUE(test::rectNear(middle->parent()->frame(), {20.3, 10.2, 30.1, 20}));

  // The root publishes a grid: everything re-snaps.
  canvas_->setEnvironment(KepPixelGridKey, 1.0);
  window_.render();
  EXPECT_TRUE(test::rectNear(leading->parent()->frame(), {447, 78, 249, 28}));
  EXPECT_TRUE(test::rectNear(leading->frameIn(), {447, 89, 10, 6}));
  EXPECT_TRUE(test::rectNear(middle->parent()->frame(), {20, 10, 30, 20}));
  EXPECT_TRUE(test::rectNear(middle->frameIn(), {30, 17, 10, 6}));

  // The placement itself takes no clicks; its content does.
  EXPECT_EQ(window_.root().viewAt({449, 91}), leading);
  EXPECT_NE(window_.root().viewAt({600, 91}), leading->parent());
}

}  // namespace
}  // namespace kep
