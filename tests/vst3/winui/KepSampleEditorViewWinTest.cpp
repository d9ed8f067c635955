// The drawn editor's view: its sizes and zoom, its content scale, and its life against a live
// engine: the document comes from the engine's preset blob, the host's save goes through the
// editor's provider, and closing pushes the preset back.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "platform/ManualRunLoop.h"
#include "vst3/EngineRegistry.h"
#include "vst3/KepVst3EngineHookTable.h"
#include "vst3/support/IPlugView.h"
#include "vst3/winui/Document/EditorPreferences.h"
#include "vst3/winui/Document/EditorStorage.h"
#include "vst3/winui/Editor/EditorFrame.h"
#include "vst3/winui/Editor/HeadlessEditorWindow.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "WinuiTestSupport.h"

namespace kep::vst3::winui {
namespace {

struct ViewLiveEngine {
    Engine engine;
    KepVst3EngineHooks hooks;
    ViewLiveEngine() {
        EngineRegistry::shared().add(&engine);
        hooks = buildEngineHooks(&engine);
    }
    ~ViewLiveEngine() { EngineRegistry::shared().remove(&engine); }

    std::string blob() const {
        const std::vector<uint8_t> bytes = const_cast<Engine&>(engine).processorState().presetBlob();
        return std::string(bytes.begin(), bytes.end());
    }
};

// The host's frame: records what the view asks for and answers with onSize, as hosts do.
class RecordingHostFrame final : public FObject {
public:
    IPlugFrame* plugFrame() { return &frameSlot_; }
    FUnknown* unknown() override { return &frameSlot_; }
    FUnknown* findInterface(const FUID& iid) override {
        if (iid == IPlugFrame::iid) return &frameSlot_;
        return FObject::findInterface(iid);
    }
    tresult resizeView(IPlugView* view, ViewRect* size) {
        if (view == nullptr || size == nullptr) return kInvalidArgument;
        requests.push_back(*size);
        if (refuses) return kResultFalse;
        ViewRect copy = *size;
        return view->onSize(&copy);
    }
    std::vector<ViewRect> requests;
    bool refuses = false;  // a host whose window cannot take other sizes

private:
    Slot<IPlugFrame, RecordingHostFrame> frameSlot_{this};
};

struct Editor {
    platform::ManualRunLoop loop;
    IPtr<KepSampleEditorViewWin> view;
    HeadlessEditorWindow* window = nullptr;

