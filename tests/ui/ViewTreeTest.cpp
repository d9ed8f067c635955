// The retained tree: hit testing through transforms, layout helpers, measured frames, the scroll
// view, modal layers, inherited state and environment, and dirty-rectangle redraw.

#include <gtest/gtest.h>

#include <numbers>

#include "platform/ManualRunLoop.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/Canvas.h"
#include "ui/DrawingView.h"
#include "ui/HeadlessWindow.h"
#include "ui/Label.h"
#include "ui/ModalLayer.h"
#include "ui/ScrollView.h"
#include "ui/Shadow.h"
#include "ui/StackView.h"

namespace kep::ui {
namespace {

using test::nearlyEqual;

// A view of a fixed ideal size that fills itself with a colour and counts its draws.
class Box : public View {
public:
    Box(Size ideal, Color color = Color::white()) : ideal_(ideal), color_(color) {}
    // Ignores what is offered and always answers its fixed ideal size.
    Size sizeThatFits(const ProposedSize&) override { return ideal_; }
    // Counts each draw so tests can tell which views were redrawn.
    void draw(Canvas& c) override {
        ++draws;
        c.fillRect(bounds(), color_);
    }
    int draws = 0;

private:
    Size ideal_;
    Color color_;
};

// Every view test registers the bundled fonts and builds its windows on this manual loop.
class ViewTreeTest : public ::testing::Test {
protected:
    void SetUp() override { test::registerTestFonts(); }
    platform::ManualRunLoop loop;
};

TEST_F(ViewTreeTest, HitTestingFollowsTransformsClipsAndModes) {
    HeadlessWindow window({200, 200}, 1, loop);
    View& root = window.root();
    auto* scaled = root.emplace<Box>(Size{20, 20});
    scaled->setFrame({40, 40, 20, 20});
    // Scaled by 2 about its centre at 50,50, the 20-point square covers 30..70, so points outside
    // its frame still hit it.
    scaled->setScaleEffect(2, 2);  // about its centre: covers 30..70
    auto* rotated = root.emplace<Box>(Size{40, 40});
    rotated->setFrame({120, 20, 40, 40});
    // Rotated a quarter of pi about its centre at 140,40, a corner reaches about 28.3 from the
    // centre, up to y 11.7, which puts 140,13 inside and swings the frame's corner at 122,22 out.
    rotated->setTransform(Transform::rotation(std::numbers::pi / 4));
    auto* clipper = root.emplace<View>();
    clipper->setFrame({20, 120, 40, 40});
    // The 80-point child is cut to the clipper's 40-point square for hits as well as for drawing,
    // so 70,130 finds nothing.
    clipper->setClipsToBounds(true);
    auto* overflowing = clipper->emplace<Box>(Size{80, 80});
    overflowing->setFrame({0, 0, 80, 80});
    auto* round = root.emplace<Box>(Size{40, 40});
    round->setFrame({120, 120, 40, 40});
    // 122,122 is about 25.5 from the circle's centre at 140,140, beyond its radius of 20, although
    // inside the frame.
    round->setHitShape(Path::circle({20, 20}, 20));
    auto* passThrough = root.emplace<View>();
    passThrough->setFrame({0, 0, 200, 200});
    // Covers the whole window above the earlier views, yet no case finds it: hits go through it to
    // the views beneath.
    passThrough->setHitTestMode(HitTestMode::passThrough);
    auto* ghost = root.emplace<Box>(Size{200, 10});
    ghost->setFrame({0, 190, 200, 10});
    // Lies across the bottom but takes no hits, so 100,195 falls through to the root.
    ghost->setHitTestMode(HitTestMode::none);

    struct Case {
        Point at;
        View* expected;
    } cases[] = {
        {{32, 32}, scaled},       // outside the frame, inside the scaled square
        {{69, 50}, scaled},
        {{72, 50}, nullptr},
        {{140, 40}, rotated},     // centre
        {{122, 22}, nullptr},     // a corner of the frame that rotation swung away
        {{140, 13}, rotated},     // a rotated corner above the frame
        {{30, 130}, overflowing},
        {{70, 130}, nullptr},     // clipped away
        {{140, 140}, round},
        {{122, 122}, nullptr},    // outside the circle, inside the frame
        {{100, 195}, nullptr},    // takes no hits
    };
    for (const auto& c : cases) {
        View* hit = root.hitTest(c.at);
        // A hit on nothing but the root is compared as nullptr.
        EXPECT_EQ(hit == &root ? nullptr : hit, c.expected) << c.at.x << "," << c.at.y;
    }
    // Drawing follows the same transform as hit testing.
    window.render();
    EXPECT_TRUE(nearlyEqual(window.pixelAt({32, 32}), Color::white()));
    EXPECT_TRUE(nearlyEqual(window.pixelAt({140, 13}), Color::white()));
    EXPECT_TRUE(nearlyEqual(window.pixelAt({70, 130}), Color::clear()));
    // Conversions agree with both.
    EXPECT_NEAR(scaled->convertToRoot({0, 0}).x, 30, 1e-9);
    EXPECT_NEAR(scaled->convertFromRoot({70, 70})->x, 20, 1e-9);
    // frameIn(nullptr) is in root coordinates and gives the child's whole frame, not the part the
    // clip leaves.
    EXPECT_EQ(overflowing->frameIn(nullptr), (Rect{20, 120, 80, 80}));
}

// The later sibling is drawn on top and hit first until a higher z index puts red above it.
TEST_F(ViewTreeTest, ZOrderDecidesWhatIsDrawnOnTopAndHitFirst) {
    HeadlessWindow window({100, 100}, 1, loop);
    auto* red = window.root().emplace<Box>(Size{}, Color{1, 0, 0, 1});
    auto* blue = window.root().emplace<Box>(Size{}, Color{0, 0, 1, 1});
    red->setFrame({10, 10, 50, 50});
    blue->setFrame({30, 30, 50, 50});
    window.render();
    EXPECT_TRUE(nearlyEqual(window.pixelAt({40, 40}), Color{0, 0, 1, 1}));
    EXPECT_EQ(window.root().hitTest({40, 40}), blue);
    red->setZIndex(1);
    window.render();
    EXPECT_TRUE(nearlyEqual(window.pixelAt({40, 40}), Color{1, 0, 0, 1}));
    EXPECT_EQ(window.root().hitTest({40, 40}), red);
}

TEST_F(ViewTreeTest, HiddenAndDisabledHoldForTheWholeSubtree) {
    HeadlessWindow window({100, 100}, 1, loop);
    auto* group = window.root().emplace<View>();
    group->setFrame({0, 0, 100, 100});
    auto* child = group->emplace<Box>(Size{10, 10});
    child->setFrame({10, 10, 20, 20});
    EXPECT_TRUE(child->isShown());
    group->setEnabled(false);
    // isEnabled reads only the view's own flag; isEffectivelyEnabled also takes its ancestors into
    // account.
    EXPECT_TRUE(child->isEnabled());
    EXPECT_FALSE(child->isEffectivelyEnabled());
    group->setEnabled(true);
    group->setHidden(true);
    EXPECT_FALSE(child->isShown());
    // A hidden subtree takes no hits, so the point falls to the root.
    EXPECT_EQ(window.root().hitTest({15, 15}), &window.root());
    window.render();
    EXPECT_EQ(child->draws, 0);
    group->setHidden(false);
    window.render();
    EXPECT_EQ(child->draws, 1);
    // A view not in a tree is not shown.
    Box loose({1, 1});
    EXPECT_FALSE(loose.isShown());
}

// A key whose default of 7 applies wherever no ancestor has set a value.
const EnvironmentKey<int> kAccentKey{7};

// The nearest ancestor's value wins and clearing it uncovers the next one out; the window's pixel
// scale of 2 is read through the same mechanism.
TEST_F(ViewTreeTest, EnvironmentValuesAreInherited) {
    HeadlessWindow window({50, 50}, 2, loop);
    auto* outer = window.root().emplace<View>();
    auto* inner = outer->emplace<View>();
    auto* leaf = inner->emplace<View>();
    EXPECT_EQ(leaf->environment(kAccentKey), 7);
    EXPECT_EQ(leaf->environment(kPixelScaleKey), 2.0);
    outer->setEnvironment(kAccentKey, 3);
    EXPECT_EQ(leaf->environment(kAccentKey), 3);
    inner->setEnvironment(kAccentKey, 5);
    EXPECT_EQ(leaf->environment(kAccentKey), 5);
    EXPECT_EQ(outer->environment(kAccentKey), 3);
    inner->clearEnvironment(kAccentKey);
    EXPECT_EQ(leaf->environment(kAccentKey), 3);
}

TEST_F(ViewTreeTest, StacksPlaceChildrenWithSpacingPaddingAndFrames) {
    HeadlessWindow window({300, 100}, 1, loop);
    auto* row = window.root().emplace<StackView>(Axis::horizontal, 10, StackAlignment::center);
    row->setPadding({5, 8, 5, 8});
    row->setFrame({0, 0, 300, 60});
    auto* a = row->emplace<Box>(Size{40, 20});
    row->emplace<Spacer>();
    auto* b = row->emplace<Box>(Size{30, 50});
    auto* flexible = row->emplace<Box>(Size{10, 10});
    flexible->setFrameSpec({std::nullopt, std::nullopt, 20, 60, 0, kInfinity});
    auto* fixed = row->emplace<Box>(Size{999, 999});
    fixed->setFixedSize({25, 25});
    auto* hidden = row->emplace<Box>(Size{100, 10});
    // A hidden child takes no space and no gap: five children are shown, so there are four gaps.
    hidden->setHidden(true);
    window.render();
    // 300 - 16 padding - 4 gaps of 10 = 244 for the shown children: 40 + 30 + 25 fixed,
    // the flexible frame takes its maximum 60, the spacer the remaining 89.
    EXPECT_EQ(a->frame(), (Rect{8, 20, 40, 20}));
    // With centred alignment the 50-point box sits at (60 - 50) / 2 = 5, and its x adds the
    // 40-point box, the 89-point spacer and two gaps to the padding of 8.
    EXPECT_EQ(b->frame(), (Rect{8 + 40 + 10 + 89 + 10, 5, 30, 50}));
    EXPECT_EQ(flexible->frame().width, 60);
    EXPECT_EQ(fixed->frame().size(), (Size{25, 25}));
    // The fixed box ends at 300 minus the right padding of 8.
    EXPECT_NEAR(fixed->frame().maxX(), 292, 1e-9);

    // Ideal sizes of nested stacks add up.
    auto column = std::make_unique<StackView>(Axis::vertical, 4, StackAlignment::start);
    column->setPadding(Insets::all(2));
    column->emplace<Box>(Size{50, 10});
    column->emplace<Box>(Size{70, 20});
    // Width is the wider box, 70, plus padding 2 on each side: 74; height is 10 + 20 + a gap of 4
    // + padding 4: 38.
    EXPECT_EQ(column->measure({}), (Size{74, 38}));
    // Min and max frames clamp what is offered.
    Box clamped({10, 10});
    clamped.setMinSize({30, 0});
    clamped.setMaxSize({80, kInfinity});
    // An offer of 200 is held to the maximum 80, an offer of 5 is raised to the minimum 30, and
    // with nothing offered the ideal 10 is raised to 30.
    EXPECT_EQ(clamped.measure({200.0, 50.0}).width, 80);
    EXPECT_EQ(clamped.measure({5.0, 50.0}).width, 30);
    EXPECT_EQ(clamped.measure({}).width, 30);
}

TEST_F(ViewTreeTest, MeasuredFramesAreAvailableAfterLayout) {
    HeadlessWindow window({200, 200}, 1, loop);
    auto* column = window.root().emplace<StackView>(Axis::vertical, 0);
    column->setFrame({10, 20, 100, 150});
    column->setMainAlignment(StackAlignment::start);
    std::vector<Box*> rows;
    for (int i = 0; i < 5; ++i) rows.push_back(column->emplace<Box>(Size{100, 24}));
    // Runs layout without rendering, so frames are already set when read below.
    window.root().layoutIfNeeded();
    // A menu opening at the third row finds the row's rectangle in root coordinates.
    EXPECT_EQ(rows[2]->frameIn(nullptr), (Rect{10, 20 + 48, 100, 24}));
    // Relative to the column the third row starts at 2 * 24 = 48.
    EXPECT_EQ(rows[2]->frameIn(column), (Rect{0, 48, 100, 24}));
}

TEST_F(ViewTreeTest, ScrollViewKeepsAMaximumLengthAndScrollsToChildren) {
    HeadlessWindow window({200, 400}, 1, loop);
    auto* scroll = window.root().emplace<ScrollView>();
    auto* list = scroll->setContent(std::make_unique<StackView>(Axis::vertical, 0));
    std::vector<View*> rows;
    for (int i = 0; i < 20; ++i) {
        auto* row = list->emplace<Box>(Size{100, 30});
        row->setIdentifier("row" + std::to_string(i));
        rows.push_back(row);
    }
    scroll->setMaxLength(200);
    // 400 offered is capped at the maximum length of 200; 120 offered is less than the maximum and
    // is used as it is.
    EXPECT_EQ(scroll->measure({200.0, 400.0}), (Size{200, 200}));
    EXPECT_EQ(scroll->measure({200.0, 120.0}).height, 120);
    scroll->setFrame({0, 0, 200, 200});
    window.render();
    // Twenty rows of 30 make 600 points of content in a 200-point view, so the offset can reach
    // 400.
    EXPECT_EQ(scroll->maxOffset(), 400);

    // Row 10 spans 300..330; nearest moves just far enough to show its bottom edge, 330 - 200 =
    // 130, which leaves it at 170 in the view, with x 50 centring the 100-point row in 200.
    scroll->scrollTo(rows[10], ScrollAnchor::nearest);
    EXPECT_EQ(scroll->offset(), 330 - 200);
    EXPECT_EQ(rows[10]->frameIn(scroll), (Rect{50, 170, 100, 30}));
    // start puts row 2's top edge, 2 * 30 = 60, at the top of the view.
    scroll->scrollTo(rows[2], ScrollAnchor::start);
    EXPECT_EQ(scroll->offset(), 60);
    EXPECT_TRUE(scroll->scrollToIdentifier("row19", ScrollAnchor::start));
    EXPECT_EQ(scroll->offset(), 400);  // clamped at the end
    EXPECT_FALSE(scroll->scrollToIdentifier("nothing"));

    // An animated scroll eases to its target over the given time, on the run loop.
    scroll->scrollTo(rows[0], ScrollAnchor::start, 0.3);
    EXPECT_EQ(scroll->offset(), 400);
    loop.advance(0.15);
    EXPECT_GT(scroll->offset(), 0);
    EXPECT_LT(scroll->offset(), 400);
    loop.advance(0.2);
    EXPECT_EQ(scroll->offset(), 0);

    // The wheel scrolls; content that fits leaves the wheel to the parent.
    EXPECT_TRUE(window.wheel({50, 50}, 0, -2));
    EXPECT_EQ(scroll->offset(), 2 * ScrollView::kLineStep);
    // With the last argument true, the 5 is taken as points and subtracted as it is rather than as
    // line steps.
    EXPECT_TRUE(window.wheel({50, 50}, 0, 5, true));
    EXPECT_EQ(scroll->offset(), 2 * ScrollView::kLineStep - 5);
    // A 600-point frame holds all 600 points of content, so nothing can scroll and the wheel is
    // not consumed.
    scroll->setMaxLength(kInfinity);
    scroll->setFrame({0, 0, 200, 600});
    window.render();
    EXPECT_FALSE(window.wheel({50, 50}, 0, -2));
}

TEST_F(ViewTreeTest, ModalLayersBlockInputBeneathThemAndReportBackdropPresses) {
    struct Tapped : Box {
        using Box::Box;
        bool onPointerDown(const PointerEvent&) override {
            ++presses;
            return true;
        }
        int presses = 0;
    };
    HeadlessWindow window({300, 200}, 1, loop);
    auto* under = window.root().setContentView(std::make_unique<Tapped>(Size{300, 200}));
    int backdrop = 0;
    ModalOptions options;
    options.onBackdropPress = [&] { ++backdrop; };
    // The 100 by 60 dialog is centred in 300 by 200: at (300 - 100) / 2 = 100 and (200 - 60) / 2 =
    // 70.
    auto* layer = window.root().presentModal(std::make_unique<Tapped>(Size{100, 60}, Color::fromRGB24(0x141518)), options);
    window.render();
    auto* dialog = static_cast<Tapped*>(layer->content());
    EXPECT_EQ(dialog->frame(), (Rect{100, 70, 100, 60}));
    window.click({150, 100});
    EXPECT_EQ(dialog->presses, 1);
    // A press outside the dialog goes to the backdrop callback and never reaches the view beneath.
    window.click({10, 10});
    EXPECT_EQ(backdrop, 1);
    EXPECT_EQ(static_cast<Tapped*>(under)->presses, 0);
    // The wheel over the backdrop is consumed as well, so nothing beneath scrolls.
    EXPECT_TRUE(window.wheel({10, 10}, 0, 1));
    // The backdrop dims what lies beneath.
    EXPECT_LT(window.pixelAt({10, 10}).red, 0.7);
    window.root().dismissModal(layer);
    // Lets any work the dismissal left on the loop finish before the click below tests the view
    // beneath.
    loop.runPending();
    window.click({10, 10});
    EXPECT_EQ(static_cast<Tapped*>(under)->presses, 1);
    EXPECT_TRUE(window.root().modalLayers().empty());
}

TEST_F(ViewTreeTest, OnlyTheChangedAreaIsRedrawn) {
    HeadlessWindow window({400, 300}, 2, loop);
    auto* background = window.root().setContentView(std::make_unique<Box>(Size{400, 300}, Color::fromRGB24(0x202020)));
    std::vector<Box*> boxes;
    for (int i = 0; i < 8; ++i) {
        auto* b = background->emplace<Box>(Size{30, 30}, Color::fromRGB24(0x59A7E8));
        b->setFrame({10.0 + i * 45, 10, 30, 30});
        boxes.push_back(b);
    }
    window.render();
    // Once rendered, nothing asks for another render until something changes.
    EXPECT_FALSE(window.renderRequested());
    for (auto* b : boxes) EXPECT_EQ(b->draws, 1);

    // Only box 3 is marked; its frame starts at 10 + 3 * 45 = 145.
    boxes[3]->setNeedsDisplay();
    EXPECT_TRUE(window.renderRequested());
    // render returns the rectangles it redrew, in points despite the pixel scale of 2.
    const auto drawn = window.render();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], (Rect{145, 10, 30, 30}));
    EXPECT_EQ(boxes[3]->draws, 2);
    EXPECT_EQ(boxes[2]->draws, 1);
    EXPECT_EQ(boxes[4]->draws, 1);

