// A desktop where no file chooser can be shown (a session bus without the portal, neither zenity
// nor kdialog on PATH), with the chooser the plug-in's editor really opens: every file control of
// the sampler window says so in one alert, its request ends quietly and nothing is written.

#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "EditorWindowFixture.h"
#include "Shared/SamplePresetJson.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/WaitFor.h"
#include "tests/support/WriteFailures.h"

namespace kep::testing {
namespace {

namespace fs = std::filesystem;

class EditorWithoutFileChooser : public EditorWindowTest {
protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon did not start";
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "PATH"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        fs::create_directories(outside("bin"));
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
        ::setenv("PATH", outside("bin").c_str(), 1);
        scriptedChooser = false;
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
        EditorWindowTest::TearDown();
    }
    void click(const std::string& id) { EditorWindowTest::click(*editor, id); }
    // The choosers answer from the portal's thread: the loop runs until a dialog is up.
    bool waitForDialog() {
        return kep::test::waitFor([&] { return editor->store().dialog().has_value(); }, [&] { settle(); });
    }

    kep::test::PrivateSessionBus bus;
    EditorInstance* editor = nullptr;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct FileControl {
    const char* name;
    bool withSample;                  // slot 1 holds a sample first
    std::vector<const char*> clicks;  // views clicked in turn, by identifier
};

TEST_F(EditorWithoutFileChooser, EveryFileControlSaysSoAndWritesNothing) {
    const FileControl controls[] = {
        {"Export current preset", false, {"line.3.horizontal", "Export/Import", "Export current preset"}},
        {"Export all presets", false, {"line.3.horizontal", "Export/Import", "Export all presets"}},
        {"Import one preset", false, {"line.3.horizontal", "Export/Import", "Import one preset"}},
        {"Import all presets", false, {"line.3.horizontal", "Export/Import", "Import all presets", "OK"}},
        {"slot SAVE", true, {"SAVE"}},
        {"SAVE SELECTION AS... in the waveform editor", true, {"openEditor", "SAVE SELECTION AS..."}},
        {"theme Add... in the settings", false, {"line.3.horizontal", "Settings", "Add..."}},
        {"ADD in the load dialog", false, {"LOAD", "ADD"}},
    };
    for (const FileControl& control : controls) {
        SCOPED_TRACE(control.name);
        editor = &openInstance();
        if (control.withSample) {
            SamplePreset preset = makeDefaultSamplePreset();
            preset.presetName = "Kit";
            SampleSlot& slot = preset.slots[0];
            slot.sampleData = SampleBytes(wavOf(rampFrames(64)));
            slot.sampleLengthSmpl = 64;
            slot.sampleEndSmpl = 64;
            slot.displayFileName = "Kick";
            editor->store().loadDocument(encodeSamplePreset(preset), false, false);
            settle();
        }
        editor->store().dialog.set(std::nullopt);
        // The control is pressed last; what opening its menu or dialog writes is not its doing.
        for (size_t i = 0; i + 1 < control.clicks.size(); ++i) click(control.clicks[i]);
        const std::vector<std::string> before = test::filesBelow(storage.storageRoot());
        click(control.clicks.back());

        ASSERT_TRUE(waitForDialog());
        EXPECT_EQ(editor->store().dialog()->kind, DialogRequest::Kind::alert);
        EXPECT_EQ(editor->store().dialog()->title, ui::kNoFileChooserTitle);
        EXPECT_EQ(editor->store().dialog()->message.value_or(""), ui::kNoFileChooserMessage);
        snapshot(*editor, std::string("no-file-chooser-") + control.name);

        // The request ended as a cancel: flags down, temporary files gone, nothing written.
        SampleStore& s = editor->store();
        for (auto* flag : {&s.isExportFolderPickerPresented, &s.isPresetExportPickerPresented,
                           &s.isImportAllFolderPickerPresented, &s.isImportOnePresetPickerPresented,
                           &s.isThemeFilePickerPresented, &s.isSlotSampleSavePickerPresented}) {
            EXPECT_FALSE((*flag)());
        }
        EXPECT_FALSE(s.presetExportTempURL());
        EXPECT_FALSE(s.slotSampleSaveTempURL());
        EXPECT_EQ(temporaryFolders(), std::vector<std::string>{});
        EXPECT_EQ(test::filesBelow(storage.storageRoot()), before);
        EXPECT_EQ(namesIn(outside_), (std::vector<std::string>{"bin", "tmp"}));
        if (std::string(control.clicks.back()) == "ADD") {
            EXPECT_TRUE(s.isLoadDialogPresented()) << "the alert shows over the load dialog";
        }
        closeInstance(*editor);
    }
}

} // namespace
} // namespace kep::testing
