/*
 * These tests cover the modal layer: the host reads the store's active modal, builds the dialog
 * for it and places the dialog against a published anchor view, or by fixed rules when there is
 * none. Every builder here returns a 300 by 300 dialog. Placement is checked through panelOrigin
 * with given anchor rectangles, and through the built dialog's frame. The dialog gets the accent
 * colour and the viewport width through its environment. Tests also check which modals close on a
 * backdrop click and which let presses reach views underneath.
 */
#include "KepSampleEditor/Sequencer/ModalAnchorKey.h"
#include "KepSampleEditor/Sequencer/ModalHost.h"
#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "SequencerStoreViewTestSupport.h"

namespace kep::test {
namespace {

// A stand-in dialog of a fixed size that records the environment it was given.
class FixedDialog : public ui::View {
public:
  explicit FixedDialog(ui::Size size) : size_(size) {}
  ui::Size sizeThatFits(const ui::ProposedSize&) override { return size_; }
  // Taking every press keeps clicks on the dialog from reaching the backdrop behind it.
  bool onPointerDown(const ui::PointerEvent&) override { return true; }

private:
  ui::Size size_;
};

class ModalHostTest : public SequencerStoreViewTest {
protected:
  ModalHostTest() : SequencerStoreViewTest({1280, 600}) {}
  // Registers the same 300 by 300 builder for seven modal kinds; the layer fills the window height
  // at the given width.
  ModalHost* makeHost(double width = 1280) {
    ModalHost::Builders builders;
    for (KepModal kind : {KepModal::notesPool, KepModal::chord, KepModal::settings, KepModal::performance,
                          KepModal::midiSetupHelp, KepModal::about, KepModal::patternGenerator303}) {
      builders[kind] = [](SequencerStore&) { return std::make_unique<FixedDialog>(ui::Size{300, 300}); };
    }
    return place(std::make_unique<ModalHost>(store, std::move(builders)), {0, 0, width, 600});
  }
  void open(KepModal kind) {
    store.activeModal.set(kind);
    settle();
  }
};

TEST_F(ModalHostTest, AnchoredPlacementFollowsItsRules) {
  ModalHost* host = makeHost();
  // The chord dialog opens above its anchor, never above the margin; 260 high until measured.
  EXPECT_DOUBLE_EQ(host->panelOrigin(KepModal::chord, ui::Rect{400, 100, 80, 25}).y, 16);
  EXPECT_DOUBLE_EQ(host->panelOrigin(KepModal::chord, ui::Rect{400, 400, 80, 25}).y, 400 - 260 - 6);
  // Settings keep the anchor's left edge unless they would pass the right margin.
  EXPECT_DOUBLE_EQ(host->panelOrigin(KepModal::settings, ui::Rect{1080, 100, 40, 25}).x, 1280 - 16 - 420);
  EXPECT_DOUBLE_EQ(host->panelOrigin(KepModal::settings, ui::Rect{844, 100, 40, 25}).x, 844);
  EXPECT_DOUBLE_EQ(host->panelOrigin(KepModal::settings, ui::Rect{844, 100, 40, 25}).y, 131);
  // Without an anchor: centred, 80 from the top.
  EXPECT_EQ(host->panelOrigin(KepModal::about, std::nullopt), (ui::Point{(1280 - 380) / 2.0, 80}));
}

TEST_F(ModalHostTest, NarrowLayersPlaceWithAtLeast240) {
  ModalHost* host = makeHost(500);
  EXPECT_DOUBLE_EQ(host->panelOrigin(KepModal::notesPool, std::nullopt).x, 16);  // 468 wide
  // The viewport width is the layer less two 16 margins, 500 - 32.
  EXPECT_DOUBLE_EQ(host->viewportWidth(), 468);
  host->setFrame({0, 0, 250, 600});
  EXPECT_DOUBLE_EQ(host->panelOrigin(KepModal::notesPool, std::nullopt).x, 16);  // 240 wide: (250 - 240) / 2 < 16
  // 250 - 32 gives 218, below the 240 floor used for placement.
  EXPECT_DOUBLE_EQ(host->viewportWidth(), 218);
}

TEST_F(ModalHostTest, OpensAtThePublishedAnchorWithItsAccentAndWidth) {
  auto* opener = place(std::make_unique<ui::View>(), {400, 350, 80, 25});
  ModalAnchorKey::publish(*opener, KepModal::chord);
  ModalHost* host = makeHost();
  open(KepModal::chord);
  ASSERT_NE(host->dialog(), nullptr);
  // Once the dialog is measured, its 300 height replaces the 260 estimate: 350 - 300 - 6 gives y
  // 44.
  EXPECT_EQ(host->dialog()->frame(), (ui::Rect{400, 350 - 300 - 6, 300, 300}));
  EXPECT_EQ(host->dialog()->environment(KepAccentKey),
            ui::Color::fromRGB24(static_cast<uint32_t>(store.preset().tracks[0].accentColorHex)));
  // 1280 less the two 16 margins.
  EXPECT_DOUBLE_EQ(host->dialog()->environment(KepModalViewportWidthKey), 1248);
  open(KepModal::about);
  // The about dialog gets the fixed 0xCBCACB accent instead of the track colour.
  EXPECT_EQ(host->dialog()->environment(KepAccentKey), ui::Color::fromRGB24(0xCBCACB));
}

TEST_F(ModalHostTest, BackdropClosesButDialogsWithoutOneLetClicksThrough) {
  int taps = 0;
  auto* under = place(std::make_unique<TapButton>(std::make_unique<ui::View>()), {0, 500, 100, 100});
  under->setAction([&] { ++taps; });
  ModalHost* host = makeHost();
  click({50, 550});
  EXPECT_EQ(taps, 1) << "a layer that never showed a dialog lets presses through";
  pause();
  open(KepModal::midiSetupHelp);
  click(host->dialog()->frameIn(nullptr).center());  // a click on the dialog keeps it
  EXPECT_EQ(store.activeModal(), KepModal::midiSetupHelp);
  pause();
  click({50, 550});
  EXPECT_FALSE(store.activeModal().has_value());
  EXPECT_EQ(host->dialog(), nullptr);
  EXPECT_EQ(taps, 1);

  // The notes pool has no backdrop, so the click reaches the button and the modal stays open.
  open(KepModal::notesPool);
  pause();
  click({50, 550});
  EXPECT_EQ(taps, 2);
  EXPECT_EQ(store.activeModal(), KepModal::notesPool);
}

TEST_F(ModalHostTest, PerformanceAndGeneratorAreCentred) {
  ModalHost* host = makeHost();
  for (KepModal kind : {KepModal::performance, KepModal::patternGenerator303}) {
    open(kind);
    // Both are centred in the 1280 by 600 layer: (1280 - 300) / 2 and (600 - 300) / 2.
    EXPECT_EQ(host->dialog()->frame(), (ui::Rect{490, 150, 300, 300}));
  }
}

}  // namespace
}  // namespace kep::test
