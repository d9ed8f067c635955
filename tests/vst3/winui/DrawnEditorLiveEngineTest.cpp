// The drawn editor on an engine that renders as a host drives it, reached only through the shell's
// hook table and the editor's own timer: the rebuild after a theme change, the finished recordings
// the timer collects, a project the host restores while the editor is open (and saves at once), one
// the processor refused and keeps, one of a newer format or sequencer version and one whose sequencer
// block was lost.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ProcessorState.h"
#include "engine/SequencerConfig.h"
#include "platform/Json.h"
#include "platform/ManualRunLoop.h"
#include "Shared/SampleStore/PreservedStateNotice.h"
#include "tests/engine/EngineHarness.h"
#include "tests/support/StateParts.h"
#include "vst3/EngineRegistry.h"
#include "vst3/KepVst3EngineHookTable.h"
#include "vst3/winui/Dialogs/ModalDialog.h"
#include "vst3/winui/Document/EditorModel.h"
#include "vst3/winui/Editor/EditorFrame.h"
#include "vst3/winui/Editor/HeadlessEditorWindow.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Files/SampleImport.h"
#include "vst3/winui/Files/SlotAudio.h"
#include "vst3/winui/Theme/ThemeLibrary.h"
#include "vst3/winui/Widgets/Knob.h"
#include "vst3/winui/Widgets/TextButton.h"
#include "WinuiTestSupport.h"

namespace kep::vst3::winui {
namespace {

namespace fs = std::filesystem;

// The engine at 32 kHz, so one input frame records one frame.
struct LiveEngineEditor {
    test::ScopedStorageHome home;
    kep::test::EngineHarness h{32000.0, 512};
    platform::ManualRunLoop loop;
    IPtr<KepSampleEditorViewWin> view;
    HeadlessEditorWindow* window = nullptr;
    double nowMs = 100000;
    struct HostEdit {
        int32_t slot, kind, value;
    };
    std::vector<HostEdit> hostEdits;

