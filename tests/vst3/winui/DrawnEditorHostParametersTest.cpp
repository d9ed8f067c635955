// What the host sees of the slot settings the drawn editor hands the engine, through the real
// controller: one knob turned is an edit, as ever; a preset loaded from the library or "Initialize"
// become the parameters' values without edits, the host told once to read them again; a project the
// editor cannot load, opened, reopened or restored, reports nothing; what a learned controller moved
// reaches the host as values; a knob turned after either is the one edit it is. A drag is only its
// own edits, whatever the host hands back, and the host's automation is never told back to it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DrawnEditorActionsSupport.h"
#include "platform/ManualRunLoop.h"
#include "tests/engine/EngineHarness.h"
#include "tests/support/EngineController.h"
#include "tests/support/HostEchoes.h"
#include "tests/support/ProjectStates.h"
#include "vst3/EngineRegistry.h"
#include "vst3/KepSampleIds.h"
#include "vst3/winui/Editor/HeadlessEditorWindow.h"
#include "vst3/winui/Document/EditorEngineConfig.h"
#include "vst3/winui/Files/PresetLibraryFiles.h"
#include "vst3/winui/Widgets/Knob.h"

namespace kep::vst3::winui {
namespace {

namespace fs = std::filesystem;

// The controller's slot values equal what the engine plays of the editor's document.
::testing::AssertionResult holds(kep::test::EngineController& host, const EditorDocument& document) {
    const EngineConfigWords words = buildEngineConfigBuffer(document);
    return host.holds(words.data(), words.size());
}

TEST(DrawnEditorHostParameters, LoadsAndInitializeBecomeTheValuesWithoutEditsAndOneKnobIsAnEdit) {
    test::ActionEditor editor;
    kep::test::EngineController host(editor.engine);
    KepSampleEditorViewWin& view = *editor.view;

    // A shaped preset in the library, loaded from the browser.
    EditorDocument& document = view.model.document;
    document.slots[0].output_pan = 0;
    document.slots[1].coarse = 7;
    document.slots[2].mute = true;
    document.slots[4].env_release = 90;
    document.slots[5].sample_start_pm = 250;
    fs::create_directories(userPresetsFolder());
    const fs::path shaped = userPresetsFolder() / "Shaped.json";
    std::ofstream(shaped) << view.SerializePresetJson(false);
    document = EditorDocument{};
    host.forget();
    ASSERT_TRUE(view.LoadPresetFile(shaped));
    EXPECT_TRUE(holds(host, view.model.document));
    EXPECT_EQ(host.slotValue(0, kKindPan), 0.0);
    EXPECT_EQ(host.edits(), 0) << "a load writes no automation";
    EXPECT_EQ(host.valueRereads(), 1);

    host.forget();
    view.InitializeDocument();
    editor.accept();
    EXPECT_TRUE(holds(host, view.model.document));
    EXPECT_EQ(host.slotValue(0, kKindPan), 50.0);
    EXPECT_EQ(host.edits(), 0);
    EXPECT_EQ(host.valueRereads(), 1);

    host.forget();
    Knob* lpf = view.samplerKnobs[8];
    ASSERT_NE(lpf, nullptr);
    lpf->setValue(37);
    lpf->valueChanged();
    EXPECT_EQ(host.slotValue(0, kKindLpf), 37.0);
    EXPECT_EQ(host.edits(), 1) << "one knob turned is the user's edit";
    EXPECT_EQ(host.valueRereads(), 0);
}

// The drawn editor on an engine that renders, opened on the project the host gave the engine and
// showed the controller.
class HostedDrawnEditor {
public:
    HostedDrawnEditor() {
        EngineRegistry::shared().add(&h.engine);
        host.emplace(h.engine);
    }
    ~HostedDrawnEditor() {
        if (view) close();
        host.reset();
        EngineRegistry::shared().remove(&h.engine);
    }
    void restore(const std::string& document) {
        const std::vector<uint8_t> state = kep::test::stateHolding(document);
        ASSERT_TRUE(h.engine.readProcessorState(state.data(), static_cast<int64_t>(state.size())));
        host->showState(state);
    }
    void open() {
        view = IPtr<KepSampleEditorViewWin>::adopt(new KepSampleEditorViewWin(nullptr, &h.engine));
        view->setWindowFactory([this](void*, int w, int ht, double zoom) {
            return std::make_unique<HeadlessEditorWindow>(loop, w, ht, zoom);
        });
        ASSERT_TRUE(view->open(reinterpret_cast<void*>(uintptr_t{1}), "X11EmbedWindowID"));
    }
    void close() {
        view->close();
        view = nullptr;
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) loop.advance(0.033);
    }
    void turnLpf(float value) {
        Knob* lpf = view->samplerKnobs[8];
        ASSERT_NE(lpf, nullptr);
        lpf->setValue(value);
        lpf->valueChanged();
    }

