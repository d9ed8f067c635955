#pragma once
// Opened drawn editors for the panel and action suites. OpenEditor: no engine, a private storage
// folder and a headless window. DrawnEditor: a real engine behind the hook table, a private storage
// folder, a headless window, a settable clock, and a transport whose hooks the test drives in place
// of a playing host.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "platform/ManualRunLoop.h"
#include "vst3/winui/Editor/HeadlessEditorWindow.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "WinuiTestSupport.h"

namespace kep::vst3::winui::test {

// What the transport hooks report and what the launch hooks received.
struct FakeTransport {
    bool moving = false;
    double beat = 0;
    double anchor = 0;
    int64_t step = -1;
    struct Launch {
        double beat = 0;
        int32_t track = -1;  // -1 for a scene launch
        int32_t count = 0;
    };
    std::vector<Launch> launches;
    std::vector<int32_t> sceneEdits;
    struct Edit {
        int32_t slot, kind, value;
    };
    std::vector<Edit> parameterEdits;

    static FakeTransport* current;
    // Replaces the transport, launch and report hooks of the table with this transport's.
    void install(KepVst3EngineHooks& hooks);
};

// Without an engine the editor shows its default document and opens without the sequencer.
struct OpenEditor {
    ScopedStorageHome home;
    platform::ManualRunLoop loop;
    IPtr<KepSampleEditorViewWin> view;
    HeadlessEditorWindow* window = nullptr;

    OpenEditor();
    ~OpenEditor();
    ui::HeadlessWindow& headless() { return window->headless(); }
};

struct DrawnEditor {
    ScopedStorageHome home;
    Engine engine;
    platform::ManualRunLoop loop;
    FakeTransport transport;
    double nowMs = 100000;
    IPtr<KepSampleEditorViewWin> view;
    HeadlessEditorWindow* window = nullptr;

    // With sequencer: the engine's sequencer is switched on before opening, so the editor shows it.
    explicit DrawnEditor(bool withSequencer = true);
    ~DrawnEditor();
    KepSampleEditorViewWin& editor() { return *view; }
    EditorModel& model() { return view->model; }
    // A control report as a press (1) or release (0) of the control with that tag.
    void press(Control* control, float value = 1);
    // Commits of the undo history so far.
    size_t undoEntries() const;
};

} // namespace kep::vst3::winui::test
