#pragma once
// An opened drawn editor for the tests of its dialog actions: a private storage folder, a live
// engine whose audition hooks are counted, a scripted file chooser, recorded web addresses, and
// the dialogs the actions drive, placed in the frame as the editor builds them.

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "platform/ManualRunLoop.h"
#include "ui/ScriptedFileChooser.h"
#include "vst3/EngineRegistry.h"
#include "vst3/winui/Dialogs/ChordMemoryPanel.h"
#include "vst3/winui/Dialogs/LoadSampleDialog.h"
#include "vst3/winui/Dialogs/ModalDialog.h"
#include "vst3/winui/Dialogs/PresetBrowser.h"
#include "vst3/winui/Dialogs/WaveformDialog.h"
#include "vst3/winui/Editor/HeadlessEditorWindow.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Editor/TextEdit.h"
#include "WinuiTestSupport.h"

namespace kep::vst3::winui::test {

// What the editor asked of the engine's audition.
struct AuditionCalls {
    int starts = 0;
    int stops = 0;
    std::vector<int32_t> monitorLevels;
    std::vector<std::vector<int32_t>> startArguments;  // slot, first frame, end frame, gain
};

class ActionEditor {
public:
    ActionEditor();
    ~ActionEditor();

    // Accepts or dismisses the modal dialog, as its buttons do.
    void accept();
    void dismiss();
    // Lets the scripted chooser answer.
    void settle() { loop.runPending(); }
    ModalDialog& dialog() { return *view->modalDialog; }
    // Puts a sample of n frames (a ramp) at the rate into the current slot, committed.
    void loadRamp(int frames, int rate = 32000);

    ScopedStorageHome home;
    Engine engine;
    platform::ManualRunLoop loop;
    ui::ScriptedFileChooser chooser{loop};
    std::vector<std::string> openedUrls;
    AuditionCalls audition;
    IPtr<KepSampleEditorViewWin> view;
    HeadlessEditorWindow* window = nullptr;
};

} // namespace kep::vst3::winui::test
