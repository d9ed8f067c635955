// The drawn editor's document against a real engine behind the shell's hook table: what the host
// saves through the editor's provider comes back into another editor, and the sequencer's scenes
// arrive through the hooks.

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "vst3/EngineRegistry.h"
#include "vst3/KepVst3EngineHookTable.h"
#include "vst3/winui/Document/EditorModel.h"
#include "WinuiTestSupport.h"

namespace kep::vst3::winui {
namespace {

// Wires one engine for a test. The engine is added to the shared registry before hooks are built
// from its pointer. The destructor body removes it from the registry before the engine member
// itself is destroyed.
struct LiveEngine {
    Engine engine;
    KepVst3EngineHooks hooks;
    LiveEngine() {
        EngineRegistry::shared().add(&engine);
        hooks = buildEngineHooks(&engine);
    }
    ~LiveEngine() { EngineRegistry::shared().remove(&engine); }
};

TEST(EngineRoundTrip, HostSaveAndRestoreThroughTheProvider) {
    LiveEngine source;
    std::vector<uint8_t> state;
    EditorDocument saved;
    std::string firstTrackId;
    {
        // The editor lives in an inner block, so it is destroyed before the engine's state is
        // written a second time below.
        EditorModel editor(&source.hooks);
        editor.ResetDocument();
        editor.RegisterBlobProvider();
        editor.document.preset_name = "Project kit";
        editor.document.slots[2].sample_data = SampleBytes(test::makeWav({100, -100, 50}));
        editor.document.slots[2].sample_id = "S2";
        editor.document.slots[2].sample_length_smpl = 3;
        // Sample edits reach the engine through SamplerParamsChanged and sequencer edits through
        // SequencerDocumentChanged. The engine checks below rely on both calls.
        editor.SamplerParamsChanged();
        editor.sequencer.chordPresets[4].slotSet[0] = true;
        editor.sequencer.chordPresets[4].patternSlots[0] = 2;
        editor.sequencer.currentSceneIndex = 4;
        editor.sequencer.sceneLaunchResolution = 8;
        editor.SequencerDocumentChanged();
        // This copy, taken after the changes were pushed, is the expected document for the
        // restored editor.
        saved = editor.document;
        firstTrackId = editor.sequencer.tracks[0].id;
        // The scenes reached the engine's sequencer through the hooks.
        EXPECT_EQ(source.engine.sequencer().sceneLaunchResolution(), 8);
        EXPECT_EQ(source.engine.sequencer().currentScene(), 4);
        source.engine.processorState().write(state);
    }
    // The editor is gone: the provider is unregistered, the engine keeps what it had.
    std::vector<uint8_t> again;
    source.engine.processorState().write(again);
    // State written after the editor is gone must equal the state written while it was alive.
    EXPECT_EQ(again, state);

    LiveEngine restored;
    // A second engine reads the saved bytes, and the current scene comes back from state alone,
    // before any editor exists.
    ASSERT_TRUE(restored.engine.processorState().read(state.data(), static_cast<int64_t>(state.size())));
    EXPECT_EQ(restored.engine.sequencer().currentScene(), 4);
    EditorModel editor(&restored.hooks);
    editor.ResetDocument();
    const std::vector<uint8_t> blob = restored.engine.processorState().presetBlob();
    const std::string_view text(reinterpret_cast<const char*>(blob.data()), blob.size());
    // The new editor rebuilds its document from the preset blob the engine restored. The document,
    // first track id and chord preset must match what the first editor saved.
    ASSERT_TRUE(editor.LoadRestoredDocument(text).isSuccess());
    EXPECT_EQ(editor.document, saved);
    ASSERT_TRUE(editor.sequencerPresent);
    EXPECT_EQ(editor.sequencer.tracks[0].id, firstTrackId);
    EXPECT_TRUE(editor.sequencer.chordPresets[4].slotSet[0]);
}

TEST(EngineRoundTrip, ClosingPushesTheBlob) {
    LiveEngine live;
    EditorModel editor(&live.hooks);
    editor.ResetDocument();
    editor.document.preset_name = "Closed";
    editor.PushPresetBlobToEngine();
    const std::vector<uint8_t> blob = live.engine.processorState().presetBlob();
    // This editor has no hooks, yet it reads the pushed blob text and gets the name back.
    EditorModel other;
    other.ResetDocument();
    const std::string_view text(reinterpret_cast<const char*>(blob.data()), blob.size());
    ASSERT_TRUE(other.LoadRestoredDocument(text).isSuccess());
    EXPECT_EQ(other.document.preset_name, "Closed");
}

} // namespace
} // namespace kep::vst3::winui
