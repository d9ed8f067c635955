// Renders sample views to PNG files kept under the build folder and checks what a person would
// check in them: sizes, text widths, clipping, shadows, symbols.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ManualRunLoop.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/Canvas.h"
#include "ui/DrawingView.h"
#include "ui/HeadlessWindow.h"
#include "ui/Label.h"
#include "ui/StackView.h"
#include "ui/SymbolView.h"
#include "ui/TextField.h"
#include "ui/Symbols.h"
#include "tests/support/TestPaths.h"

namespace kep::ui {
namespace {

using test::artefactFolder;
using test::nearlyEqual;

// Registers the test fonts before each test; the manual loop is what the headless windows below
// are built on.
class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override { test::registerTestFonts(); }
    platform::ManualRunLoop loop;
};

TEST_F(GalleryTest, BundledFamiliesResolveToTheirFonts) {
    // The fonts come from the bundle's Resources/Fonts folder, where the build stages them.
    EXPECT_TRUE(FontLibrary::shared().ensureBundleFontsRegistered(std::filesystem::path(kep::test::uiFontsDir()).parent_path()));
    struct Case {
        const char* requested;
        const char* drawnWith;
    } cases[] = {
        {"", "Inter"},
        {"Segoe UI", "Inter"},
        {"Segoe UI Semibold", "Inter"},
        {"Michroma", "Michroma"},
        {"Michroma-Regular", "Michroma"},
        {"DSEG7 Classic", "DSEG7 Classic"},
        {"DSEG7Classic-Regular", "DSEG7 Classic"},
    };
    // Aliases and PostScript-style names resolve to a bundled family, and hasFamily answers true
    // for the alias as well as for the family.
    for (const auto& c : cases) {
        EXPECT_EQ(FontLibrary::shared().matchedFamily(Font::named(c.requested, 12)), c.drawnWith) << c.requested;
        EXPECT_TRUE(FontLibrary::shared().hasFamily(c.requested)) << c.requested;
    }
    // "Segoe UI Semibold" asks for the semibold face: it measures as Inter semibold does.
    TextStyle semibold{Font::system(12, FontWeight::semibold)};
    TextStyle named{Font::named("Segoe UI Semibold", 12)};
    // DOUBLE_EQ needs exactly the same width, so the alias must pick the very same face as the
    // semibold system font.
    EXPECT_DOUBLE_EQ(TextLayout::measureWidth("Semibold text", named), TextLayout::measureWidth("Semibold text", semibold));
    // The faces are really used, not a fallback: Michroma is far wider than the interface font.
    const double inter = TextLayout::measureWidth("MICHROMA 2024", TextStyle{Font::system(14)});
    // Wider by more than 1.3 times the interface font only if the real Michroma face was loaded.
    EXPECT_GT(TextLayout::measureWidth("MICHROMA 2024", TextStyle{Font::named("Michroma", 14)}), inter * 1.3);
}

TEST_F(GalleryTest, TextMeasuresAsTypeShould) {
    const TextStyle base{Font::system(12)};
    // Eight capitals at 12 points should average between 5 and about 11 points each.
    const double plain = TextLayout::measureWidth("ABCDEFGH", base);
    EXPECT_GT(plain, 40);
    EXPECT_LT(plain, 90);

    // Fractional sizes scale widths smoothly; heavier weights are wider.
    TextStyle fractional = base;
    fractional.font.size = 10.6;
    const double w106 = TextLayout::measureWidth("ABCDEFGH", fractional);
    // Widths follow the size in proportion: if plain were 60, 10.6 points gives 53, within half a
    // point, so sizes are not rounded to whole points.
    EXPECT_NEAR(w106, plain * 10.6 / 12, 0.5);
    TextStyle bold = base;
    bold.font.weight = FontWeight::bold;
    EXPECT_GT(TextLayout::measureWidth("ABCDEFGH", bold), plain);

    // Tracking adds its amount once per character.
    TextStyle tracked = base;
    tracked.tracking = 2;
    // Eight characters with tracking 2 add 16 points, the last character included.
    EXPECT_NEAR(TextLayout::measureWidth("ABCDEFGH", tracked) - plain, 8 * 2, 0.6);

    // Tabular digits give every digit one width; proportional ones do not.
    TextStyle tabular = base;
    tabular.tabularDigits = true;
    // Tabular 1111 and 0000 match to 0.01; proportional ones differ by more than half a point.
    EXPECT_NEAR(TextLayout::measureWidth("1111", tabular), TextLayout::measureWidth("0000", tabular), 0.01);
    EXPECT_GT(std::fabs(TextLayout::measureWidth("1111", base) - TextLayout::measureWidth("0000", base)), 0.5);

    // Tail truncation keeps one line within the width and ends in an ellipsis.
    TextLayoutOptions cut;
    // A 60-point width is far narrower than the preset name, so it has to be cut.
    cut.width = 60;
    cut.lineBreak = LineBreak::truncateTail;
    TextLayout truncated("A rather long name for a preset", base, cut);
    EXPECT_TRUE(truncated.isTruncated());
    EXPECT_LE(truncated.size().width, 60.01);
    EXPECT_EQ(truncated.lineCount(), 1);
    TextLayout fits("Short", base, cut);
    EXPECT_FALSE(fits.isTruncated());

    // Wrapping breaks at words and keeps each line within the width.
    TextLayoutOptions wrap;
    // At 80 points the help sentence needs at least three lines.
    wrap.width = 80;
    wrap.lineBreak = LineBreak::wrap;
    TextLayout wrapped("Scroll down to view more of the help", base, wrap);
    EXPECT_GE(wrapped.lineCount(), 3);
    EXPECT_LE(wrapped.size().width, 80.01);
    // Capping wrapping at two lines cuts the rest, and the layout reports itself truncated.
    wrap.maxLines = 2;
    TextLayout limited("Scroll down to view more of the help", base, wrap);
    EXPECT_EQ(limited.lineCount(), 2);
    EXPECT_TRUE(limited.isTruncated());

    // An underline adds ink below the baseline without changing the width.
    TextStyle underlined = base;
    underlined.underline = true;
    TextLayout plainLayout("under", base), underlinedLayout("under", underlined);
    EXPECT_DOUBLE_EQ(underlinedLayout.size().width, plainLayout.size().width);
    // inkBounds reaches lower with the underline, while the layout width is unchanged.
    EXPECT_GT(underlinedLayout.inkBounds().maxY(), plainLayout.inkBounds().maxY());

    // Seven-segment digits are all one width by design.
    TextStyle seg{Font::named("DSEG7 Classic", 16.6)};
    // 18 and 11 match at 16.6 points in the seven-segment face.
    EXPECT_NEAR(TextLayout::measureWidth("18", seg), TextLayout::measureWidth("11", seg), 0.01);

    // Repeated texts come from the layout cache; any change of style is a different layout.
    const auto first = TextLayout::cached("CUTOFF", base);
    EXPECT_EQ(TextLayout::cached("CUTOFF", base), first);
    EXPECT_NE(TextLayout::cached("CUTOFF", bold), first);
    EXPECT_NE(TextLayout::cached("CUTOFF", base, cut), first);

    // Bad UTF-8 is shown with replacement characters instead of failing.
    EXPECT_GT(TextLayout::measureWidth(std::string("ab\xff\xfe", 4), base), TextLayout::measureWidth("ab", base));
}

TEST_F(GalleryTest, RichTextKeepsEachRunsStyle) {
    // A bold white run followed by a regular coloured run; text() joins the runs' strings.
    RichText runs{{"NAME ", TextStyle{Font::system(12, FontWeight::bold), Color::white()}},
                  {"42", TextStyle{Font::system(12), Color::fromRGB24(0xBCB6A3)}}};
    TextLayout rich(runs);
    EXPECT_EQ(rich.text(), "NAME 42");
    // The laid-out width is the sum of each run measured alone, within 0.6, so the runs sit side
    // by side with nothing added between them.
    EXPECT_NEAR(rich.size().width,
                TextLayout::measureWidth("NAME ", runs[0].style) + TextLayout::measureWidth("42", runs[1].style), 0.6);
}

TEST_F(GalleryTest, GlyphOutlinesFollowTheText) {
    TextStyle style{Font::named("Michroma", 26)};
    // Tracking of 0.07 em, 1.82 points at size 26.
    style.tracking = 0.07 * 26;
    TextLayout label("KEP 1", style);
    const Path outline = label.outline();
    ASSERT_FALSE(outline.isEmpty());
    const Rect b = outline.bounds();
    // The glyph outline may stick out half a point past the layout box on either side, but no
    // lower than its height.
    EXPECT_GE(b.x, -0.5);
    EXPECT_LE(b.maxX(), label.size().width + 0.5);
    EXPECT_GT(b.height, 10);
    EXPECT_LE(b.maxY(), label.size().height);
    // Empty and all-space text give an empty path.
    EXPECT_TRUE(TextLayout("", style).outline().isEmpty());
    EXPECT_TRUE(TextLayout("   ", style).outline().isEmpty());
    // Outlines are placed where asked (to cairo's 1/256 point), however far from the origin (a slot
    // title sits at x 446.55), and a line wider than any small surface keeps every glyph.
    const double fixedPoint = 1.0 / 256;
    // The offsets include large and negative positions; each must move the bounds by exactly the
    // offset.
    for (const Point at : {Point{10, 5}, Point{446.55, 77.98}, Point{2000, 900}, Point{-300, -40}}) {
        const Rect placed = label.outline(at).bounds();
        EXPECT_NEAR(placed.x, b.x + at.x, fixedPoint) << at.x;
        EXPECT_NEAR(placed.y, b.y + at.y, fixedPoint) << at.x;
        // Width gets twice the tolerance because both edges may round.
        EXPECT_NEAR(placed.width, b.width, 2 * fixedPoint) << at.x;
    }
    const TextLayout wide("KEP 1 KEP 2 KEP 3 KEP 4 KEP 5 KEP 6", style);
    // The right edge may fall short of the layout width by up to the tracking plus 2 points, since
    // space after the last glyph is not inked.
    EXPECT_NEAR(wide.outline({500, 0}).bounds().maxX() - 500, wide.size().width, 0.07 * 26 + 2);
}

// One gallery of sample views, drawn at two scales.
std::unique_ptr<View> makeGallery() {
    // The root paints the dark background over its whole size; everything else is stacked in one
    // column inside it.
    auto root = std::make_unique<DrawingView>([](Canvas& c, Size s) {
        c.fillRect({0, 0, s.width, s.height}, Color::fromRGB24(0x141518));
    });
    // A vertical column with 10 points between items and 16 points of padding, so content starts
    // at (16, 16).
    auto* column = root->emplace<StackView>(Axis::vertical, 10, StackAlignment::start);
    column->setPadding(Insets::all(16));
    column->setMainAlignment(StackAlignment::start);

    // Each shadow is drawn before its shape so it lies underneath; the first shape is the one the
    // shadow check in RendersSampleViewsToPng samples.
    auto* shapes = column->emplace<DrawingView>([](Canvas& c, Size) {
        const Rect a{10, 10, 80, 50};
        c.drawShadow(Path::roundedRect(a, 10, CornerStyle::continuous), Shadow{Color::black(0.8), 8, {0, 4}});
        c.fillRoundedRect(a, 10, LinearGradient::vertical(a, Color::fromRGB24(0xBCB6A3), Color::fromRGB24(0x607594)),
                          CornerStyle::continuous);
        c.strokeRoundedRect(a, 10, Color::white(0.6), StrokeStyle::inside(1.5), CornerStyle::continuous);
        const Rect b{110, 10, 50, 50};
        c.drawShadow(Path::circle(b.center(), 20), Shadow{Color::fromRGB24(0x59A7E8), 12, {}});
        c.fillCircle(b.center(), 20, Color::fromRGB24(0x59A7E8));
        c.strokeArc({210, 35}, 22, 2.35, 0.79 + 6.283, true, Color::fromRGB24(0xCB585B),
                    StrokeStyle::centered(4, LineCap::round));
        c.drawLine({250, 15}, {300, 55}, Color::white(), StrokeStyle::centered(2, LineCap::round));
        Path star;
        for (int i = 0; i < 10; ++i) {
            // Ten points alternate between radius 24 and radius 10, giving a five-pointed star.
            const double r = i % 2 ? 10 : 24, a2 = -1.5708 + i * 0.62832;
            star.lineTo({345 + r * std::cos(a2), 35 + r * std::sin(a2)});
        }
        star.close();
        c.fill(star, Color::fromRGB24(0xD7D9DD));
        {
            // Scope restores the canvas when the block ends, so the rounded clip applies only to
            // the gradient inside it.
            Canvas::Scope scope(c);
            c.clipRoundedRect({390, 10, 60, 50}, 12);
            c.fillRect({380, 0, 80, 70}, LinearGradient::horizontal({380, 0, 80, 70}, Color::fromRGB24(0xCB585B), Color::fromRGB24(0x59A7E8)));
        }
        // The two overlapping rectangles are drawn as one group and composited together by
        // endGroup with 0.5.
        c.beginGroup();
        c.fillRect({470, 10, 40, 40}, Color::white());
        c.fillRect({490, 30, 40, 30}, Color::fromRGB24(0xCB585B));
        c.endGroup(0.5);
    });
    shapes->setFixedSize({560, 80});

    // The empty family is labelled Interface, since there is no name to show.
    const char* families[] = {"", "Segoe UI", "Michroma", "DSEG7 Classic"};
    for (const char* family : families) {
        TextStyle style{Font::named(family, 14), Color::fromRGB24(0xD7D9DD)};
        auto* row = column->emplace<StackView>(Axis::horizontal, 16);
        row->emplace<Label>(std::string(*family ? family : "Interface") + " 0123456789", style);
        TextStyle trackedStyle = style;
        trackedStyle.tracking = 1.3;
        trackedStyle.font.weight = FontWeight::semibold;
        row->emplace<Label>("TRACKED 1.3", trackedStyle);
    }
    TextStyle digits{Font::system(13), Color::fromRGB24(0x9A9EA5)};
    digits.tabularDigits = true;
    column->emplace<Label>("Tabular 1111 / 8888 / 1010", digits);
    auto* truncated = column->emplace<Label>("A preset name far too long for its place in the list",
                                             TextStyle{Font::system(12, FontWeight::semibold), Color::white()});
    // A fixed width of 180 is far too narrow for the name; the identifier lets the render test
    // find the label.
    truncated->setFixedWidth(180);
    truncated->setAlignment(Alignment::leading());
    truncated->setIdentifier("truncated");
    auto* wrapped = column->emplace<Label>("Scroll down to view more: this text wraps at word boundaries within its width.",
                                           TextStyle{Font::system(12), Color::fromRGB24(0x6E7480)});
    wrapped->setLineBreak(LineBreak::wrap);
    wrapped->setFixedWidth(220);
    wrapped->setIdentifier("wrapped");
    // The outline is stroked twice, a wider light line under a thinner dark one, so the letters
    // show only as a light rim.
    auto* outlined = column->emplace<DrawingView>([](Canvas& c, Size) {
        TextStyle style{Font::named("Michroma", 26)};
        style.tracking = 0.07 * 26;
        const Path p = TextLayout("KEP SAMPLE", style).outline({4, 2});
        StrokeStyle outer = StrokeStyle::centered(1.5);
        c.stroke(p, Color::fromRGB24(0xBCB6A3), outer);
        c.stroke(p, Color::fromRGB24(0x141518), StrokeStyle::centered(0.8));
    });
    outlined->setFixedSize({300, 40});

    // A z-stack layers the rounded background under the text field, both fixed at 220 by 28.
    auto* fieldBox = column->emplace<ZStackView>();
    fieldBox->emplace<DrawingView>([](Canvas& c, Size s) {
        c.fillRoundedRect({0, 0, s.width, s.height}, 6, Color::fromRGB24(0x16181C));
        c.strokeRoundedRect({0, 0, s.width, s.height}, 6, Color::fromRGB24(0x8A8F98, 0.3), StrokeStyle::inside(1));
    });
    auto* field = fieldBox->emplace<TextField>();
    field->setStyle(TextStyle{Font::system(13), Color::fromRGB24(0xD7D9DD)});
    field->setText("Kick 808 long tail");
    // The 8-point leading inset is added back when the render test works out where the selection
    // starts.
    field->setTextInsets({0, 8, 0, 8});
    field->setIdentifier("field");
    fieldBox->setFixedSize({220, 28});
    field->setFixedSize({220, 28});

    auto* symbols = column->emplace<StackView>(Axis::horizontal, 12);
    // One view for each symbol name, so a newly added symbol appears in the gallery.
    for (auto name : Symbols::names()) {
        symbols->emplace<SymbolView>(std::string(name), 16, FontWeight::semibold, Color::fromRGB24(0xD7D9DD));
    }
    return root;
}

TEST_F(GalleryTest, RendersSampleViewsToPng) {
    // Each scale gets its own window and its own PNG file.
    for (double scale : {1.0, 2.0}) {
        HeadlessWindow window({600, 520}, scale, loop);
        View* gallery = window.root().setContentView(makeGallery());
        // The column fills the root's content view.
        gallery->children()[0]->setFrame({0, 0, 600, 520});
        // Layout has to run before focus, selection and rendering use the field's frame.
        window.root().layoutIfNeeded();
        auto* field = static_cast<TextField*>(gallery->findDescendant("field"));
        ASSERT_NE(field, nullptr);
        field->focus();
        // Characters 5 to 8 of "Kick 808 long tail" are "808".
        field->select(5, 8);
        window.render();
        // The selection is drawn behind "808".
        const Rect f = field->frameIn(nullptr);
        // One point past where "808" starts and 5 points above the field's middle, the pixel
        // should be the selection blue mixed 0.45 with the field background.
        EXPECT_TRUE(nearlyEqual(window.pixelAt({f.x + 8 + TextLayout("Kick 808", field->style()).caretX(5) + 1, f.midY() - 5}),
                                Color::fromRGB24(0x3D7BD9).mixed(Color::fromRGB24(0x16181C), 0.45), 0.1));
        // Pixel size is the point size times the scale: 1200 by 1040 at 2x.
        EXPECT_EQ(window.pixelWidth(), static_cast<int>(600 * scale));
        EXPECT_EQ(window.pixelHeight(), static_cast<int>(520 * scale));
        const auto file = artefactFolder() / ("gallery@" + std::to_string(static_cast<int>(scale)) + "x.png");
        ASSERT_TRUE(window.writePng(file));
        // Over 1000 bytes is a rough check that the PNG is not blank.
        EXPECT_GT(std::filesystem::file_size(file), 1000u);

        // The truncated label stays inside its fixed width, ellipsis and all.
        auto* truncated = static_cast<Label*>(gallery->findDescendant("truncated"));
        ASSERT_NE(truncated, nullptr);
        EXPECT_TRUE(truncated->isTruncated());
        EXPECT_EQ(truncated->frame().width, 180);
        const Rect t = truncated->frameIn(nullptr);
        int inked = 0;
        // Scans 39 points right of the label's edge on its middle row; red above 0.3 would be
        // light text on the dark background.
        for (double x = t.maxX() + 1; x < t.maxX() + 40; x += 1) {
            if (window.pixelAt({x, t.midY()}).red > 0.3) ++inked;
        }
        EXPECT_EQ(inked, 0) << "text drawn beyond the label";
        auto* wrapped = static_cast<Label*>(gallery->findDescendant("wrapped"));
        // More than 30 points tall, so the wrapped label took more than one line.
        EXPECT_GT(wrapped->frame().height, 30);

        // The soft shadow below the first shape fades with distance.
        const Color nearEdge = window.pixelAt({50 + 16, 60 + 16 + 2});
        const Color farther = window.pixelAt({50 + 16, 60 + 16 + 9});
        EXPECT_LT(nearEdge.red, 0.07);
        EXPECT_GT(farther.red, nearEdge.red);
    }
}

TEST_F(GalleryTest, NothingDrawsOutsideItsClip) {
    // At scale 2 each point is two pixels, so the half-point samples below land on single pixels.
    HeadlessWindow window({100, 100}, 2, loop);
    auto frame = std::make_unique<View>();
    // The clipping frame must cut its child's fill, which reaches far beyond the frame's 40 by 40.
    frame->setClipsToBounds(true);
    frame->setFrame({20, 20, 40, 40});
    frame->emplace<DrawingView>([](Canvas& c, Size) { c.fillRect({-50, -50, 200, 200}, Color::white()); })
        ->setFrame({0, 0, 40, 40});
    auto rounded = std::make_unique<DrawingView>([](Canvas& c, Size s) { c.fillRect({0, 0, s.width, s.height}, Color::white()); });
    // A 15-point radius on a 30 by 30 square makes the clip a circle.
    rounded->setClipShape(Path::roundedRect({0, 0, 30, 30}, 15));
    rounded->setFrame({65, 65, 30, 30});
    window.root().addChild(std::move(frame));
    window.root().addChild(std::move(rounded));
    window.render();
    window.writePng(artefactFolder() / "clip.png");
    // Inside the frame is white, while half a point past each of its four edges and the far corner
    // stay clear.
    EXPECT_TRUE(nearlyEqual(window.pixelAt({40, 40}), Color::white()));
    for (Point outside : {Point{19.5, 40}, Point{40, 19.5}, Point{60.5, 40}, Point{40, 60.5}, Point{5, 5}}) {
        EXPECT_TRUE(nearlyEqual(window.pixelAt(outside), Color::clear())) << outside.x << "," << outside.y;
    }
    // The rounded clip leaves its corners empty and its middle full.
    EXPECT_TRUE(nearlyEqual(window.pixelAt({66, 66}), Color::clear()));
    // The centre of the circular clip is filled.
    EXPECT_TRUE(nearlyEqual(window.pixelAt({80, 80}), Color::white()));
}

TEST_F(GalleryTest, ContinuousCornersBlendLongerThanCircularOnes) {
    const Rect r{0, 0, 100, 60};
    const Path circular = Path::roundedRect(r, 12, CornerStyle::circular);
    const Path continuous = Path::roundedRect(r, 12, CornerStyle::continuous);
    // The two corner shapes differ inside the corner square only, and both stay in the rectangle.
    int differ = 0, differOutsideCorners = 0;
    // Samples the middle of each half-point cell over the whole rectangle.
    for (double y = 0.25; y < 60; y += 0.5) {
        for (double x = 0.25; x < 100; x += 0.5) {
            if (circular.contains({x, y}) == continuous.contains({x, y})) continue;
            // Corner squares 20 points wide, larger than the 12-point radius, hold every place the
            // two styles may differ.
            const bool nearCorner = (x < 20 || x > 80) && (y < 20 || y > 40);
            (nearCorner ? differ : differOutsideCorners)++;
        }
    }
    EXPECT_GT(differ, 8);
    EXPECT_EQ(differOutsideCorners, 0);
    // The continuous shape reaches the straight edges almost up to them but leaves the very corner
    // empty, with bounds equal to the rectangle.
    EXPECT_TRUE(continuous.contains({50, 0.2}));
    EXPECT_TRUE(continuous.contains({0.2, 30}));
    EXPECT_FALSE(continuous.contains({1, 1}));
    EXPECT_EQ(continuous.bounds(), r);
    // Where there is no room for the blend the corners are circular: a capsule stays a capsule.
    const Path capsule = Path::roundedRect({0, 0, 60, 20}, 10, CornerStyle::continuous);
    EXPECT_TRUE(capsule.contains({10, 1}));
    EXPECT_FALSE(capsule.contains({1, 1}));
}

TEST_F(GalleryTest, InsideStrokesStayWithinTheShape) {
    HeadlessWindow window({40, 40}, 1, loop);
    auto v = std::make_unique<DrawingView>([](Canvas& c, Size) {
        // A 2-point inside stroke on the 10 to 30 square inks from 10 to 12 only.
        c.strokeRoundedRect({10, 10, 20, 20}, 4, Color::white(), StrokeStyle::inside(2));
    });
    v->setFrame({0, 0, 40, 40});
    window.root().addChild(std::move(v));
    window.render();
    // Half a point inside the top edge is white, half a point outside and the centre stay clear.
    EXPECT_TRUE(nearlyEqual(window.pixelAt({20, 10.5}), Color::white()));
    EXPECT_TRUE(nearlyEqual(window.pixelAt({20, 9.5}), Color::clear()));
    EXPECT_TRUE(nearlyEqual(window.pixelAt({20, 20}), Color::clear()));
}

TEST_F(GalleryTest, EverySymbolDrawsInsideItsBox) {
    // Each symbol gets a fresh 24-point window at scale 2, 48 pixels wide, and is drawn into the
    // box from 2 to 22 points, which is pixels 4 to 44.
    for (auto name : Symbols::names()) {
        HeadlessWindow window({24, 24}, 2, loop);
        const Size natural = Symbols::naturalSize(name, 20);
        EXPECT_GT(natural.width, 0) << name;
        auto v = std::make_unique<DrawingView>([name](Canvas& c, Size) {
            EXPECT_TRUE(c.drawSymbol(name, {2, 2, 20, 20}, Color::white(), FontWeight::bold));
        });
        v->setFrame({0, 0, 24, 24});
        window.root().addChild(std::move(v));
        window.render();
        int inked = 0, outside = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 48; ++x) {
                const bool in = x >= 4 && x < 44 && y >= 4 && y < 44;
                // Pixels over 5 percent alpha count as ink, inside or outside the box.
                if (window.pixel(x, y).alpha > 0.05) (in ? inked : outside)++;
            }
        }
        // Every symbol inks more than 20 pixels inside its box and none outside it.
        EXPECT_GT(inked, 20) << name;
        EXPECT_EQ(outside, 0) << name;
    }
    platform::ManualRunLoop loop2;
    HeadlessWindow window({10, 10}, 1, loop2);
    // drawSymbol returns false for an unknown name, and naturalSize gives an empty size for it.
    auto v = std::make_unique<DrawingView>([](Canvas& c, Size) { EXPECT_FALSE(c.drawSymbol("no.such.symbol", {0, 0, 10, 10}, Color::white())); });
    v->setFrame({0, 0, 10, 10});
    window.root().addChild(std::move(v));
    window.render();
    EXPECT_TRUE(Symbols::naturalSize("no.such.symbol", 12).isEmpty());
}

} // namespace
} // namespace kep::ui