    LiveEngineEditor() {
        EngineRegistry::shared().add(&h.engine);
        h.engine.setParameterEditCallback(
            [this](int32_t slot, int32_t kind, int32_t value) { hostEdits.push_back({slot, kind, value}); });
        view = IPtr<KepSampleEditorViewWin>::adopt(new KepSampleEditorViewWin(nullptr, &h.engine));
        view->model.nowMs = [this] { return nowMs; };
        view->setWindowFactory([this](void*, int w, int ht, double zoom) {
            auto made = std::make_unique<HeadlessEditorWindow>(loop, w, ht, zoom);
            window = made.get();
            return made;
        });
        EXPECT_TRUE(view->open(reinterpret_cast<void*>(uintptr_t{1}), "X11EmbedWindowID"));
    }
    ~LiveEngineEditor() {
        view->close();
        view = nullptr;
        h.engine.setParameterEditCallback({});
        EngineRegistry::shared().remove(&h.engine);
    }
    // One period of the editor's timer, as the window's loop runs it.
    void tick() {
        nowMs += 33;
        loop.advance(0.033);
    }
    KepSampleEditorViewWin& editor() { return *view; }
    const EditorSlot& slot(int k) const { return view->model.document.slots[static_cast<size_t>(k)]; }
    // A recording of frames input frames into slot k, finished in the engine.
    void record(int k, int32_t frames) {
        h.sampler().captureStart(k);
        h.runFor(frames, 512);
        h.sampler().captureStop(k);
        h.run(512);
    }
    size_t recordingFiles() const {
        const fs::path folder = RecordingsFolder();
        if (!fs::is_directory(folder)) return 0;
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
};

TEST(DrawnEditorLiveEngine, AfterAThemeRebuildAKnobDragStillReachesTheDocumentTheEngineAndTheHost) {
    LiveEngineEditor e;
    Knob* before = e.editor().samplerKnobs[8];
    ASSERT_NE(before, nullptr);

    // Another instance stores a theme; the timer notices the file and rebuilds every view.
    ThemeRecord night;
    night.palette[static_cast<size_t>(PaletteKey::bg)] = 0x102030FF;
    ASSERT_TRUE(saveSelectedTheme(night));
    fs::last_write_time(selectedThemeFilePath(), fs::file_time_type::clock::now() + std::chrono::seconds(5));
    e.nowMs += 1500;
    e.tick();
    e.tick();
    EXPECT_FALSE(e.editor().themes.themeRebuildPending);
    EXPECT_EQ(e.editor().frame()->backgroundColor(), ui::Color::fromRGB24(0x102030));
    Knob* lpf = e.editor().samplerKnobs[8];
    ASSERT_NE(lpf, nullptr);
    EXPECT_NE(lpf, before) << "the views were built again";
    EXPECT_EQ(lpf->getTag(), 6008);

    // The LPF knob of the rebuilt tree, dragged down by half its travel through the window.
    const ui::Point centre = lpf->getViewSize().getCenter();
    e.window->headless().drag(centre, {centre.x, centre.y + 120}, 6);
    EXPECT_EQ(e.slot(0).filter_lpf, 50);
    e.h.run(512);
    EXPECT_EQ(e.h.slot(0).filterLpf, 50) << "the configuration reached the engine";
    ASSERT_FALSE(e.hostEdits.empty());
    EXPECT_EQ(e.hostEdits.back().slot, 0);
    EXPECT_EQ(e.hostEdits.back().kind, 5);  // LPF
    EXPECT_EQ(e.hostEdits.back().value, 50);
    EXPECT_EQ(e.editor().model.undo.entries().size(), 2u);
}

TEST(DrawnEditorLiveEngine, TheTimerTakesSixFinishedRecordingsATickAndReportsTheThirtySecondLimit) {
    LiveEngineEditor e;
    auto clock = std::chrono::system_clock::now();
    e.editor().slotAudio().wallClock = [&clock] { return clock += std::chrono::milliseconds(7); };
    e.h.sampler().setInputCaptureConfig(1, 50, 0);
    std::fill(e.h.input(), e.h.input() + 512, 0.5f);

    // Seven recordings wait: slot 1 filled to the limit, slots 2 to 6, then slot 1 again.
    e.record(0, 31 * 32000);
    for (int k = 1; k < 6; ++k) e.record(k, 512 * k);
    e.record(0, 1024);

    e.tick();
    EXPECT_EQ(e.slot(0).sample_length_smpl, 960000);
    for (int k = 1; k < 6; ++k) EXPECT_EQ(e.slot(k).sample_length_smpl, 512 * k) << k;
    EXPECT_EQ(e.recordingFiles(), 6u);
    ASSERT_NE(e.editor().modalDialog, nullptr);
    EXPECT_TRUE(e.editor().modalDialog->shown);
    EXPECT_EQ(e.editor().modalDialog->title, "Recording stopped");
    EXPECT_EQ(e.editor().model.undo.entries().size(), 7u) << "each recording is an undo step";

    // The seventh waited in the engine for the next tick.
    e.tick();
    EXPECT_EQ(e.slot(0).sample_length_smpl, 1024);
    EXPECT_EQ(e.recordingFiles(), 7u);
    e.h.run(512);
    EXPECT_EQ(e.h.slot(0).sampleLengthSmpl, 1024) << "the engine plays the last recording";
    e.tick();
    EXPECT_EQ(e.editor().model.undo.entries().size(), 8u);
}

TEST(DrawnEditorLiveEngine, AProjectRestoredWhileOpenReplacesTheDocument) {
    LiveEngineEditor e;
    e.editor().model.document.slots[3].filter_hpf = 40;
    e.editor().model.SamplerParamsChanged();
    ASSERT_GT(e.editor().model.undo.entries().size(), 1u);

    // The project the host restores: another editor's document, sequencer off.
    std::vector<uint8_t> state;
    {
        kep::test::EngineHarness other(32000.0, 512);
        EngineRegistry::shared().add(&other.engine);
        const KepVst3EngineHooks hooks = buildEngineHooks(&other.engine);
        EditorModel project(&hooks);
        project.ResetDocument();
        project.document.preset_name = "Restored kit";
        project.document.slots[1].filter_lpf = 33;
        project.useSequencer = false;
        project.PushPresetBlobToEngine();
        other.engine.processorState().write(state);
        EngineRegistry::shared().remove(&other.engine);
    }
    ASSERT_TRUE(e.h.engine.processorState().read(state.data(), static_cast<int64_t>(state.size())));

    e.tick();
    EXPECT_EQ(e.editor().model.document.preset_name, "Restored kit");
    EXPECT_EQ(e.slot(1).filter_lpf, 33);
    EXPECT_EQ(e.slot(3).filter_hpf, 0);
    EXPECT_EQ(e.editor().model.undo.entries().size(), 1u) << "the history starts again";
    ASSERT_NE(e.editor().presetNameButton, nullptr);
    EXPECT_EQ(e.editor().presetNameButton->getText(), "Restored kit");
    EXPECT_EQ(e.editor().useSequencer(), e.h.engine.sequencer().isEnabled());
    EXPECT_EQ(e.editor().samplerKnobs[8]->getValue(), 100) << "slot 1 is current";

    // Closing hands the restored document back to the engine.
    e.editor().close();
    EditorModel reread;
    reread.ResetDocument();
    const std::vector<uint8_t> blob = e.h.engine.processorState().presetBlob();
    const std::string_view text(reinterpret_cast<const char*>(blob.data()), blob.size());
    ASSERT_TRUE(reread.LoadRestoredDocument(text).isSuccess());
    EXPECT_EQ(reread.document.preset_name, "Restored kit");
}

// A state the processor refused and keeps: the editor shows the notice when it opens and when a new
// refusal comes while it is open; "Keep" leaves the kept bytes to be saved, "Replace" makes the
// editor's document what the host saves.
TEST(DrawnEditorLiveEngine, AStateTheProcessorKeepsShowsTheNoticeUntilReplaced) {
    LiveEngineEditor e;
    ProcessorState& state = e.h.engine.processorState();
    const std::vector<uint8_t> refused = {'n', 'o', 't', ' ', 'o', 'u', 'r', 's'};
    auto saved = [&] {
        std::vector<uint8_t> bytes;
        state.write(bytes);
        return bytes;
    };
    auto expectNotice = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_NE(e.editor().modalDialog, nullptr);
        const ModalDialog& dialog = *e.editor().modalDialog;
        EXPECT_TRUE(dialog.shown);
        EXPECT_EQ(dialog.title, kPreservedStateNoticeTitle);
        EXPECT_EQ(dialog.message, preservedStateNoticeMessage(false));
        EXPECT_EQ(dialog.okLabel, kPreservedStateReplaceLabel);
        EXPECT_EQ(dialog.cancelLabel, kPreservedStateKeepLabel);
    };
    auto click = [&](CRect ModalDialog::Layout::*button) {
        e.window->headless().renderAll();
        e.window->headless().click((e.editor().modalDialog->ComputeLayout().*button).getCenter());
    };

