// Notes played while the editor is open, through kep-host edit under a virtual X server: each
// sounds from the frame the host logged for it, and the captured output is what a render of the
// state the editor saved plays from the same notes, sample for sample.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "LiveNotes.h"
#include "TestFolder.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/TestPaths.h"
#include "tools/WavFile.h"
#include "tools/demo-state/DemoState.h"

// A namespace of its own: the suite's sources are compiled together with the other host tests.
namespace editor_notes {
namespace {

using kep::test::TestNote;

// Kit 1's slots release within 0.13 s (release 18 of 100).
constexpr double kRelease = 0.15;
constexpr int kRate = 48000;

TEST(KepHostEditorNotes, NotesPlayedWithTheEditorOpenSoundFromTheirLoggedFramesAsARenderDoes) {
    kep::test::PrivateXServer server;
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    TestFolder folder;
    const std::vector<std::string> env = {server.environmentEntry(), "XDG_DATA_HOME=" + folder.file("data"),
                                          "XDG_CONFIG_HOME=" + folder.file("config")};
    const std::vector<uint8_t> demo = kep::demo::makeDemoState(kep::test::sampleBundle() +
                                                               "/Contents/Resources/Presets/Drums/Kit 1.json");
    const std::string stateIn = folder.file("demo.state");
    std::ofstream(stateIn, std::ios::binary)
        .write(reinterpret_cast<const char*>(demo.data()), static_cast<std::streamsize>(demo.size()));

    // Slot 1's kick, then slot 2's snare once the kick has died away; no play line, so the
    // pattern stays stopped and only the notes sound.
    const std::vector<TestNote> notes = {{0.3, 0.2, 60, 0}, {1.0, 0.2, 61, 1}};
    const std::string stateOut = folder.file("edited.state");
    const std::string live = folder.file("live.wav");
    const std::string score = folder.write("notes.score", kep::test::noteLines(notes));
    ChildProcess host({kep::test::hostTool(), "edit", kep::test::sampleBundle(), "--editor", "native", "--state-in",
                       stateIn, "--state-out", stateOut, "--score", score, "--out", live},
                      env);
    ASSERT_EQ(host.finish(), 0) << host.transcript();
    EXPECT_NE(host.transcript().find("kep-host: wrote " + live + " ("), std::string::npos) << host.transcript();
    const kep::WavAudio played = kep::readFloatWav(live);

    // Both notes lie on one timeline, from a block boundary: the frames processed at the first drawing.
    const std::vector<kep::test::LoggedNote> ons = kep::test::loggedNotes(host.transcript(), "on");
    const std::vector<kep::test::LoggedNote> offs = kep::test::loggedNotes(host.transcript(), "off");
    ASSERT_EQ(ons.size(), 2u) << host.transcript();
    ASSERT_EQ(offs.size(), 2u) << host.transcript();
    const std::optional<int64_t> origin = kep::test::firstDrawnFrame(host.transcript());
    ASSERT_TRUE(origin) << host.transcript();
    EXPECT_EQ(*origin % 256, 0) << "the window first drew between two blocks of 256 frames";
    for (size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ons[i].frame, *origin + std::llround(notes[i].start * kRate));
        EXPECT_EQ(offs[i].frame, *origin + std::llround((notes[i].start + notes[i].duration) * kRate));
        EXPECT_EQ(offs[i].pitch, notes[i].pitch);
        // Silence since the previous note died away, and the sample's first frames at the note-on.
        const int64_t quietFrom = i == 0 ? 0 : offs[i - 1].frame + std::llround(kRelease * kRate);
        EXPECT_EQ(kep::test::peakOf(played, quietFrom, ons[i].frame), 0.0f);
        EXPECT_GT(kep::test::peakOf(played, ons[i].frame, ons[i].frame + 16), 0.05f);
    }

    const std::string rendered = folder.file("rendered.wav");
    const std::string length = std::to_string(kep::test::renderLength(notes, kRelease));
    const std::string renderScore = folder.write("render.score", kep::test::noteLines(notes) + "length " + length + "\n");
    ChildProcess render({kep::test::hostTool(), "render", kep::test::sampleBundle(), "--score", renderScore, "--out",
                         rendered, "--state-in", stateOut},
                        env);
    ASSERT_EQ(render.finish(), 0) << render.transcript();
    kep::test::expectPlayedAsRendered(notes, host.transcript(), played, kep::readFloatWav(rendered), kRelease);
}

} // namespace
} // namespace editor_notes
