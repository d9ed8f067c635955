// About and the "Getting started" tips, and how the dialog layer stacks its hosts.

#include "KepSampleEditor/Window/AboutHost.h"
#include "KepSampleEditor/Window/DrumsSamplerDialogLayer.h"
#include "KepSampleEditor/Window/TipsDialog.h"
#include "KepSampleEditor/Window/TipsHost.h"
#include "Shared/AppVersion.h"
#include "tests/KepSampleEditor/WindowTestSupport.h"
#include <nlohmann/json.hpp>
#include "ui/Keys.h"

namespace kep {
namespace {

// Every test starts with the window shown. host() returns the dialog layer's view for one dialog,
// or nullptr when that dialog is not presented.
class WindowAboutTips : public test::WindowTest {
protected:
  WindowAboutTips() { show(); }
  ui::View* host(DrumsSamplerDialogLayer::Host which) { return rootView->samplerDialogLayer()->host(which); }
};

TEST_F(WindowAboutTips, AboutShowsTheVersionAndLeadsToTheTips) {
  store.isAboutPresented.set(true);
  settle();
  // The expected version comes from appVersionText(), so the test follows the app's version.
  for (std::string text : {std::string("About"), std::string("kep"), "version " + appVersionText()}) {
    EXPECT_TRUE(hasText(text)) << text;
  }
  ASSERT_NE(shown("Show the tips panel"), nullptr);
  save("about");
  clickView(shown("Show the tips panel"));
  // The tips link closes About and opens the tips in one step, and the About host goes away.
  EXPECT_FALSE(store.isAboutPresented());
  EXPECT_TRUE(store.isTipsPresented());
  EXPECT_EQ(host(DrumsSamplerDialogLayer::about), nullptr);
  EXPECT_NE(host(DrumsSamplerDialogLayer::tips), nullptr);
}

TEST_F(WindowAboutTips, TappingOutsideClosesAboutButNotTheTips) {
  store.isAboutPresented.set(true);
  settle();
  // A click outside the panel closes About, while the same click leaves the tips open.
  click({20, 320});
  EXPECT_FALSE(store.isAboutPresented());

  store.isTipsPresented.set(true);
  settle();
  click({20, 320});
  EXPECT_TRUE(store.isTipsPresented());
}

TEST_F(WindowAboutTips, TipsButtons) {
  store.isTipsPresented.set(true);
  settle();
  EXPECT_TRUE(hasText("Getting started"));
  EXPECT_EQ(static_cast<TipsHost*>(host(DrumsSamplerDialogLayer::tips))->dialog()->paragraphs().size(), 5u);
  save("tips");
  // Return answers "OK", which does not remember the choice.
  window.pressKey(ui::Keys::Return);
  settle();
  EXPECT_FALSE(store.isTipsPresented());
  // Closing this way writes nothing under kTipsDismissedKey.
  EXPECT_FALSE(defaults.value(SampleStore::kTipsDismissedKey));

  store.isTipsPresented.set(true);
  settle();
  clickView(shown("Don't show again"));
  EXPECT_FALSE(store.isTipsPresented());
  ASSERT_TRUE(defaults.value(SampleStore::kTipsDismissedKey));
  // "Don't show again" closes the tips and stores true.
  EXPECT_EQ(*defaults.value(SampleStore::kTipsDismissedKey), true);
}

TEST(WindowTipsWidth, PanelAndParagraphWidths) {
  // The panel is the area minus 32, clamped to 320..900. So 500 gives 468, 1000 gives 900 and 300
  // gives 320. A paragraph is the panel width minus 90.
  const std::pair<double, double> cases[] = {{300, 320}, {2000, 900}, {1000, 900}, {500, 468}};
  for (const auto& [area, panel] : cases) EXPECT_DOUBLE_EQ(TipsHost::panelWidth(area), panel) << area;
  EXPECT_DOUBLE_EQ(TipsDialog::paragraphWidth(320), 230);
  EXPECT_DOUBLE_EQ(TipsDialog::paragraphWidth(900), 810);
  EXPECT_DOUBLE_EQ(TipsDialog::paragraphWidth(300), 220);
  EXPECT_EQ(gettingStartedTips()[3].title, "30 seconds.");
}

// With the dropdown, About and the tips all presented, the same point lands in the tips host. Once
// the tips close, it lands in About, so later hosts are stacked above earlier ones.
TEST_F(WindowAboutTips, LaterHostsCoverEarlierOnes) {
  DropdownRequest menu;
  DropdownItem item;
  item.label = "Init";
  menu.items = {item};
  menu.width = 200;
  store.dropdown.set(menu);
  store.isAboutPresented.set(true);
  store.isTipsPresented.set(true);
  settle();
  ui::View* top = window.root().viewAt({512, 20});
  EXPECT_TRUE(top->isDescendantOf(host(DrumsSamplerDialogLayer::tips)));
  store.isTipsPresented.set(false);
  settle();
  EXPECT_TRUE(window.root().viewAt({512, 20})->isDescendantOf(host(DrumsSamplerDialogLayer::about)));
}

}  // namespace
}  // namespace kep