    // Refused while the editor is open: the next tick tells the user; "Keep" keeps the bytes, also
    // through an edit and a close.
    state.keepRefusedState(refused);
    e.tick();
    expectNotice("refused while open");
    click(&ModalDialog::Layout::cancel);
    EXPECT_FALSE(e.editor().modalDialog->shown);
    e.editor().model.document.slots[1].filter_lpf = 21;
    e.editor().model.SamplerParamsChanged();
    e.tick();
    EXPECT_FALSE(e.editor().modalDialog->shown) << "the notice came back by itself";
    EXPECT_EQ(saved(), refused);
    e.editor().close();
    EXPECT_EQ(saved(), refused);

    // Opened on the kept state: the notice is there at once; "Replace" saves the editor's document.
    ASSERT_TRUE(e.editor().open(reinterpret_cast<void*>(uintptr_t{1}), "X11EmbedWindowID"));
    expectNotice("opened on it");
    click(&ModalDialog::Layout::ok);
    EXPECT_EQ(state.keptState().number, 0u);
    const std::string document = e.editor().model.SerializePresetJson(true);
    const std::vector<uint8_t> replaced = saved();
    ASSERT_GE(replaced.size(), 12 + document.size());
    EXPECT_EQ(std::string(replaced.begin() + 12, replaced.begin() + 12 + static_cast<long>(document.size())), document);
    EXPECT_EQ(state.presetBlob(), std::vector<uint8_t>(document.begin(), document.end())) << "the engine has it too";
    e.tick();
    EXPECT_FALSE(e.editor().modalDialog->shown);
}


// A host state around a blob, with the sequencer block left out, as a project whose block was lost.
std::vector<uint8_t> stateAround(const std::string& blob) {
    std::vector<uint8_t> state{'P', 'S', 'E', 'K', 2, 0, 0, 0};
    appendUint32Le(state, static_cast<uint32_t>(blob.size()));
    state.insert(state.end(), blob.begin(), blob.end());
    appendUint32Le(state, 0);
    return state;
}

// The document another editor saved, with a pattern of its own and the sequencer on.
std::string projectBlob(const char* name) {
    EditorModel project;
    project.ResetDocument();
    project.document.preset_name = name;
    project.useSequencer = true;
    SequencerLane* gate = project.EditableLane(kLaneGate);
    for (int step : {0, 4, 8, 12}) gate->steps[static_cast<size_t>(step)] = 1;
    return project.SerializePresetJson(false);
}

// A whole host state around a blob: a sequencer block playing a pattern of its own, an editor size.
std::vector<uint8_t> wholeStateAround(const std::string& blob) {
    Sequencer sequencer;
    ProcessorState state(sequencer);
    SequencerConfig config = starterSequencerConfig();
    config.swingPercent = 61;
    const SequencerConfigBuffer buffer = encodeConfigBuffer(config);
    sequencer.pushConfigBuffer(buffer.data(), static_cast<int64_t>(buffer.size()));
    state.pushPresetBlob(reinterpret_cast<const uint8_t*>(blob.data()), static_cast<int32_t>(blob.size()));
    state.setEditorSize(1126, 829);
    std::vector<uint8_t> bytes;
    state.write(bytes);
    return bytes;
}

// A project of a newer format restored while the editor is open: the editor tells of the newer
// version; the engine goes on playing the project's pattern, and the project is what every save
// and the close keep whole, through edits of the pattern, a preset load and "Initialize", until a
// project this version reads is restored over it.
TEST(DrawnEditorLiveEngine, AProjectOfANewerFormatIsKeptAsItCameUntilAReadableOneIsRestored) {
    LiveEngineEditor e;
    ProcessorState& state = e.h.engine.processorState();
    nlohmann::json newer = *platform::json::parse(projectBlob("From the future"));
    newer["format_version"] = 2;
    newer["future_member"] = {{"x", 1}};
    const std::vector<uint8_t> restored = wholeStateAround(newer.dump(2));
    const auto saved = [&] {
        std::vector<uint8_t> bytes;
        state.write(bytes);
        return bytes;
    };
    auto expectNotice = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_NE(e.editor().modalDialog, nullptr);
        EXPECT_TRUE(e.editor().modalDialog->shown);
        EXPECT_EQ(e.editor().modalDialog->title, kPreservedStateNoticeTitle);
        EXPECT_EQ(e.editor().modalDialog->message, preservedStateNoticeMessage(true));
    };
    auto confirm = [&] {
        e.window->headless().renderAll();
        e.window->headless().click(e.editor().modalDialog->ComputeLayout().ok.getCenter());
    };