    // Moving a view redraws where it was and where it is; a shadow's overflow counts too.
    boxes[0]->setVisualOverflow(Insets::all(6));
    window.render();
    boxes[0]->setFrame({10, 100, 30, 30});
    const auto moved = window.render();
    Rect all;
    for (const auto& r : moved) all = all.united(r);
    EXPECT_TRUE(all.contains(Rect{4, 4, 42, 42}));
    EXPECT_TRUE(all.contains(Rect{4, 94, 42, 42}));
    EXPECT_TRUE(nearlyEqual(window.pixelAt({20, 20}), Color::fromRGB24(0x202020)));
    EXPECT_TRUE(nearlyEqual(window.pixelAt({20, 110}), Color::fromRGB24(0x59A7E8)));

    // Nothing to do draws nothing.
    EXPECT_TRUE(window.render().empty());
}

TEST_F(ViewTreeTest, LayersOfGroupsHoldAllTheyDraw) {
    // A layer covers the drawing view rather than the window, yet nothing it draws is lost: a
    // child outside a half-transparent parent, and a shadow cast beyond the view that casts it.
    HeadlessWindow window({100, 80}, 2, loop);
    auto* background = window.root().setContentView(std::make_unique<Box>(Size{100, 80}, Color::black()));
    auto* parent = background->emplace<Box>(Size{20, 20}, Color::white());
    parent->setFrame({10, 10, 20, 20});
    // White at half opacity over black gives 0.5 grey, also for the child that lies wholly outside
    // its parent at 50..70.
    parent->setOpacity(0.5);
    auto* child = parent->emplace<Box>(Size{20, 20}, Color::white());
    child->setFrame({40, 0, 20, 20});
    auto* caster = background->emplace<DrawingView>([](Canvas& c, Size s) {
        c.beginGroup();
        c.fillRect({0, 0, s.width, s.height}, Color::white());
        // The red shadow, cast 12 points down from the caster at y 40..50, covers y 52..62, so the
        // pixel at y 58 is red.
        c.endGroupWithShadow(Shadow{Color::fromRGB24(0xFF0000), 0, {0, 12}});
    });
    caster->setFrame({10, 40, 20, 10});
    window.renderAll();
    EXPECT_TRUE(nearlyEqual(window.pixelAt({20, 20}), (Color{0.5, 0.5, 0.5, 1})));
    EXPECT_TRUE(nearlyEqual(window.pixelAt({60, 20}), (Color{0.5, 0.5, 0.5, 1})));
    EXPECT_TRUE(nearlyEqual(window.pixelAt({20, 45}), Color::white()));
    EXPECT_TRUE(nearlyEqual(window.pixelAt({20, 58}), Color::fromRGB24(0xFF0000)));
}

