#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BridgeTestSupport.h"
#include "KepSampleEditor/KepVst3EditorBridge/DrumsStore.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3EditorHolder.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3HostingView.h"
#include "KepSampleEditor/Window/KepAppView.h"
#include "KepSampleEditor/Window/KepDrumsRootView.h"
#include "KepSampleEditor/Window/KepTopBar.h"
#include "platform/ManualRunLoop.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/Sequencer/PresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "engine/Engine.h"
#include "ui/HeadlessWindow.h"
#include "ui/Keys.h"
#include "vst3/EngineRegistry.h"
#include "vst3/HostKeyEvent.h"
#include "vst3/KepVst3EditorBridge.h"
#include "vst3/KepVst3EngineHookTable.h"

namespace kep::testing {
namespace {

class HostingViewTest : public ::testing::Test {
protected:
    ScopedStorage storage;
    platform::ManualRunLoop loop;
    Engine engine;
    std::vector<std::pair<double, double>> resizes;
    std::unique_ptr<ui::HeadlessWindow> window;

    void SetUp() override {
        vst3::EngineRegistry::shared().add(&engine);
        engine.setResizeCallback([this](double w, double h) { resizes.emplace_back(w, h); });
        window = std::make_unique<ui::HeadlessWindow>(ui::Size{1100, 360}, 1.0, loop);
    }
    void TearDown() override {
        window.reset();
        vst3::EngineRegistry::shared().remove(&engine);
    }
    std::string engineBlob() {
        const auto blob = engine.processorState().presetBlob();
        return {blob.begin(), blob.end()};
    }
    bool key(uint32_t keysym, uint32_t keycode) {
        ui::KeyEvent event;
        event.keysym = keysym;
        event.keycode = keycode;
        return window->root().dispatchKeyDown(event);
    }
};

TEST_F(HostingViewTest, OpensInAWindowAndClosesThroughTheEntryPoints) {
    const KepVst3EngineHooks hooks = vst3::buildEngineHooks(&engine);
    void* handle = KepVst3EditorViewCreate(&hooks, 1100, 360);
    ASSERT_NE(handle, nullptr);
    auto* view = dynamic_cast<vst3::KepVst3HostingView*>(static_cast<ui::View*>(handle));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->holder(), nullptr) << "the holder waits for the window's run loop";
    window->root().setContentView(std::unique_ptr<ui::View>(view));
    ASSERT_NE(view->holder(), nullptr);
    ASSERT_NE(view->rootView(), nullptr);
    loop.runPending();
    window->renderAll();

    SampleStore& store = view->holder()->store();
    // The window shows the sampler: its top bar answers a click with the preset dialog.
    auto* root = dynamic_cast<KepDrumsRootView*>(view->rootView());
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->samplePanel(), nullptr);
    store.isTipsPresented.set(false);
    loop.runPending();
    window->renderAll();
    const double scale = 1100.0 / 1024;
    window->click({(798 + 44) * scale, 25 * scale});  // "Presets"
    loop.runPending();
    EXPECT_TRUE(store.isPresetDialogPresented());
    EXPECT_TRUE(key(ui::Keys::Escape, 0));
    EXPECT_FALSE(store.isPresetDialogPresented());
    // Keys of the editor's own window keep their Escape; keys the host hands over get it back.
    EXPECT_TRUE(key(ui::Keys::Escape, 9));
    EXPECT_FALSE(key(ui::Keys::Escape, 0));
    store.isAboutPresented.set(true);
    EXPECT_TRUE(key(ui::Keys::Escape, 0));
    EXPECT_FALSE(store.isAboutPresented());

    // Switching the sequencer on asks the host for the fitted height once.
    view->holder()->sequencerStore().setUseSequencer(true);
    ASSERT_FALSE(resizes.empty());
    EXPECT_EQ(resizes.back(), (std::pair<double, double>{1100, 810}));

    KepVst3EditorViewRelease(handle);
    EXPECT_EQ(window->root().contentView(), nullptr);
    EXPECT_EQ(classifyPresetDocument(engineBlob()), PresetDocumentKind::combined)
        << "closing hands the editor's document to the engine";
    KepVst3EditorViewRelease(nullptr);
}