    ASSERT_TRUE(state.read(restored.data(), static_cast<int64_t>(restored.size())));
    const std::vector<int32_t> played = e.h.engine.sequencer().keptConfigBuffer();
    e.tick();
    expectNotice("restored while open");
    EXPECT_NE(e.editor().model.document.preset_name, "From the future") << "nothing of it was loaded";
    EXPECT_EQ(e.h.engine.sequencer().keptConfigBuffer(), played) << "the editor's pattern reached the engine";
    e.editor().modalDialog->Dismiss();  // "Keep"
    e.editor().model.document.slots[1].filter_lpf = 21;
    e.editor().model.SamplerParamsChanged();
    e.editor().model.EditableLane(kLaneGate)->steps[1] = 1;
    e.editor().model.SequencerDocumentChanged();
    EXPECT_TRUE(saved() == restored) << "an edit changed the saved project";
    // A preset loaded from the library replaces the document: the user is told again.
    const fs::path preset = e.home.home() / "Loaded.json";
    std::ofstream(preset) << projectBlob("Loaded");
    ASSERT_TRUE(e.editor().LoadPresetFile(preset));
    EXPECT_EQ(e.editor().model.document.preset_name, "Loaded");
    expectNotice("after a preset was loaded");
    e.editor().modalDialog->Dismiss();
    e.editor().InitializeDocument();
    confirm();
    expectNotice("after Initialize");
    EXPECT_TRUE(saved() == restored) << "Initialize changed the saved project";
    e.editor().close();
    EXPECT_TRUE(saved() == restored) << "closing pushed something over it";
    ASSERT_TRUE(e.editor().open(reinterpret_cast<void*>(uintptr_t{1}), "X11EmbedWindowID"));
    expectNotice("opened on it");

