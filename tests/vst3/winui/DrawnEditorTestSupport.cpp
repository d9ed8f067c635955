/*
 * Provides the shared fixtures for the drawn-editor tests. FakeTransport fills the engine hook
 * table with captureless lambdas that read and record state through the one static current
 * instance. OpenEditor opens a view with neither controller nor engine in a headless window.
 * DrawnEditor registers its engine, injects a clock the test controls, opens the view, installs
 * the fake transport on the model's hooks, and can switch the sequencer panel on.
 */
#include "DrawnEditorTestSupport.h"

#include <gtest/gtest.h>

#include "vst3/EngineRegistry.h"
#include "vst3/KepVst3EngineHookTable.h"

namespace kep::vst3::winui::test {

// Captureless lambdas ignore their void* argument, so all fake state is reached through this one
// pointer. Only the transport installed last receives the calls.
FakeTransport* FakeTransport::current = nullptr;

namespace {

FakeTransport& fake() { return *FakeTransport::current; }

} // namespace

void FakeTransport::install(KepVst3EngineHooks& hooks) {
    current = this;
    hooks.isTransportMoving = [](void*) -> int32_t { return fake().moving ? 1 : 0; };
    hooks.beatPosition = [](void*) { return fake().beat; };
    hooks.gridAnchorBeat = [](void*) { return fake().anchor; };
    hooks.currentStepGlobal = [](void*, int32_t) -> int64_t { return fake().step; };
    hooks.scheduleSceneLaunch = [](void*, const int32_t*, int32_t count, double beat) {
        // Scene launches are stored with track -1, which tells them apart from pattern launches.
        fake().launches.push_back({beat, -1, count});
    };
    hooks.schedulePatternLaunch = [](void*, const int32_t*, int32_t count, double beat, int32_t track) {
        fake().launches.push_back({beat, track, count});
    };
    hooks.sendSceneEdit = [](void*, int32_t scene) { fake().sceneEdits.push_back(scene); };
    hooks.sendParameterEdit = [](void*, int32_t slot, int32_t kind, int32_t value) {
        fake().parameterEdits.push_back({slot, kind, value});
    };
}

OpenEditor::OpenEditor() {
    view = IPtr<KepSampleEditorViewWin>::adopt(new KepSampleEditorViewWin(nullptr, nullptr));
    // The factory hands ownership of the headless window to its caller and keeps only a plain
    // pointer in window, built on the fixture's own loop.
    view->setWindowFactory([this](void*, int w, int h, double zoom) {
        auto made = std::make_unique<HeadlessEditorWindow>(loop, w, h, zoom);
        window = made.get();
        return made;
    });
    view->open(reinterpret_cast<void*>(uintptr_t{1}), "X11EmbedWindowID");
}

OpenEditor::~OpenEditor() { view->close(); }

DrawnEditor::DrawnEditor(bool withSequencer) {
    // The engine is registered before the view is constructed with it.
    EngineRegistry::shared().add(&engine);
    view = IPtr<KepSampleEditorViewWin>::adopt(new KepSampleEditorViewWin(nullptr, &engine));
    // The model's clock reads the fixture's nowMs, so tests can move time by hand for double-click
    // gaps.
    view->model.nowMs = [this] { return nowMs; };
    view->setWindowFactory([this](void*, int w, int h, double zoom) {
        auto made = std::make_unique<HeadlessEditorWindow>(loop, w, h, zoom);
        window = made.get();
        return made;
    });
    view->open(reinterpret_cast<void*>(uintptr_t{1}), "X11EmbedWindowID");
    transport.install(view->model.hooks);
    if (withSequencer) {
        // Turning the sequencer on takes four steps: the view flag, the model flag, view
        // visibility, then a full sync.
        view->setUseSequencer(true);
        view->model.SetSequencerEnabled(true);
        view->ApplySequencerVisibility();
        view->SyncAllViews();
    }
}

// The view is closed and released before the engine is unregistered. current is cleared so later
// hook calls cannot reach a destroyed fixture.
DrawnEditor::~DrawnEditor() {
    view->close();
    view = nullptr;
    EngineRegistry::shared().remove(&engine);
    FakeTransport::current = nullptr;
}

// Simulates a user edit by setting the value and then raising valueChanged, as the control's own
// input would.
void DrawnEditor::press(Control* control, float value) {
    ASSERT_NE(control, nullptr);
    control->setValue(value);
    control->valueChanged();
}

size_t DrawnEditor::undoEntries() const { return view->model.undo.entries().size(); }

} // namespace kep::vst3::winui::test