    test::ScopedStorageHome home;
    kep::test::EngineHarness h{48000.0, 512};
    platform::ManualRunLoop loop;
    std::optional<kep::test::EngineController> host;
    IPtr<KepSampleEditorViewWin> view;
};

SamplePreset shapedPreset() {
    SamplePreset preset = makeDefaultSamplePreset();
    preset.slots[0].outputPan = 0;
    preset.slots[1].coarse = 7;
    preset.slots[4].envRelease = 90;
    return preset;
}

TEST(DrawnEditorHostParameters, AProjectTheEditorCannotLoadReportsNothingAndOneKnobAfterItIsOneEdit) {
    HostedDrawnEditor e;
    kep::test::EngineController& host = *e.host;
    e.restore(kep::test::projectOnScene(shapedPreset(), 3, 2));
    ASSERT_EQ(host.plain(kSceneParameterId), 3.0);
    host.forget();
    e.open();
    ASSERT_NE(e.view->keptStateNumber, 0u);
    e.ticks(3);
    EXPECT_EQ(host.edits() + host.valueRereads(), 0) << "opening on a kept project";
    e.close();
    e.open();
    e.ticks(3);
    EXPECT_EQ(host.edits() + host.valueRereads(), 0) << "reopening on a kept project";
    EXPECT_EQ(host.plain(kSceneParameterId), 3.0);

    // "Keep", then one knob turned: that one edit.
    e.turnLpf(37);
    EXPECT_EQ(host.edits(), 1);
    EXPECT_EQ(host.valueRereads(), 0);

    // A readable project on another scene, then one the editor cannot load, restored while open.
    e.restore(kep::test::projectOnScene(shapedPreset(), 5, 1));
    e.ticks(1);
    e.restore(kep::test::projectOnScene(shapedPreset(), 3, 2));
    host.forget();
    e.ticks(3);
    EXPECT_EQ(host.edits(), 0) << "the editor's reset document is no edit";
    EXPECT_EQ(host.plain(kSceneParameterId), 3.0);
}

TEST(DrawnEditorHostParameters, ALearnedControllersMoveReachesTheHostAsValuesAndAKnobAfterItIsOneEdit) {
    HostedDrawnEditor e;
    kep::test::EngineController& host = *e.host;
    e.open();
    e.ticks(1);
    // Controller 10 learned for PAN (kind 13); on channel 1 it pans slot 1.
    std::array<int32_t, 27> record{};
    record[kKindPan] = 10;
    e.view->model.hooks.applyMidiMappings(e.view->model.hooks.engine, record.data(), 27);
    e.h.run(256);
    host.forget();
    e.h.controller(0, 10, 0);
    e.h.run(256);
    e.ticks(1);
    EXPECT_EQ(e.view->model.document.slots[0].output_pan, 0);
    EXPECT_EQ(host.slotValue(0, kKindPan), 0.0);
    EXPECT_EQ(host.edits(), 0) << "the user moved no control of the editor";
    EXPECT_EQ(host.valueRereads(), 1);

    host.forget();
    e.turnLpf(37);
    EXPECT_EQ(host.edits(), 1);
    EXPECT_EQ(host.valueRereads(), 0);
}

TEST(DrawnEditorHostParameters, ADragIsOnlyItsOwnEditsAndTheHostsAutomationIsNeverToldBack) {
    HostedDrawnEditor e;
    e.open();
    e.h.run(256);
    e.ticks(1);
    auto turn = [&e](size_t knob, int32_t value) {
        Knob* control = e.view->samplerKnobs[knob];
        ASSERT_NE(control, nullptr);
        control->setValue(static_cast<float>(value));
        control->valueChanged();
    };
    const kep::test::EditorUnderHost editor{
        [&](int32_t value) { turn(12, value); },
        [&](int32_t value) { turn(8, value); },
        [&] { e.ticks(1); },
        [&](int32_t slot) { return e.view->model.document.slots[static_cast<size_t>(slot)].output_pan; }};
    ASSERT_EQ(e.view->model.currentSlotIndex, 0);
    {
        SCOPED_TRACE("a drag");
        kep::test::expectADragIsOnlyItsOwnEdits(*e.host, e.h, editor);
    }
    {
        SCOPED_TRACE("the host's automation");
        kep::test::expectTheHostsAutomationIsNeverToldBack(*e.host, e.h, editor);
    }
}

// A project of a newer format on its fourth scene, kept; "Replace" hands the engine the editor's
// document: the host's scene and slot parameters become that document's, told once, no edit.
TEST(DrawnEditorHostParameters, ReplaceGivesTheHostTheDocumentsSceneAndSettingsAsValues) {
    HostedDrawnEditor e;
    kep::test::EngineController& host = *e.host;
    e.restore(kep::test::projectOnScene(shapedPreset(), 3, 2));
    ASSERT_EQ(host.plain(kSceneParameterId), 3.0);
    e.open();
    e.ticks(1);
    ASSERT_NE(e.view->keptStateNumber, 0u);
    const int shownScene = e.view->ShownScene();
    ASSERT_NE(shownScene, 3);
    host.forget();
    e.view->ReplaceKeptState();
    e.ticks(3);
    EXPECT_EQ(e.h.engine.sequencer().currentScene(), shownScene);
    EXPECT_EQ(host.plain(kSceneParameterId), static_cast<double>(shownScene));
    EXPECT_TRUE(holds(host, e.view->model.document));
    EXPECT_EQ(host.edits(), 0) << "Replace is no edit of a control";
    EXPECT_EQ(host.valueRereads(), 1);
}

} // namespace
} // namespace kep::vst3::winui