    const std::vector<uint8_t> readable = stateAround(projectBlob("Readable"));
    ASSERT_TRUE(state.read(readable.data(), static_cast<int64_t>(readable.size())));
    e.tick();
    EXPECT_FALSE(e.editor().modalDialog->shown) << "nothing is kept any more";
    EXPECT_EQ(e.editor().model.document.preset_name, "Readable");
    e.editor().model.document.preset_name = "Edited";
    e.editor().model.CommitUndoSnapshot();
    EXPECT_NE(kep::test::blobOf(saved()).find("Edited"), std::string::npos) << "saves take the editor's document again";
}

// "Replace" on a project of a newer sequencer version hands over the editor's document and the
// pattern it plays, together.
TEST(DrawnEditorLiveEngine, ReplaceHandsOverTheDocumentWithItsPattern) {
    LiveEngineEditor e;
    ProcessorState& state = e.h.engine.processorState();
    nlohmann::json newer = *platform::json::parse(projectBlob("Newer steps"));
    newer["kep_steps"]["version"] = "v99";
    const std::vector<uint8_t> restored = wholeStateAround(newer.dump());
    ASSERT_TRUE(state.read(restored.data(), static_cast<int64_t>(restored.size())));
    const std::vector<int32_t> played = e.h.engine.sequencer().keptConfigBuffer();
    e.tick();
    ASSERT_TRUE(e.editor().modalDialog->shown);
    EXPECT_EQ(e.editor().modalDialog->message, preservedStateNoticeMessage(true));
    EXPECT_EQ(e.h.engine.sequencer().keptConfigBuffer(), played);

    e.window->headless().renderAll();
    e.window->headless().click(e.editor().modalDialog->ComputeLayout().ok.getCenter());
    std::vector<uint8_t> bytes;
    state.write(bytes);
    EXPECT_EQ(kep::test::blobOf(bytes), e.editor().model.SerializePresetJson(true));
    EXPECT_EQ(e.h.engine.sequencer().keptConfigBuffer(), encodeConfigBuffer(e.editor().model.sequencerConfig));
    EXPECT_NE(e.h.engine.sequencer().keptConfigBuffer(), played);
}

// A host restores a project while the editor is open and saves it, or closes the editor, before the
// next tick: the save holds the restored project, never the document the editor showed before.
TEST(DrawnEditorLiveEngine, AProjectRestoredWhileOpenIsWhatASaveBeforeTheNextTickHolds) {
    LiveEngineEditor e;
    ProcessorState& state = e.h.engine.processorState();
    e.editor().model.document.preset_name = "Shown before";
    e.editor().model.CommitUndoSnapshot();
    const std::vector<uint8_t> restored = wholeStateAround(projectBlob("Restored"));
    ASSERT_TRUE(state.read(restored.data(), static_cast<int64_t>(restored.size())));
    std::vector<uint8_t> bytes;
    state.write(bytes);
    EXPECT_TRUE(bytes == restored) << "saved at once";
    e.editor().close();
    state.write(bytes);
    EXPECT_TRUE(kep::test::blobOf(bytes) == kep::test::blobOf(restored)) << "closed before the next tick";
    ASSERT_TRUE(e.editor().open(reinterpret_cast<void*>(uintptr_t{1}), "X11EmbedWindowID"));
    EXPECT_EQ(e.editor().model.document.preset_name, "Restored");
}

// A state the processor refused after a project of a newer format: a save holds the refused one, so
// the editor opened on it tells of a state that could not be read.
TEST(DrawnEditorLiveEngine, TheNoticeTellsOfTheStateASaveHolds) {
    LiveEngineEditor e;
    ProcessorState& state = e.h.engine.processorState();
    e.editor().close();
    nlohmann::json newer = *platform::json::parse(projectBlob("From the future"));
    newer["format_version"] = 2;
    const std::vector<uint8_t> restored = wholeStateAround(newer.dump());
    ASSERT_TRUE(state.read(restored.data(), static_cast<int64_t>(restored.size())));
    state.keepRefusedState({'n', 'o', 't', ' ', 'o', 'u', 'r', 's'});
    ASSERT_TRUE(e.editor().open(reinterpret_cast<void*>(uintptr_t{1}), "X11EmbedWindowID"));
    ASSERT_TRUE(e.editor().modalDialog->shown);
    EXPECT_EQ(e.editor().modalDialog->message, preservedStateNoticeMessage(false));
}

// A restored project whose sequencer block was lost: the engine gets the configuration of the
// pattern the editor shows, so the host plays and saves it.
TEST(DrawnEditorLiveEngine, ARestoredPatternWithoutItsSequencerBlockReachesTheEngine) {
    LiveEngineEditor e;
    const std::vector<uint8_t> restored = stateAround(projectBlob("Beat"));
    ASSERT_TRUE(e.h.engine.processorState().read(restored.data(), static_cast<int64_t>(restored.size())));
    const std::vector<int32_t> before = e.h.engine.sequencer().keptConfigBuffer();
    e.tick();
    EXPECT_EQ(e.editor().model.document.preset_name, "Beat");
    const std::vector<int32_t> kept = e.h.engine.sequencer().keptConfigBuffer();
    EXPECT_NE(kept, before);
    EXPECT_EQ(kept, encodeConfigBuffer(e.editor().model.sequencerConfig));
}

} // namespace
} // namespace kep::vst3::winui
