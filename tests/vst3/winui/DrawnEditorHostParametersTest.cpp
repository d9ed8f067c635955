// What the host sees of the slot settings the drawn editor hands the engine, through the real
// controller: one knob turned is an edit, as ever; a preset loaded from the library or "Initialize"
// become the parameters' values without edits, the host told once to read them again.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DrawnEditorActionsSupport.h"
#include "tests/support/EngineController.h"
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

} // namespace
} // namespace kep::vst3::winui
