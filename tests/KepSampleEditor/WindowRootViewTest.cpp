// The editor's root: the scale rule, the content height the host is asked for, where the halves
// and the dialog layers land, the background, the actions run when it comes on screen, and which
// layer shows a prompt.

#include "KepSampleEditor/Controls/KepPixelGridKey.h"
#include "KepSampleEditor/Theme/KepFixedColors.h"
#include "KepSampleEditor/Window/DialogHost.h"
#include "KepSampleEditor/Window/DrumsSamplerDialogLayer.h"
#include "KepSampleEditor/Window/DrumsSamplerStandardDialogLayer.h"
#include "KepSampleEditor/Window/FullscreenPrompt.h"
#include "KepSampleEditor/Controls/KepBackgroundImageView.h"
#include "KepSampleEditor/Window/KepDrumsEnvironment.h"
#include "tests/KepSampleEditor/WindowTestSupport.h"

#include <cairo.h>
#include <limits>

namespace kep {
namespace {

TEST(WindowRootMetrics, ScaleRule) {
  struct Case {
    double width;
    bool sequencer;
    double contentWidth, s, q, samplerHeight, sequencerHeight, zoom, inset;
  };
  const Case cases[] = {
      {1024, false, 1024, 1, 0.8, 335, 419, 1, 0},
      {3000, true, 2000, 1.953125, 1.5625, 654, 819, 2.9296875, 256},
      {3000, false, 3000, 2.9296875, 2.34375, 981, 1228, 2.9296875, 0},
      {0, true, 0, 1, 1, 335, 524, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const auto m = KepDrumsRootView::metrics(c.width, c.sequencer, 2000);
    EXPECT_DOUBLE_EQ(m.contentWidth, c.contentWidth);
    EXPECT_DOUBLE_EQ(m.samplerScale, c.s);
    EXPECT_DOUBLE_EQ(m.sequencerScale, c.q);
    EXPECT_DOUBLE_EQ(m.samplerHeight, c.samplerHeight);
    EXPECT_DOUBLE_EQ(m.sequencerHeight, c.sequencerHeight);
    EXPECT_DOUBLE_EQ(m.zoomScale, c.zoom);
    EXPECT_DOUBLE_EQ(m.leadingInset, c.inset);
  }
  // Widths that give no usable scale fall back to 1.
  for (double w : {-5.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_DOUBLE_EQ(KepDrumsRootView::metrics(w, false, 2000).samplerScale, 1);
  }
}

TEST(WindowRootMetrics, HostedContentHeight) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    bool sequencer;
    double width;
    double total;
    double sampler;
  };
  // A width that is not finite and positive leaves both halves at their design heights.
  for (const Case& c : {Case{false, 1024, 335, 335}, Case{true, 1100, 810, 360}, Case{true, 0, 859, 335},
                        Case{true, -5, 859, 335}, Case{false, nan, 335, 335}, Case{true, inf, 859, 335},
                        Case{true, 2000, 654 + 819, 654}}) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(KepDrumsRootView::hostedContentHeight(c.sequencer, c.width), std::make_pair(c.total, c.sampler));
  }
  // Halves are rounded away from zero: 335 x 1.5 = 502.5.
  EXPECT_EQ(KepDrumsRootView::hostedContentHeight(false, 1536).second, 503.0);
}

class WindowRoot : public test::WindowTest {
protected:
  WindowRoot() : WindowTest({3000, 1400}, 1) {}
};

TEST_F(WindowRoot, HalvesAndLayersAreScaledAndCentred) {
  store.drumsSequencerEnabled.set(true);
  show();
  const ui::Rect panel = canvas().frameIn(nullptr);
  EXPECT_NEAR(panel.x, 500, 1e-6);
  EXPECT_NEAR(panel.width, 2000, 1e-6);
  EXPECT_NEAR(panel.height, 335 * 1.953125, 1e-6);
  EXPECT_DOUBLE_EQ(canvas().environment(DrumsHostedZoomScaleKey), 2.9296875);
  EXPECT_DOUBLE_EQ(canvas().environment(KepPixelGridKey), 1.953125);

  // The dialog layer covers the window in canvas points and knows where the canvas begins.
  auto* layer = rootView->samplerDialogLayer();
  EXPECT_NEAR(layer->frameIn(nullptr).width, 3000, 1e-6);
  EXPECT_NEAR(layer->frameIn(nullptr).height, 1400, 1e-6);
  EXPECT_DOUBLE_EQ(layer->environment(DrumsSampleZoneLeadingInsetKey), 256);

  // Without the sequencer there is no cap: the canvas spans the whole width.
  store.drumsSequencerEnabled.set(false);
  settle();
  EXPECT_NEAR(canvas().frameIn(nullptr).width, 3000, 1e-6);
  EXPECT_DOUBLE_EQ(rootView->samplerDialogLayer()->environment(DrumsSampleZoneLeadingInsetKey), 0);
}

TEST_F(WindowRoot, BackgroundFollowsTheThemeAndItsPicture) {
  show();
  const ui::Color bg = window.pixelAt({100, 1300});
  EXPECT_NEAR(bg.red, 0x10 / 255.0, 0.01);
  EXPECT_NEAR(bg.blue, 0x13 / 255.0, 0.01);
  EXPECT_EQ(rootView->backgroundImage(), nullptr);

  // A theme with a picture puts it behind the column; the canvas panel turns half transparent.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 2);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  KepKnobTheme theme = KepKnobTheme::builtInDefault();
  theme.colors[KepThemeColor::bg] = 0x00FF00FF;
  auto image = std::make_shared<const ui::Image>(ui::Image::fromSurface(surface));
  cairo_surface_destroy(surface);
  setActiveTheme(theme, image);
  settle();
  ASSERT_NE(rootView->backgroundImage(), nullptr);
  EXPECT_EQ(rootView->backgroundColor(), ui::Color::fromRGBA32(0x00FF00FF));
  // The picture spans the width at its proportions (3000 x 1500), clipped to the window.
  const ui::Color picture = window.pixelAt({100, 1300});
  EXPECT_GT(picture.red, 0.9);
  // Inside the panel: the half-transparent panel colour over red.
  const ui::Color panel = window.pixelAt(onCanvas({500, 230}));
  EXPECT_NEAR(panel.red, (1.0 + 0x14 / 255.0) / 2, 0.03);
  save("root-theme-picture");
}

TEST_F(WindowRoot, ComingOnScreenSwitchesTheSequencerToHostedAndReloadsTheTheme) {
  // Another instance chose a theme while this window was closed.
  KepKnobTheme chosen = KepKnobTheme::builtInDefault();
  chosen.colors[KepThemeColor::bg] = 0x203040FF;
  ASSERT_TRUE(SampleStore::writeThemeFile(KepKnobTheme::exportJSON(chosen)));
  EXPECT_FALSE(sequencer.isHostedUI());
  show();
  EXPECT_TRUE(sequencer.isHostedUI());
  EXPECT_EQ(rootView->backgroundColor(), ui::Color::fromRGBA32(0x203040FF));
}

TEST_F(WindowRoot, FullscreenPromptsGoOverTheWindowOthersToTheStandardLayer) {
  show();
  DialogRequest prompt;
  prompt.kind = DialogRequest::Kind::prompt;
  prompt.title = "Name";
  prompt.prefersFullscreen = true;
  store.dialog.set(prompt);
  settle();
  ASSERT_NE(rootView->samplerPrompt(), nullptr);
  EXPECT_EQ(rootView->standardDialogLayer()->host(), nullptr);
  EXPECT_EQ(rootView->samplerPrompt()->frameIn(nullptr), ui::Rect({0, 0, 3000, 1400}));
  EXPECT_TRUE(hasText("Name"));

  prompt.prefersFullscreen = false;
  prompt.id = platform::newUuidString();
  store.dialog.set(prompt);
  settle();
  EXPECT_EQ(rootView->samplerPrompt(), nullptr);
  ASSERT_NE(rootView->standardDialogLayer()->host(), nullptr);
  EXPECT_TRUE(hasText("Name"));

  store.dialog.set(std::nullopt);
  settle();
  EXPECT_EQ(rootView->standardDialogLayer()->host(), nullptr);
  EXPECT_FALSE(hasText("Name"));
}

TEST_F(WindowRoot, SequencerPromptAccent) {
  show();
  StepsDialogRequest request = StepsDialogRequest::make(StepsDialogRequest::Kind::prompt, "T", std::nullopt, "OK", "");
  EXPECT_EQ(rootView->sequencerPromptAccent(request), ui::Color::fromRGB24(0x5394A7));  // the first track's colour
  request.accentColorHexOverride = 0xCB585B;
  EXPECT_EQ(rootView->sequencerPromptAccent(request), ui::Color::fromRGB24(0xCB585B));
  request.prefersGlobalAccent = true;
  EXPECT_EQ(rootView->sequencerPromptAccent(request), KepFixedColors::seqAccent());
}

TEST_F(WindowRoot, AShortWindowClipsTheColumn) {
  window.resize({1024, 200});
  show();
  EXPECT_EQ(canvas().frameIn(nullptr).height, 335);  // laid out in full ...
  EXPECT_TRUE(canvas().parent()->clipsToBounds());  // ... and cut at the window's bottom
  EXPECT_EQ(canvas().parent()->frame(), ui::Rect({0, 0, 1024, 200}));
}

}  // namespace
}  // namespace kep
