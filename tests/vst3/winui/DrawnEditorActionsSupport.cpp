/*
 * Builds the ActionEditor fixture. The constructor registers the engine, opens the editor view
 * headless through a window factory that records the window it makes, attaches the scripted
 * chooser and a URL opener that stores each address, and routes the model's audition hooks to
 * counting functions. It then places any dialog the view has not yet built into the frame. The
 * destructor undoes this in reverse: it closes and releases the view, clears the shared pointer,
 * and unregisters the engine. loadRamp writes a generated WAV into the current slot and pushes it
 * through the model as a committed edit.
 */
#include "DrawnEditorActionsSupport.h"

#include <gtest/gtest.h>

#include "vst3/winui/Document/SlotClipboard.h"
#include "vst3/winui/Document/WavFiles.h"
#include "vst3/winui/Editor/EditorFrame.h"

namespace kep::vst3::winui::test {

namespace {

// The hooks are plain functions: they find the calls of the editor under test here.
AuditionCalls* currentCalls = nullptr;

// Records the arguments in the order slot, first frame, end frame, gain, which is the order the
// AuditionCalls field documents. Does nothing when no fixture is alive.
void countStart(void*, int32_t slot, int32_t first, int32_t end, int32_t gain) {
    if (currentCalls) {
        ++currentCalls->starts;
        currentCalls->startArguments.push_back({slot, first, end, gain});
    }
}
void countStop(void*) {
    if (currentCalls) ++currentCalls->stops;
}
void countMonitor(void*, int32_t level) {
    if (currentCalls) currentCalls->monitorLevels.push_back(level);
}

// Adds the made view only when the editor's field is still null, so a dialog the view already
// built is kept and the new one is destroyed with `made`. The frame takes ownership and returns
// the raw pointer, which is stored back into the field by reference.
template <class View>
View* place(EditorFrame& frame, View*& slot, std::unique_ptr<View> made) {
    if (slot == nullptr) slot = frame.add(std::move(made));
    return slot;
}

} // namespace

ActionEditor::ActionEditor() {
    // Registered before the view is constructed with `&engine`, and removed only after the view is
    // closed in the destructor.
    EngineRegistry::shared().add(&engine);
    view = IPtr<KepSampleEditorViewWin>::adopt(new KepSampleEditorViewWin(nullptr, &engine));
    // The unique_ptr goes to the view and the raw pointer is kept in `window`, so the fixture can
    // reach the window it does not own.
    view->setWindowFactory([this](void*, int w, int h, double zoom) {
        auto made = std::make_unique<HeadlessEditorWindow>(loop, w, h, zoom);
        window = made.get();
        return made;
    });
    // The handle is a non-null placeholder value; no real window exists. The window factory is
    // installed before this call.
    view->open(reinterpret_cast<void*>(uintptr_t{1}), "X11EmbedWindowID");
    view->setFileChooser(&chooser);
    view->setUrlOpener([this](std::string_view url) {
        openedUrls.emplace_back(url);
        return true;
    });
    // Only one fixture is counted at a time: a second ActionEditor would take over the pointer,
    // and whichever is destroyed first clears it.
    currentCalls = &audition;
    view->model.hooks.auditionStart = &countStart;
    view->model.hooks.auditionStop = &countStop;
    view->model.hooks.setAuditionMonitorKnob = &countMonitor;

    // The dialogs over the whole content area, in the editor's order, where the build has none yet.
    EditorFrame& frame = *view->frame();
    // Each dialog covers the full 1024 x 754 content area. The text fields get a 1 x 1 rectangle.
    const CRect whole(0, 0, 1024, 754);
    place(frame, view->chordMemoryPanel, std::make_unique<ChordMemoryPanel>(whole, 0.8));
    place(frame, view->presetBrowser, std::make_unique<PresetBrowser>(whole));
    place(frame, view->presetNameField, std::make_unique<TextEdit>(CRect(0, 0, 1, 1), view.get(), 5009));
    place(frame, view->waveformDialog, std::make_unique<WaveformDialog>(whole));
    place(frame, view->waveformNameField, std::make_unique<TextEdit>(CRect(0, 0, 1, 1), view.get(), 5010));
    place(frame, view->loadSampleDialog, std::make_unique<LoadSampleDialog>(whole));
}

ActionEditor::~ActionEditor() {
    // The view is closed and released before the pointer is cleared and the engine is
    // unregistered, so no hook or engine call can follow a dangling fixture.
    view->close();
    view = nullptr;
    currentCalls = nullptr;
    EngineRegistry::shared().remove(&engine);
}

void ActionEditor::accept() {
    // ASSERT_TRUE in a void function returns from this function on failure, so Accept is skipped
    // when no dialog is shown.
    ASSERT_TRUE(dialog().shown);
    dialog().Accept();
}

void ActionEditor::dismiss() {
    ASSERT_TRUE(dialog().shown);
    dialog().Dismiss();
}

void ActionEditor::loadRamp(int frames, int rate) {
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    // Each value is (i % 2048) * 16, which ranges over 0..32752 in steps of 16 and stays within
    // int16. For example, frame 2047 gives 32752 and frame 2048 wraps back to 0.
    for (int i = 0; i < frames; ++i) samples[static_cast<size_t>(i)] = static_cast<int16_t>((i % 2048) * 16);
    EditorSlot& slot = view->model.CurrentSlot();
    slot.sample_data = SampleBytes(encodeWav16Mono(samples, rate));
    // A fresh id is set alongside the new bytes.
    slot.sample_id = makeRandomSampleId();
    slot.sample_length_smpl = frames;
    slot.sample_start_smpl = 0;
    slot.sample_end_smpl = frames;
    slot.display_file_name = "ramp";
    // The audio is pushed for the clamped current index. The undo commit time is then cleared
    // before SamplerParamsChanged commits the edit.
    view->model.PushSlotAudio(view->model.CurrentSlotIndexClamped());
    view->model.undo.clearLastCommitTime();
    view->model.SamplerParamsChanged();
}

} // namespace kep::vst3::winui::test