TEST_F(ViewTreeTest, RedrawingAtFractionalPlacesAndZoomsLeavesNoSeams) {
    // A panel over a differently coloured background, and on it a control between pixel edges:
    // redrawing only the control gives the very pixels a whole redraw gives.
    for (const double scale : {1.0, 1126.0 / 1024.0, 1.5}) {
        SCOPED_TRACE(scale);
        HeadlessWindow window({400, 300}, scale, loop);
        auto* background = window.root().setContentView(std::make_unique<Box>(Size{400, 300}, Color::fromRGB24(0x101113)));
        auto* panel = background->emplace<Box>(Size{300, 200}, Color::fromRGB24(0x141518));
        panel->setFrame({10, 49.98, 380, 240});
        auto* control = background->emplace<Box>(Size{42, 48}, Color::fromRGB24(0x3FA08A));
        control->setFrame({170.88, 63.2, 42, 48});
        window.renderAll();
        const auto before = [&] {
            std::vector<Color> pixels;
            for (int y = 0; y < window.pixelHeight(); ++y)
                for (int x = 0; x < window.pixelWidth(); ++x) pixels.push_back(window.pixel(x, y));
            return pixels;
        }();
        // Three partial redraws show that repeated redraws of the same area add no drift.
        for (int round = 0; round < 3; ++round) {
            control->setNeedsDisplay();
            window.render();
        }
        int differing = 0;
        for (int y = 0, i = 0; y < window.pixelHeight(); ++y)
            for (int x = 0; x < window.pixelWidth(); ++x, ++i) differing += window.pixel(x, y) != before[static_cast<size_t>(i)];
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(ViewTreeTest, LabelsSizeToTheirTextAndShrinkWhenAllowed) {
    HeadlessWindow window({300, 100}, 1, loop);
    TextStyle style{Font::system(13, FontWeight::semibold)};
    auto* label = window.root().emplace<Label>("Velocity 127", style);
    const Size ideal = label->measure({});
    // The ideal width is the measured text width rounded up to a whole point.
    EXPECT_NEAR(ideal.width, std::ceil(TextLayout::measureWidth("Velocity 127", style)), 1e-9);
    // Offered 40, the label takes 40 and truncates its text.
    EXPECT_EQ(label->measure({40.0, std::nullopt}).width, 40);
    label->setFrame({0, 0, 40, ideal.height});
    EXPECT_TRUE(label->isTruncated());
    // A minimum scale of 0.8 lets the text shrink to 80 percent: 90 percent of the width fits, 50
    // percent still truncates.
    label->setMinimumScaleFactor(0.8);
    label->setFrame({0, 0, std::floor(ideal.width * 0.9), ideal.height});
    EXPECT_FALSE(label->isTruncated());
    label->setFrame({0, 0, std::floor(ideal.width * 0.5), ideal.height});
    EXPECT_TRUE(label->isTruncated());
}

TEST_F(ViewTreeTest, RemovingAViewFromItsOwnHandlerIsSafe) {
    struct SelfRemoving : Box {
        using Box::Box;
        bool onPointerDown(const PointerEvent&) override {
            removeFromParent();
            return true;
        }
    };
    HeadlessWindow window({100, 100}, 1, loop);
    auto* v = window.root().emplace<SelfRemoving>(Size{50, 50});
    v->setFrame({0, 0, 50, 50});
    // ViewRef turns false once the view it refers to is deleted.
    ViewRef ref(v);
    window.pointerDown({10, 10});
    // Gone from the tree, and deleted once the event was over.
    EXPECT_FALSE(ref);
    // The removed view leaves no press in progress behind it.
    EXPECT_FALSE(window.root().isPressInProgress());
    // The release that follows comes with nothing pressed.
    window.pointerUp({10, 10});
}

} // namespace
} // namespace kep::ui
