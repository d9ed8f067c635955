// A host that never opens the editor: kep-host renders a project while it automates two slots and
// a learned controller moves a third, then saves. That save, rendered again, plays what the first
// render played after the changes, sample for sample; the project as it came plays otherwise.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BundleRender.h"
#include "ChildProcess.h"
#include "LiveNotes.h"
#include "TestFolder.h"
#include "tests/support/TestPaths.h"
#include "tools/WavFile.h"
#include "tools/demo-state/DemoState.h"

// A namespace of its own: the suite's sources are compiled together with the other host tests.
namespace save_without_editor_host {
namespace {

// After the changes, the kick (slot 1, channel 1), the snare (slot 2) and the third slot struck.
constexpr const char* kNotes = "note 0.5 0.2 60 0.8 0\nnote 0.5 0.2 60 0.8 1\nnote 0.5 0.2 60 0.8 2\nlength 1.0\n";
constexpr double kFrom = 0.5;
constexpr double kHeard = 0.45;

TEST(SaveWithoutEditorHost, ASaveRenderedAgainPlaysWhatTheHostAndALearnedControllerChanged) {
    TestFolder folder;
    // Controller 10 is learned on PAN in the user's settings.
    std::filesystem::create_directories(folder.file("config/kep-sample"));
    folder.write("config/kep-sample/defaults.json", R"({"midi_mappings_v1": {"output_pan": 10}})");
    const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + folder.file("config"),
                                          "XDG_DATA_HOME=" + folder.file("data")};
    const std::vector<uint8_t> demo =
        kep::demo::makeDemoState(kep::test::sampleBundle() + "/Contents/Resources/Presets/Drums/Kit 1.json");
    const std::string project = folder.file("project.state");
    std::ofstream(project, std::ios::binary)
        .write(reinterpret_cast<const char*>(demo.data()), static_cast<std::streamsize>(demo.size()));

    // Slot 2 panned hard right and pitched up, slot 3 filtered, slot 1 panned by controller 10.
    const std::string changes =
        "param 0.1 100045 1.0\nparam 0.15 100032 0.75\nparam 0.2 100069 0.3\ncc 0.25 10 0.9 0\n";
    const std::string saved = folder.file("saved.state");
    ChildProcess first({kep::test::hostTool(), "render", kep::test::sampleBundle(), "--score",
                        folder.write("changes.score", changes + kNotes), "--out", folder.file("first.wav"),
                        "--state-in", project, "--state-out", saved},
                       env);
    ASSERT_EQ(first.finish(), 0) << first.transcript();
    const kep::WavAudio played = kep::readFloatWav(folder.file("first.wav"));

    const std::string notesOnly = folder.write("notes.score", kNotes);
    const kep::WavAudio again = kep::test::renderBundle(notesOnly, saved, folder.file("again.wav"), env);
    const kep::WavAudio asItCame = kep::test::renderBundle(notesOnly, project, folder.file("as-it-came.wav"), env);
    const int rate = played.sampleRate;
    const int64_t from = std::llround(kFrom * rate);
    const int64_t frames = std::llround(kHeard * rate);
    EXPECT_TRUE(kep::test::sameSamples(played, from, again, from, frames));
    EXPECT_FALSE(kep::test::sameSamples(played, from, asItCame, from, frames)) << "the changes were heard";
}

} // namespace
} // namespace save_without_editor_host
