// The settings panel and the About box: sizes, the theme row's buttons, links, and closing.

#include <gtest/gtest.h>

#include "tests/vst3/winui/Widgets/WidgetTestSupport.h"
#include "vst3/winui/Dialogs/AboutDialog.h"
#include "vst3/winui/Dialogs/SettingsDialog.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {
namespace {

using test::Surface;

// Opens the settings dialog at scale 0.8. The theme-list callback records the rectangle it is
// given, so the test can check where a list would be anchored.
struct SettingsFixture {
    SettingsFixture() {
        dialog = s.add(std::make_unique<SettingsDialog>(CRect{0, 0, 1024, 754}, 0.8));
        dialog->onThemeList = [this](const CRect& r) { calls.push_back("list"), anchor = r; };
        dialog->onAddTheme = [this] { calls.push_back("add"); };
        dialog->onDeleteTheme = [this] { calls.push_back("delete"); };
        dialog->Open();
    }
    Surface s;
    SettingsDialog* dialog;
    std::vector<std::string> calls;
    CRect anchor;
};

// The panel is 672 wide and 148.2 high. Setting the same theme info again does not request a
// redraw. A status text adds 14.4 units of height, and the panel stays centred on y = 377, half of
// 754.
TEST(SettingsDialog, SizeGrowsWithAStatusLineAndStaysCentred) {
    SettingsFixture f;
    auto l = f.dialog->ComputeLayout();
    EXPECT_NEAR(l.panel.getWidth(), 672, 1e-9);
    EXPECT_NEAR(l.panel.getHeight(), 148.2, 1e-9);
    f.s.render();
    f.dialog->SetThemeInfo("Default", false, "");
    EXPECT_FALSE(f.s.needsRender());
    f.dialog->SetThemeInfo("Default", false, "Not valid JSON.");
    EXPECT_TRUE(f.s.needsRender());
    l = f.dialog->ComputeLayout();
    EXPECT_NEAR(l.panel.getHeight(), 162.6, 1e-9);
    EXPECT_NEAR(l.panel.getCenter().y, 377, 1e-9);
    f.s.render("settings");
    EXPECT_GT(f.s.countPixels(l.status, rgba(0xBCB6A3FF), 0.15), 10);
    EXPECT_GT(f.s.countPixels(l.themeBox, rgba(0xD0D0D3FF), 0.15), 10);
}

// With a deletable theme, the theme box, add and remove each report on release and leave the
// dialog open. The theme box is passed as the anchor. A release away from a button reports
// nothing.
TEST(SettingsDialog, ButtonsReportOnReleaseInsideAndThePanelStaysOpen) {
    SettingsFixture f;
    f.dialog->SetThemeInfo("Night", true, "");
    const auto l = f.dialog->ComputeLayout();
    f.s.click(l.themeBox.getCenter());
    f.s.click(l.add.getCenter());
    f.s.click(l.remove.getCenter());
    EXPECT_EQ(f.calls, (std::vector<std::string>{"list", "add", "delete"}));
    EXPECT_EQ(f.anchor, l.themeBox);
    EXPECT_TRUE(f.dialog->shown);
    // Released outside the button: nothing.
    f.s.press(l.add.getCenter());
    f.s.move({l.add.right + 40, l.add.top});
    f.s.release({l.add.right + 40, l.add.top});
    EXPECT_EQ(f.calls.size(), 3u);
}

// The fixture sets no theme info, so the theme is not deletable. Remove then reports nothing and
// leaves no pressed button.
TEST(SettingsDialog, DeleteIsIgnoredUnlessTheThemeCanBeDeleted) {
    SettingsFixture f;
    const auto l = f.dialog->ComputeLayout();
    f.s.click(l.remove.getCenter());
    EXPECT_TRUE(f.calls.empty());
    EXPECT_EQ(f.dialog->pressed, SettingsDialog::kNone);
}

// The close cross hides the dialog. A press outside closes it on the press itself, without a
// callback. Once reopened, the dialog consumes the wheel even outside the panel.
TEST(SettingsDialog, CloseCrossAndClicksOutsideClose) {
    SettingsFixture f;
    f.s.click(f.dialog->ComputeLayout().close.getCenter());
    EXPECT_FALSE(f.dialog->shown);
    f.dialog->Open();
    f.s.press({5, 5});
    EXPECT_FALSE(f.dialog->shown);
    EXPECT_FALSE(f.dialog->isVisible());
    EXPECT_TRUE(f.calls.empty());
    f.dialog->Open();
    EXPECT_TRUE(f.s.wheel({5, 5}, 1));
}

// The About box is shown with a version string. The website and manual links record their calls.
struct AboutFixture {
    AboutFixture() {
        dialog = s.add(std::make_unique<AboutDialog>(CRect{0, 0, 1024, 754}));
        dialog->onWebsite = [this] { calls.push_back("web"); };
        dialog->onManual = [this] { calls.push_back("manual"); };
        dialog->Show("version ?");
    }
    Surface s;
    AboutDialog* dialog;
    std::vector<std::string> calls;
};

// The 380 × 280 box is centred: (1024 − 380) / 2 = 322 and (754 − 280) / 2 = 237. The first two
// values are links that report and keep the box open. A release away from a link reports nothing.
TEST(AboutDialog, LinksReportAndKeepTheBoxOpen) {
    AboutFixture f;
    const auto l = f.dialog->ComputeLayout();
    EXPECT_EQ(l.box, (CRect{322, 237, 702, 517}));
    f.s.click(l.values[0].getCenter());
    f.s.click(l.values[1].getCenter());
    f.s.click(l.values[2].getCenter());  // Support is no link
    EXPECT_EQ(f.calls, (std::vector<std::string>{"web", "manual"}));
    EXPECT_TRUE(f.dialog->shown);
    f.s.press(l.values[0].getCenter());
    f.s.move({l.values[0].left - 5, l.values[0].top - 30});
    f.s.release({l.values[0].left - 5, l.values[0].top - 30});
    EXPECT_EQ(f.calls.size(), 2u);
}

// The first value is drawn in link blue and the footer in grey. The close button and a click
// outside both hide the box without calling either link.
TEST(AboutDialog, ClosesByItsButtonOrAClickOutside) {
    AboutFixture f;
    f.s.render("about");
    const auto l = f.dialog->ComputeLayout();
    EXPECT_GT(f.s.countPixels(l.values[0], rgba(0x0A84FFFF), 0.15), 10);
    EXPECT_GT(f.s.countPixels(l.footer, rgba(0x6B6B70FF), 0.15), 5);
    f.s.click(l.close.getCenter());
    EXPECT_FALSE(f.dialog->shown);
    f.dialog->Show("version ?");
    f.s.click({10, 10});
    EXPECT_FALSE(f.dialog->shown);
    EXPECT_TRUE(f.calls.empty());
}

} // namespace
} // namespace kep::vst3::winui
