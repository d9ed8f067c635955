#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "BridgeTestSupport.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3EditorHolder.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3HostingView.h"
#include "KepSampleEditor/Window/KepAppView.h"
#include "KepSampleEditor/Window/KepDrumsRootView.h"
#include "platform/ManualRunLoop.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "engine/Engine.h"
#include "ui/HeadlessWindow.h"
#include "ui/Keys.h"
#include "vst3/EngineRegistry.h"
#include "vst3/KepSampleEditorView.h"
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

TEST(HostKeys, HostKeysBecomeEditorKeysWithoutAHardwareCode) {
    using vst3::KepSampleEditorView;
    const auto escape = KepSampleEditorView::keyEventFor(0, 6, 0);
    EXPECT_EQ(escape.keysym, ui::Keys::Escape);
    EXPECT_EQ(escape.keycode, 0u);
    EXPECT_EQ(KepSampleEditorView::keyEventFor(0, 4, 0).keysym, ui::Keys::Return);
    EXPECT_EQ(KepSampleEditorView::keyEventFor(0, 14, 0).keysym, ui::Keys::Down);
    EXPECT_EQ(KepSampleEditorView::keyEventFor(0, 12, 0).keysym, ui::Keys::Up);

    const auto paste = KepSampleEditorView::keyEventFor(u'V', 0, 1 << 2);
    EXPECT_EQ(paste.keysym, ui::Keys::v);
    EXPECT_TRUE(paste.modifiers.exactly(ui::kControl));
    EXPECT_TRUE(paste.text.empty());

    const auto letter = KepSampleEditorView::keyEventFor(u'\u00e9', 0, 0);
    EXPECT_EQ(letter.text, "\u00e9");
    EXPECT_EQ(KepSampleEditorView::keyEventFor(0xD800, 0, 0).keysym, 0u) << "half a surrogate pair is no key";
}

} // namespace
} // namespace kep::testing