    explicit Editor(Engine* engine) : view(IPtr<KepSampleEditorViewWin>::adopt(new KepSampleEditorViewWin(nullptr, engine))) {
        view->setWindowFactory([this](void*, int w, int h, double zoom) {
            auto made = std::make_unique<HeadlessEditorWindow>(loop, w, h, zoom);
            window = made.get();
            return made;
        });
    }
    bool open() { return view->open(reinterpret_cast<void*>(uintptr_t{1}), "X11EmbedWindowID"); }
};

std::pair<int, int> sizeOf(const ViewRect& r) { return {r.right - r.left, r.bottom - r.top}; }

TEST(DrawnEditorSize, ConstraintsKeepTheAspectAndTheZoomLimits) {
    test::ScopedStorageHome home;
    struct Case {
        int width;
        bool sequencer;
        std::pair<int, int> expected;
    };
    const Case cases[] = {
        {3000, true, {2000, 1473}}, {3000, false, {2048, 670}}, {500, true, {870, 641}},
        {500, false, {870, 285}},   {1300, true, {1300, 957}},  {1024, false, {1024, 335}},
    };
    Editor editor(nullptr);
    for (const Case& c : cases) {
        editor.view->setUseSequencer(c.sequencer);
        for (int height : {100, 5000}) {
            ViewRect rect{0, 0, c.width, height};
            ASSERT_EQ(editor.view->checkSizeConstraint(&rect), kResultOk);
            EXPECT_EQ(sizeOf(rect), c.expected) << c.width << "x" << height << (c.sequencer ? " with" : " without")
                                                << " the sequencer";
            EXPECT_EQ(rect.left, 0);
        }
    }
    // Left and top stay; only the width chooses.
    ViewRect moved{10, 20, 1310, 25};
    editor.view->setUseSequencer(true);
    editor.view->checkSizeConstraint(&moved);
    EXPECT_EQ(moved.right, 1310);
    EXPECT_EQ(moved.bottom, 20 + 957);
    EXPECT_EQ(editor.view->checkSizeConstraint(nullptr), kInvalidArgument);
    EXPECT_EQ(editor.view->onSize(nullptr), kInvalidArgument);
}

// Open in a window, the editor is never taller than the usable part of its screen: a width whose
// content would be narrows to the widest whose content fits, zoom 0.85 at least. The screen is told
// in the window's points, so the zoom the window has does not change it.
TEST(DrawnEditorSize, AWidthWhoseContentIsTallerThanTheScreenNarrowsUntilItFits) {
    test::ScopedStorageHome home;
    struct Case {
        int width;
        bool sequencer;
        int screenHeight;
        std::pair<int, int> expected;
    };
    const Case cases[] = {
        {1900, true, 1080, {1467, 1080}},  // 754 x 1467 / 1024 = 1080.2; 1468 gives 1081
        {3000, true, 1080, {1467, 1080}},
        {1400, true, 1080, {1400, 1031}},  // fits: the width decides
        {3000, false, 1080, {2048, 670}},
        {1900, true, 500, {870, 641}},  // not even the smallest zoom fits: that one
    };
    Editor editor(nullptr);
    ASSERT_TRUE(editor.open());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << (c.sequencer ? " with" : " without") << " the sequencer, screen "
                                        << c.screenHeight);
        editor.view->setUseSequencer(c.sequencer);
        editor.window->headless().setVisibleScreenPixels(ui::Size{1920, static_cast<double>(c.screenHeight)});
        for (double zoom : {1.0, 1.3}) {
            editor.window->setZoom(zoom);
            ViewRect rect{0, 0, c.width, 400};
            ASSERT_EQ(editor.view->checkSizeConstraint(&rect), kResultOk);
            EXPECT_EQ(sizeOf(rect), c.expected) << "window zoom " << zoom;
        }
    }
    editor.view->close();
}

// The engine holds a project's preset whose sequencer is shown or not.
void holdPreset(ViewLiveEngine& live, bool sequencer) {
    EditorModel source(&live.hooks);
    source.ResetDocument();
    source.useSequencer = sequencer;
    source.PushPresetBlobToEngine();
    live.hooks.setEnabled(live.hooks.engine, sequencer);
}