// A preset loaded from the open dialog that switches the sequencer leaves the window alone until
// the dialog closes, so the dialog stays under the pointer for the second tap of a double tap.
TEST_F(HostingViewTest, TheWindowFitsTheSequencerOnceThePresetDialogCloses) {
    const KepVst3EngineHooks hooks = vst3::buildEngineHooks(&engine);
    void* handle = KepVst3EditorViewCreate(&hooks, 1100, 360);
    auto* view = dynamic_cast<vst3::KepVst3HostingView*>(static_cast<ui::View*>(handle));
    ASSERT_NE(view, nullptr);
    window->root().setContentView(std::unique_ptr<ui::View>(view));
    loop.runPending();
    window->renderAll();
    SampleStore& store = view->holder()->store();
    store.isPresetDialogPresented.set(true);
    view->holder()->sequencerStore().setUseSequencer(true);
    EXPECT_TRUE(resizes.empty());
    store.isPresetDialogPresented.set(false);
    ASSERT_EQ(resizes.size(), 1u);
    EXPECT_EQ(resizes.back(), (std::pair<double, double>{1100, 810}));
    KepVst3EditorViewRelease(handle);
}

// The logo menu's zoom asks for 1024 x level / 100 points and the height the content needs at
// that width (the sequencer half at no more than its width cap); a request wider than the usable
// part of the screen is cut to it, and where the content is then still too high for the screen,
// the width shrinks to the widest at which it fits (never a window that cuts the content off).
TEST_F(HostingViewTest, AZoomAsksForItsWidthAndTheContentHeightWithinTheScreen) {
    struct Case {
        bool sequencer;
        std::optional<ui::Size> screen;
        double width;
        std::pair<double, double> asked;
    };
    const std::vector<Case> cases = {
        {false, std::nullopt, 1280, {1280, 419}},                 // 335 x 1.25
        {true, std::nullopt, 1280, {1280, 943}},                  // 419 + 524
        {true, std::nullopt, 2048, {2048, 1473}},                 // both halves at the 2000 cap
        {false, ui::Size{1600, 1200}, 768, {768, 251}},           // within the screen: as asked
        {true, ui::Size{1600, 1200}, 2048, {1600, 1178}},         // 523 + 655 at the screen's width
        {true, ui::Size{1500, 800}, 2048, {1086, 800}},           // 355 + 445; 1087 gives 356 + 445
        {false, ui::Size{1920, 300}, 1024, {918, 300}},           // 335 x 918 / 1024 = 300.3; 919 gives 301
        {true, ui::Size{1100, 810}, 1100, {1100, 810}},           // the current size: asked all the same
    };
    const KepVst3EngineHooks hooks = vst3::buildEngineHooks(&engine);
    void* handle = KepVst3EditorViewCreate(&hooks, 1100, 810);
    auto* view = dynamic_cast<vst3::KepVst3HostingView*>(static_cast<ui::View*>(handle));
    ASSERT_NE(view, nullptr);
    window->resize({1100, 810});
    window->root().setContentView(std::unique_ptr<ui::View>(view));
    loop.runPending();
    SampleStore& store = view->holder()->store();
    ASSERT_TRUE(store.hostedRequestEditorZoom);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sequencer " << c.sequencer << ", width " << c.width << ", screen "
                                        << (c.screen ? c.screen->width : 0) << "x" << (c.screen ? c.screen->height : 0));
        view->holder()->sequencerStore().setUseSequencer(c.sequencer);
        ASSERT_EQ(store.drumsSequencerEnabled(), c.sequencer);
        window->setVisibleScreenPixels(c.screen);
        resizes.clear();
        store.hostedRequestEditorZoom(c.width);
        ASSERT_EQ(resizes.size(), 1u);
        EXPECT_EQ(resizes.back(), c.asked);
    }
    KepVst3EditorViewRelease(handle);
}

