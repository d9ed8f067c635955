// The drawn editor on a desktop where no file chooser can be shown (a session bus without the
// portal, neither zenity nor kdialog on PATH), with the chooser the editor makes for its window:
// every file action says so in one alert, and nothing is written.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/PrivateSessionBus.h"
#include "tests/support/WaitFor.h"
#include "tests/support/WriteFailures.h"
#include "ui/FileChooser.h"
#include "DrawnEditorActionsSupport.h"

namespace kep::vst3::winui {
namespace {

namespace fs = std::filesystem;

struct FileAction {
    const char* name;
    bool withSample;
    std::function<void(test::ActionEditor&)> run;
};

TEST(DrawnEditorWithoutFileChooser, EveryFileActionSaysSoAndWritesNothing) {
    kep::test::PrivateSessionBus bus;
    if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon did not start";
    const fs::path bin = fs::temp_directory_path() / ("kep-no-chooser-" + std::to_string(::getpid()));
    fs::create_directories(bin);
    test::ScopedEnv busAddress("DBUS_SESSION_BUS_ADDRESS", bus.address());
    test::ScopedEnv path("PATH", bin.string());

    const FileAction actions[] = {
        {"Export current preset", false, [](test::ActionEditor& e) { e.view->ExportCurrentPreset(); }},
        {"Export all presets", false, [](test::ActionEditor& e) { e.view->ExportAllPresets(); }},
        {"Import one preset", false, [](test::ActionEditor& e) { e.view->ImportOnePreset(); }},
        {"Import all presets", false,
         [](test::ActionEditor& e) {
             e.view->RunImportAllPresetsDialog();
             e.accept();  // Home as the destination, then the folder chooser
         }},
        {"ADD of the load-sample dialog", false,
         [](test::ActionEditor& e) {
             e.view->ToggleLoadSampleDialog();
             e.view->AddSampleFolder();
         }},
        {"theme Add...", false, [](test::ActionEditor& e) { e.view->AddThemeFromFile(); }},
        {"slot SAVE", true, [](test::ActionEditor& e) { e.view->SaveSlotSampleAsWav(); }},
        {"SAVE SELECTION AS...", true, [](test::ActionEditor& e) { e.view->SaveSelectionAsWav(); }},
    };
    for (const FileAction& action : actions) {
        SCOPED_TRACE(action.name);
        test::ActionEditor editor;
        editor.view->setFileChooser(nullptr);  // the editor's own, as in a host
        if (action.withSample) editor.loadRamp(3200);
        const std::vector<std::string> before = kep::test::filesBelow(editor.home.home());
        action.run(editor);
        // The chooser answers from the portal's thread.
        ASSERT_TRUE(kep::test::waitFor([&] { return editor.dialog().shown; }, [&] { editor.settle(); }));
        EXPECT_EQ(editor.dialog().title, ui::kNoFileChooserTitle);
        EXPECT_EQ(editor.dialog().message, ui::kNoFileChooserMessage);
        EXPECT_EQ(kep::test::filesBelow(editor.home.home()), before);
    }
    fs::remove_all(bin);
}

} // namespace
} // namespace kep::vst3::winui