TEST(DrawnEditorSize, InitialSizeFromTheEngineAndThePreferences) {
    test::ScopedStorageHome home;
    {
        Editor editor(nullptr);
        EXPECT_EQ(sizeOf(editor.view->getRect()), std::make_pair(1126, 829));
        EXPECT_DOUBLE_EQ(editor.view->zoom, 1.1);
    }
    // The view is as high as the document the editor will show: the sampler alone for an engine
    // without a preset (the editor switches the sequencer off then) or with one that hides it.
    struct Case {
        const char* label;
        std::optional<bool> preset;  // none: the engine holds no preset; else its sequencer switch
        double storedWidth;
        double zoom;
        std::pair<int, int> size;
    };
    const Case cases[] = {
        {"no preset, no stored size", std::nullopt, 0, 1.1, {1126, 368}},
        {"no preset, a narrow stored size", std::nullopt, 512, 0.85, {870, 285}},
        {"the sequencer shown", true, 512, 0.85, {870, 641}},
        {"the sequencer hidden", false, 1536, 1.5, {1536, 503}},
        {"the sequencer shown, wide", true, 1536, 1.5, {1536, 1131}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ViewLiveEngine live;
        if (c.preset) holdPreset(live, *c.preset);
        if (c.storedWidth > 0) live.engine.setEditorSize(c.storedWidth, 300);
        Editor editor(&live.engine);
        EXPECT_DOUBLE_EQ(editor.view->zoom, c.zoom);
        EXPECT_EQ(sizeOf(editor.view->getRect()), c.size);
    }
}

TEST(DrawnEditorSize, WidestContentPreference) {
    test::ScopedStorageHome home;
    struct Case {
        int stored;
        int inFile;
    };
    for (const Case c : {Case{1500, 2000}, Case{2600, 2600}, Case{2000, 2000}}) {
        EditorPreferences preferences;
        preferences.drums_ui_max_width = c.stored;
        preferences.sample_folders = {"/somewhere"};
        ASSERT_TRUE(savePreferences(preferences));
        Editor editor(nullptr);
        EXPECT_EQ(editor.view->uiMaxWidth, 2000) << c.stored;
        const EditorPreferences after = loadPreferences();
        EXPECT_EQ(after.drums_ui_max_width, c.inFile) << c.stored;
        EXPECT_EQ(after.sample_folders, preferences.sample_folders);
    }
}

TEST(DrawnEditorSize, ContentScaleWithoutAFrameRescalesTheRectangle) {
    test::ScopedStorageHome home;
    Editor editor(nullptr);
    ViewRect start{5, 7, 1005, 707};
    editor.view->setRect(start);
    EXPECT_EQ(editor.view->setContentScaleFactor(2.0f), kResultOk);
    EXPECT_EQ(editor.view->getRect().left, 5);
    EXPECT_EQ(editor.view->getRect().top, 7);
    EXPECT_EQ(sizeOf(editor.view->getRect()), std::make_pair(2000, 1400));
    EXPECT_EQ(editor.view->setContentScaleFactor(2.0f), kResultOk);
    EXPECT_EQ(sizeOf(editor.view->getRect()), std::make_pair(2000, 1400));
    EXPECT_EQ(editor.view->setContentScaleFactor(0.0f), kInvalidArgument);
    EXPECT_EQ(editor.view->setContentScaleFactor(-1.0f), kInvalidArgument);
    EXPECT_DOUBLE_EQ(editor.view->contentScale, 2.0);
    // With the scale, a host width of 2048 pixels is zoom 1.
    ViewRect host{0, 0, 2048, 10};
    editor.view->checkSizeConstraint(&host);
    EXPECT_EQ(sizeOf(host), std::make_pair(2048, 1508));
}

TEST(DrawnEditorLifecycle, OpensWithTheEnginesPresetAndPushesItBackOnClose) {
    test::ScopedStorageHome home;
    ViewLiveEngine live;
    {
        EditorModel source(&live.hooks);
        source.ResetDocument();
        source.document.preset_name = "Project kit";
        source.useSequencer = true;
        source.PushPresetBlobToEngine();
    }
    live.hooks.setEnabled(live.hooks.engine, true);

    Editor editor(&live.engine);
    ASSERT_TRUE(editor.open());
    ASSERT_NE(editor.window, nullptr);
    EXPECT_TRUE(editor.view->isOpen());
    EXPECT_EQ(editor.view->model.document.preset_name, "Project kit");
    EXPECT_TRUE(editor.view->useSequencer());
    EXPECT_TRUE(editor.view->model.sequencerPresent);
    EXPECT_EQ(editor.view->model.undo.entries().size(), 1u);
    // The frame is laid out in content units and drawn with the theme's background.
    EXPECT_EQ(editor.view->frame()->frame().width, 1024);
    EXPECT_DOUBLE_EQ(editor.window->zoom(), editor.view->zoom);

    // A second open builds nothing.
    HeadlessEditorWindow* first = editor.window;
    EXPECT_TRUE(editor.open());
    EXPECT_EQ(editor.window, first);

    // The host's save goes through the editor's provider: it sees edits at once.
    editor.view->model.document.preset_name = "Edited";
    editor.view->model.SamplerParamsChanged();
    std::vector<uint8_t> state;
    live.engine.processorState().write(state);
    {
        ViewLiveEngine other;
        ASSERT_TRUE(other.engine.processorState().read(state.data(), static_cast<int64_t>(state.size())));
        EXPECT_NE(other.blob().find("\"Edited\""), std::string::npos);
    }

    editor.view->model.document.preset_name = "Closed";
    editor.view->close();
    EXPECT_FALSE(editor.view->isOpen());
    const auto pushed = nlohmann::json::parse(live.blob());
    EXPECT_EQ(pushed["kep_sample"]["preset_name"], "Closed");
    EXPECT_EQ(pushed["use_sequencer"], true);
    EXPECT_EQ(pushed["kep_sample"].value("theme_id", std::string()), editor.view->themes.CurrentThemeLibraryId());

    // Opening again reloads what close stored.
    ASSERT_TRUE(editor.open());
    EXPECT_EQ(editor.view->model.document.preset_name, "Closed");
    editor.view->close();
}

TEST(DrawnEditorLifecycle, AnEngineWithoutABlobGivesTheResetDocumentAndStopsTheSequencer) {
    test::ScopedStorageHome home;
    ViewLiveEngine live;
    live.hooks.setEnabled(live.hooks.engine, true);
    Editor editor(&live.engine);
    ASSERT_TRUE(editor.open());
    EXPECT_FALSE(editor.view->useSequencer());
    EXPECT_FALSE(live.engine.sequencer().isEnabled());
    EXPECT_EQ(editor.view->model.document.preset_name, "New Preset");
    editor.view->close();
}

TEST(DrawnEditorLifecycle, WithoutAnEngineNothingIsSent) {
    test::ScopedStorageHome home;
    Editor editor(nullptr);
    ASSERT_TRUE(editor.open());
    EXPECT_EQ(editor.view->model.hooks.setBlobProvider, nullptr);
    EXPECT_EQ(editor.view->model.document.preset_name, "New Preset");
    editor.loop.advance(0.1);
    editor.view->close();
    EXPECT_FALSE(editor.view->isOpen());
}

TEST(DrawnEditorLifecycle, AWindowThatCannotOpenLeavesTheEditorClosed) {
    test::ScopedStorageHome home;
    ViewLiveEngine live;
    Editor editor(&live.engine);
    editor.view->setWindowFactory([](void*, int, int, double) { return std::unique_ptr<EditorWindow>(); });
    {
        EditorModel source(&live.hooks);
        source.ResetDocument();
        source.document.preset_name = "Kept";
        source.PushPresetBlobToEngine();
    }
    EXPECT_FALSE(editor.open());
    EXPECT_FALSE(editor.view->isOpen());
    // No resize callback was left behind, and closing keeps the project's preset.
    live.engine.requestEditorResize(1024, 335);
    editor.view->close();
    EXPECT_NE(live.blob().find("\"Kept\""), std::string::npos);
}

TEST(DrawnEditorLifecycle, HostSizesZoomAndResizeRequests) {
    test::ScopedStorageHome home;
    ViewLiveEngine live;
    {
        EditorModel source(&live.hooks);
        source.ResetDocument();
        source.useSequencer = false;
        source.PushPresetBlobToEngine();
    }
    // The editor takes the engine's own switch.
    live.hooks.setEnabled(live.hooks.engine, false);
    Editor editor(&live.engine);
    auto host = IPtr<RecordingHostFrame>::adopt(new RecordingHostFrame());
    editor.view->setFrame(host->plugFrame());
    ASSERT_TRUE(editor.open());
    ASSERT_FALSE(editor.view->useSequencer());
    // Opening hid the sequencer and asked for the sampler-only height at the fitted zoom.
    ASSERT_FALSE(host->requests.empty());
    // The constraint refits the zoom from the rounded width.
    EXPECT_EQ(sizeOf(host->requests.back()), std::make_pair(1126, 368));
    EXPECT_EQ(sizeOf(editor.view->getRect()), std::make_pair(1126, 368));
    EXPECT_EQ(editor.window->pixelWidth(), 1126);

    // The host's size chooses the zoom, which the engine keeps with the project.
    ViewRect bigger{0, 0, 1536, 503};
    ASSERT_EQ(editor.view->onSize(&bigger), kResultOk);
    EXPECT_DOUBLE_EQ(editor.view->zoom, 1.5);
    EXPECT_DOUBLE_EQ(live.engine.editorWidth(), 1536);
    EXPECT_DOUBLE_EQ(live.engine.editorHeight(), 335 * 1.5);
    EXPECT_DOUBLE_EQ(editor.window->zoom(), 1.5);

    // The engine's resize request reaches the host while the editor is open.
    host->requests.clear();
    live.engine.requestEditorResize(1024, 754);
    ASSERT_EQ(host->requests.size(), 1u);
    EXPECT_EQ(sizeOf(host->requests[0]), std::make_pair(1536, 503));  // the constraint keeps the content height

    // The zoom menu's level, limited.
    editor.view->SetZoomLevel(5.0);
    EXPECT_DOUBLE_EQ(editor.view->zoom, 2.0);
    EXPECT_EQ(sizeOf(host->requests.back()), std::make_pair(2048, 670));

    // A content scale while open zooms the frame and asks for the scaled size.
    ASSERT_EQ(editor.view->setContentScaleFactor(1.5f), kResultOk);
    EXPECT_EQ(sizeOf(host->requests.back()), std::make_pair(3072, 1005));
    EXPECT_DOUBLE_EQ(editor.view->zoom, 2.0);
    EXPECT_DOUBLE_EQ(editor.window->zoom(), editor.view->contentScale * editor.view->zoom);

    editor.view->close();
    host->requests.clear();
    live.engine.requestEditorResize(1024, 754);
    EXPECT_TRUE(host->requests.empty());
    editor.view->setFrame(nullptr);
}

// Opening asks the host for its size once: the size the view already had when the engine's
// document is as it was when the view was made, the loaded document's size when the host restored
// another project in between. The timer asks nothing more.
TEST(DrawnEditorLifecycle, OpeningAsksTheHostForItsSizeOnce) {
    test::ScopedStorageHome home;
    struct Case {
        const char* label;
        std::optional<bool> preset;  // none: no preset; else its sequencer switch
        std::optional<bool> restored;  // a preset restored after the view was made
        std::pair<int, int> request;
    };
    const Case cases[] = {
        {"no preset", std::nullopt, std::nullopt, {1126, 368}},
        {"the sequencer shown", true, std::nullopt, {1126, 829}},
        {"the sequencer hidden", false, std::nullopt, {1126, 368}},
        {"a project with the sequencer restored in between", false, true, {1126, 829}},
        {"a project without it restored in between", true, false, {1126, 368}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ViewLiveEngine live;
        if (c.preset) holdPreset(live, *c.preset);
        Editor editor(&live.engine);
        const std::pair<int, int> made = sizeOf(editor.view->getRect());
        if (c.restored) holdPreset(live, *c.restored);
        auto host = IPtr<RecordingHostFrame>::adopt(new RecordingHostFrame());
        editor.view->setFrame(host->plugFrame());
        ASSERT_TRUE(editor.open());
        editor.loop.advance(0.5);
        ASSERT_EQ(host->requests.size(), 1u);
        EXPECT_EQ(sizeOf(host->requests[0]), c.request);
        if (!c.restored) {
            EXPECT_EQ(made, c.request) << "the right size from the start";
        }
        EXPECT_EQ(sizeOf(editor.view->getRect()), c.request);
        EXPECT_EQ(std::make_pair(editor.window->pixelWidth(), editor.window->pixelHeight()), c.request);
        editor.view->close();
        editor.view->setFrame(nullptr);
    }
}

// A host that sets a size without asking first: the content shows at the width's zoom, and on
// the loop's next turn the host is asked for the height the content needs at that width. A host
// that refuses keeps its size; the same size again asks nothing more.
TEST(DrawnEditorLifecycle, AHostSizeTheContentDoesNotFitIsAskedToFitOnce) {
    test::ScopedStorageHome home;
    ViewLiveEngine live;
    holdPreset(live, true);
    Editor editor(&live.engine);
    auto host = IPtr<RecordingHostFrame>::adopt(new RecordingHostFrame());
    editor.view->setFrame(host->plugFrame());
    ASSERT_TRUE(editor.open());
    host->requests.clear();

    ViewRect dragged{0, 0, 1500, 1000};
    ASSERT_EQ(editor.view->onSize(&dragged), kResultOk);
    EXPECT_TRUE(host->requests.empty()) << "not from inside the host's call";
    editor.loop.runPending();
    editor.loop.advance(0.01);
    ASSERT_EQ(host->requests.size(), 1u);
    EXPECT_EQ(sizeOf(host->requests[0]), std::make_pair(1500, 1104));  // 754 x 1500 / 1024
    EXPECT_EQ(sizeOf(editor.view->getRect()), std::make_pair(1500, 1104));
    EXPECT_EQ(editor.window->pixelHeight(), 1104);

    host->refuses = true;
    host->requests.clear();
    for (int i = 0; i < 3; ++i) {
        ViewRect same{0, 0, 1500, 1000};
        ASSERT_EQ(editor.view->onSize(&same), kResultOk);
        editor.loop.advance(0.01);
    }
    EXPECT_EQ(host->requests.size(), 1u) << "asked once for that size";
    EXPECT_EQ(editor.window->pixelHeight(), 1000) << "the host's size holds";
    ViewRect other{0, 0, 1200, 500};
    ASSERT_EQ(editor.view->onSize(&other), kResultOk);
    editor.loop.advance(0.01);
    ASSERT_EQ(host->requests.size(), 2u);
    EXPECT_EQ(sizeOf(host->requests[1]), std::make_pair(1200, 884));
    // A size the content fits asks nothing.
    host->requests.clear();
    ViewRect fitting{0, 0, 1200, 884};
    ASSERT_EQ(editor.view->onSize(&fitting), kResultOk);
    editor.loop.advance(0.01);
    EXPECT_TRUE(host->requests.empty());
    editor.view->close();
    editor.view->setFrame(nullptr);
}

TEST(DrawnEditorLifecycle, HidingTheSequencerHidesItsViewsAndFitsTheDialogs) {
    test::ScopedStorageHome home;
    Editor editor(nullptr);
    ASSERT_TRUE(editor.open());
    auto* lane = editor.view->frame()->emplace<ui::View>();
    auto* dialog = editor.view->frame()->emplace<ui::View>();
    dialog->setFrame({0, 0, 1024, 754});
    editor.view->sequencerViews = {lane};
    editor.view->fullFrameDialogs = {dialog};
    int fieldLayouts = 0;
    editor.view->layoutDialogFields = [&] { ++fieldLayouts; };

    editor.view->setUseSequencer(false);
    editor.view->ApplySequencerVisibility();
    EXPECT_TRUE(lane->isHidden());
    EXPECT_EQ(dialog->frame(), (ui::Rect{0, 0, 1024, 335}));
    EXPECT_EQ(fieldLayouts, 1);

    editor.view->setUseSequencer(true);
    editor.view->ApplySequencerVisibility();
    EXPECT_FALSE(lane->isHidden());
    EXPECT_EQ(dialog->frame(), (ui::Rect{0, 0, 1024, 754}));
    editor.view->close();
}

} // namespace
} // namespace kep::vst3::winui