// What the view's size rule asks of the open editor: the height its content needs at a width, by
// the rule the window lays out with (the sequencer half no wider than its cap, the sampler at any
// width); nothing from a view without an editor. Switching the sequencer fits the window by the
// same rule, also beyond the cap.
TEST_F(HostingViewTest, TheContentHeightAtAWidthIsTheWindowsLayoutRule) {
    const KepVst3EngineHooks hooks = vst3::buildEngineHooks(&engine);
    void* handle = KepVst3EditorViewCreate(&hooks, 3000, 981);
    EXPECT_EQ(KepVst3EditorContentHeightForWidth(handle, 1500), 0) << "not started before it is in a window";
    auto* view = dynamic_cast<vst3::KepVst3HostingView*>(static_cast<ui::View*>(handle));
    ASSERT_NE(view, nullptr);
    window->resize({3000, 981});
    window->root().setContentView(std::unique_ptr<ui::View>(view));
    loop.runPending();
    SequencerStore& sequencer = view->holder()->sequencerStore();
    struct Case {
        bool sequencer;
        double width;
        double height;
    };
    const Case cases[] = {
        {false, 1500, 491},  {false, 640, 209},  {false, 3000, 981},
        {true, 1500, 1105},  {true, 1100, 810},  {true, 3000, 654 + 819},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sequencer " << c.sequencer << ", width " << c.width);
        sequencer.setUseSequencer(c.sequencer);
        EXPECT_EQ(KepVst3EditorContentHeightForWidth(handle, c.width), c.height);
    }
    EXPECT_EQ(KepVst3EditorContentHeightForWidth(nullptr, 1500), 0);

    // 3000 wide: with the sequencer both halves at the 2000 cap, without it the sampler spans all.
    ASSERT_TRUE(sequencer.useSequencer());
    window->resize({3000, 1473});
    view->setFrame({0, 0, 3000, 1473});
    resizes.clear();
    sequencer.setUseSequencer(false);
    ASSERT_EQ(resizes.size(), 1u);
    EXPECT_EQ(resizes.back(), (std::pair<double, double>{3000, 981}));

    view->holder()->invalidate();
    EXPECT_EQ(KepVst3EditorContentHeightForWidth(handle, 1500), 0) << "an editor that ended gives no answer";
    KepVst3EditorViewRelease(handle);
}

