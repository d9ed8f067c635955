// The sampler's dialog layer in the whole window: the file dialogs come and go with the store's
// flags, stack in their order, and their backdrops close them.

#include "KepSampleEditor/Dialogs/KepLoadDialogHost.h"
#include "KepSampleEditor/Dialogs/KepPresetDialogHost.h"
#include "KepSampleEditor/Dialogs/KepWaveformDialogHost.h"
#include "KepSampleEditor/Window/DrumsSamplerDialogLayer.h"
#include "tests/KepSampleEditor/WindowTestSupport.h"

namespace kep {
namespace {

using Host = DrumsSamplerDialogLayer::Host;

class WindowDialogLayer : public test::WindowTest {
protected:
  WindowDialogLayer() : WindowTest({1024, 600}) { show(); }
  ui::View* host(Host which) { return rootView->samplerDialogLayer()->host(which); }
  // The host that a click at this window point reaches, if any.
  Host hostAt(ui::Point p) {
    ui::View* hit = window.root().viewAt(p);
    for (int i = Host::hostCount - 1; i >= 0; --i) {
      if (host(static_cast<Host>(i)) && hit && hit->isDescendantOf(host(static_cast<Host>(i)))) return static_cast<Host>(i);
    }
    return Host::hostCount;
  }
};

TEST_F(WindowDialogLayer, EachFileDialogFollowsItsFlag) {
  struct Case {
    Host which;
    platform::Observable<bool>* flag;
    bool (*isRightHost)(ui::View*);
  };
  const Case cases[] = {
      {Host::waveform, &store.isWaveformDialogPresented,
       [](ui::View* v) { return dynamic_cast<KepWaveformDialogHost*>(v) != nullptr; }},
      {Host::load, &store.isLoadDialogPresented,
       [](ui::View* v) { return dynamic_cast<KepLoadDialogHost*>(v) != nullptr; }},
      {Host::preset, &store.isPresetDialogPresented,
       [](ui::View* v) { return dynamic_cast<KepPresetDialogHost*>(v) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.which);
    EXPECT_EQ(host(c.which), nullptr);
    c.flag->set(true);
    settle();
    ASSERT_NE(host(c.which), nullptr);
    EXPECT_TRUE(c.isRightHost(host(c.which)));
    // Laid out over the whole window at the canvas' scale: the panel is centred on it.
    EXPECT_EQ(hostAt({512, 300}), c.which);
    c.flag->set(false);
    settle();
    EXPECT_EQ(host(c.which), nullptr);
  }
}

TEST_F(WindowDialogLayer, PresetsButtonOpensThePresetDialogAndItsBackdropClosesIt) {
  clickView(shown("Presets"));
  EXPECT_TRUE(store.isPresetDialogPresented());
  ASSERT_NE(host(Host::preset), nullptr);
  save("preset-dialog-in-window");
  click({20, 580});  // the dimmed area below the panel
  EXPECT_FALSE(store.isPresetDialogPresented());
  EXPECT_EQ(host(Host::preset), nullptr);
}

TEST_F(WindowDialogLayer, LaterHostsCoverEarlierOnes) {
  store.isWaveformDialogPresented.set(true);
  store.isLoadDialogPresented.set(true);
  settle();
  EXPECT_EQ(hostAt({512, 300}), Host::load);
  store.isPresetDialogPresented.set(true);
  store.dropdown.set(DropdownRequest{});
  settle();
  EXPECT_EQ(hostAt({512, 300}), Host::dropdown);
  // A tap on the menu's dimmed area closes only the menu; the dialogs stay beneath.
  click({512, 300});
  EXPECT_FALSE(store.dropdown().has_value());
  EXPECT_TRUE(store.isPresetDialogPresented());
  EXPECT_EQ(hostAt({512, 300}), Host::preset);
}

TEST_F(WindowDialogLayer, LoadDialogBackdropClosesItAndEndsTheAudition) {
  int ended = 0;
  store.hostedEndAudition = [&] { ++ended; };
  store.openLoadDialog();
  settle();
  ASSERT_NE(host(Host::load), nullptr);
  click({20, 20});
  EXPECT_FALSE(store.isLoadDialogPresented());
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(host(Host::load), nullptr);
}

}  // namespace
}  // namespace kep