// The undo and redo arrows as the window draws them (lit or dimmed) against the history, on the
// tree the holder builds: after opening, an edit, undo, redo, and an undo past the first step.
TEST_F(HostingViewTest, TheArrowsLookFollowsTheHistory) {
    const KepVst3EngineHooks hooks = vst3::buildEngineHooks(&engine);
    void* handle = KepVst3EditorViewCreate(&hooks, 1100, 360);
    auto* view = dynamic_cast<vst3::KepVst3HostingView*>(static_cast<ui::View*>(handle));
    ASSERT_NE(view, nullptr);
    window->root().setContentView(std::unique_ptr<ui::View>(view));
    SampleStore& store = view->holder()->store();
    store.isTipsPresented.set(false);
    loop.runPending();
    ASSERT_FALSE(store.drumsSequencerEnabled()) << "the arrows sit 70 points right while the sequencer is off";
    // The brightest pixel of an arrow's button: its icon, drawn at full or reduced opacity.
    const double scale = 1100.0 / 1024;
    auto arrowLight = [&](double canvasX) {
        window->renderAll();
        double light = 0;
        for (double x = canvasX + 4; x < canvasX + 28; x += 0.5) {
            for (double y = 15; y < 35; y += 0.5) {
                const ui::Color c = window->pixelAt({x * scale, y * scale});
                light = std::max(light, c.red + c.green + c.blue);
            }
        }
        return light;
    };
    const double undoX = 546 + KepTopBar::kShift, redoX = 588 + KepTopBar::kShift;
    const double dim = arrowLight(undoX);
    EXPECT_NEAR(arrowLight(redoX), dim, 0.05) << "both dimmed after opening";
    struct Row {
        const char* step;
        std::function<void()> act;
        bool undoLit;
        bool redoLit;
    };
    const Row rows[] = {
        {"open", [] {}, false, false},
        {"edit", [&] { loop.advance(1.0); store.setSelectedSlotField(&SampleSlot::filterLpf, 12); }, true, false},
        {"undo", [&] { store.drumsUndo(); }, false, true},
        {"redo", [&] { store.drumsRedo(); }, true, false},
        {"undo", [&] { store.drumsUndo(); }, false, true},
        {"undo past the first step", [&] { store.drumsUndo(); }, false, true},
        {"second edit", [&] { loop.advance(1.0); store.setSelectedSlotField(&SampleSlot::filterLpf, 30); }, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        row.act();
        loop.runPending();
        EXPECT_EQ(arrowLight(undoX) > dim + 0.5, row.undoLit);
        EXPECT_EQ(arrowLight(redoX) > dim + 0.5, row.redoLit);
    }
    KepVst3EditorViewRelease(handle);
}

// A restored project with the sequencer shown asks, as the editor starts, for the height both
// halves need at the window's width; one whose window already has it asks nothing.
TEST_F(HostingViewTest, TheEditorAsksAtStartForTheHeightItsRestoredDocumentNeeds) {
    const std::string document = *makeCombinedPresetDocument(encodeSamplePreset(makeDefaultSamplePreset()),
                                                              PresetJson::encode(DrumsStore::defaultSequencerPreset()), true);
    Engine writer;
    writer.processorState().pushPresetBlob(reinterpret_cast<const uint8_t*>(document.data()),
                                           static_cast<int32_t>(document.size()));
    std::vector<uint8_t> state;
    writer.writeProcessorState(state);
    ASSERT_TRUE(engine.readProcessorState(state.data(), static_cast<int64_t>(state.size())));
    const KepVst3EngineHooks hooks = vst3::buildEngineHooks(&engine);
    for (const double height : {360.0, 810.0}) {
        SCOPED_TRACE(height);
        resizes.clear();
        window->resize({1100, height});
        void* handle = KepVst3EditorViewCreate(&hooks, 1100, height);
        window->root().setContentView(std::unique_ptr<ui::View>(static_cast<ui::View*>(handle)));
        if (height == 360.0) {
            ASSERT_EQ(resizes.size(), 1u);
            EXPECT_EQ(resizes.back(), (std::pair<double, double>{1100, 810}));
        } else {
            EXPECT_TRUE(resizes.empty());
        }
        KepVst3EditorViewRelease(handle);
        loop.runPending();
    }
}

TEST(HostKeys, HostKeysBecomeEditorKeysWithoutAHardwareCode) {
    using vst3::hostKeyEvent;
    const auto escape = hostKeyEvent(0, 6, 0);
    EXPECT_EQ(escape.keysym, ui::Keys::Escape);
    EXPECT_EQ(escape.keycode, 0u);
    EXPECT_EQ(hostKeyEvent(0, 4, 0).keysym, ui::Keys::Return);
    EXPECT_EQ(hostKeyEvent(0, 14, 0).keysym, ui::Keys::Down);
    EXPECT_EQ(hostKeyEvent(0, 12, 0).keysym, ui::Keys::Up);
    // Hosts that send the control character alone.
    EXPECT_EQ(hostKeyEvent(u'\r', 0, 0).keysym, ui::Keys::Return);
    EXPECT_EQ(hostKeyEvent(0x1B, 0, 0).keysym, ui::Keys::Escape);
    EXPECT_TRUE(hostKeyEvent(u'\r', 0, 0).text.empty());

    const auto paste = hostKeyEvent(u'V', 0, 1 << 2);
    EXPECT_EQ(paste.keysym, ui::Keys::v);
    EXPECT_TRUE(paste.modifiers.exactly(ui::kControl));
    EXPECT_TRUE(paste.text.empty());

    const auto letter = hostKeyEvent(u'\u00e9', 0, 0);
    EXPECT_EQ(letter.text, "\u00e9");
    EXPECT_EQ(hostKeyEvent(0xD800, 0, 0).keysym, 0u) << "half a surrogate pair is no key";
}

} // namespace
} // namespace kep::testing
