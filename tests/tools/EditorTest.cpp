// kep-host edit under a virtual X server: the test instrument's view is embedded in the host's
// window, a click in it becomes an edit that reaches the processor, a score's wait line holds the
// score until the window shows what it waits for, and closing the window ends the host cleanly; a
// score clicks, takes a screenshot and closes the window by itself; a click still reaches the view
// when a key the host hands over makes it draw first; and the window stays open until audio that
// fell behind has played the whole score.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "LiveNotes.h"
#include "TestFolder.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/TestPaths.h"
#include "tools/WavFile.h"

namespace {

// The level the test instrument saved: its state begins with a magic and a version, then the level.
double savedLevel(const std::string& stateFile) {
    std::ifstream in(stateFile, std::ios::binary);
    const std::vector<uint8_t> state((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(state.size(), 5020u);
    double level = 0;
    if (state.size() >= 16) std::memcpy(&level, state.data() + 8, 8);
    return level;
}

} // namespace

// The score waits for the user: its wait line holds it until the user's click has drawn the level
// bar short of the pixel; the score's own click of the same time follows the user's, and the note
// from then on plays later by the time it waited.
TEST(KepHostEditor, ClickInTheViewEditsTheProcessorAndClosingEndsCleanly) {
    kep::test::PrivateXServer server("800x600x24");
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    const std::string env = server.environmentEntry();

    TestFolder folder;
    const std::string stateOut = folder.file("edited.state");
    // The level starts at 0.5: the bar covers x = 120 until the user's click sets a quarter.
    const std::string score = folder.write(
        "wait.score", "note 0.05 0.1 69\nwait 0.1 120 100 000000\nclick 0.1 200 100\nnote 0.1 0.1 71\nlength 120\n");
    ChildProcess host({kep::test::hostTool(), "edit", kep::test::testSynthBundle(), "--score", score, "--state-out",
                       stateOut},
                      {env});
    ASSERT_TRUE(host.started());
    ASSERT_TRUE(host.waitForLine("editor open in window")) << host.transcript();
    // The view serves its window from the host's loop: one timer and its X connection.
    EXPECT_NE(host.transcript().find("320x200; 1 timers and 2 event handlers registered"), std::string::npos)
        << host.transcript();
    const size_t at = host.transcript().find("window 0x");
    const std::string window = host.transcript().substr(at + 7, host.transcript().find(',', at) - at - 7);
    ASSERT_TRUE(host.waitForLine("score line 2 waits for (120, 100) to turn 000000 (it is 3FA34D)")) << host.transcript();

    // A click at a quarter of the view's width sets the level to 0.25.
    ChildProcess click({"xdotool", "mousemove", "--sync", "--window", window, "80", "100", "click", "1"}, {env});
    EXPECT_EQ(click.finish(), 0) << click.transcript();
    ASSERT_TRUE(host.waitForLine("perform edit 1 = 0.250000")) << host.transcript();
    // The score's click and the note's end, in whichever order the loop and the audio log them.
    for (const char* line : {"perform edit 1 = 0.625000", "note off 71"}) {
        if (host.transcript().find(line) == std::string::npos) {
            ASSERT_TRUE(host.waitForLine(line)) << host.transcript();
        }
    }

    ChildProcess closer({"xdotool", "windowclose", window}, {env});
    EXPECT_EQ(closer.finish(), 0) << closer.transcript();
    EXPECT_EQ(host.finish(), 0) << host.transcript();
    const std::string& out = host.transcript();
    EXPECT_NE(out.find("begin edit 1"), std::string::npos);
    EXPECT_NE(out.find("editor closed"), std::string::npos) << out;
    EXPECT_NE(out.find("clean shutdown"), std::string::npos) << out;

    // The note before the wait kept its frame; the one after it moved by the time waited.
    const auto first = kep::test::firstDrawnFrame(out);
    ASSERT_TRUE(first) << out;
    const std::vector<kep::test::LoggedNote> ons = kep::test::loggedNotes(out, "on");
    ASSERT_EQ(ons.size(), 2u) << out;
    EXPECT_EQ(ons[0].frame, *first + 2400) << out;
    std::smatch waited, moved;
    ASSERT_TRUE(std::regex_search(out, waited, std::regex("waited ([0-9.]+) s for \\(120, 100\\) to turn 000000"))) << out;
    ASSERT_TRUE(std::regex_search(out, moved, std::regex("the notes from 0.1 s on play ([0-9]+) frames later"))) << out;
    const double seconds = std::stod(waited[1]);
    const int64_t frames = std::stoll(moved[1]);
    EXPECT_EQ(ons[1].frame, *first + 4800 + frames) << out;
    // By the time waited, or a block more where the audio had run ahead of the score's clock.
    EXPECT_GE(frames, std::llround((seconds - 0.0005) * 48000)) << out;
    EXPECT_LE(frames, std::llround((seconds + 0.0005) * 48000) + 2 * 256) << out;

    EXPECT_EQ(savedLevel(stateOut), 0.625) << "the user's edit, then the score's, reached the processor";
}

TEST(KepHostEditor, AScoreClicksTakesAScreenshotAndClosesTheWindow) {
    kep::test::PrivateXServer server("800x600x24");
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";

    TestFolder folder;
    const std::string stateOut = folder.file("edited.state");
    const std::string png = folder.file("view.png");
    // Times count from the view's first drawing; the key comes between click and screenshot, once
    // the click has drawn the bar short of x = 100 (the key reaches the view on another road).
    const std::string score = folder.write(
        "ui.score", "click 0.1 80 100\nwait 0.2 100 100 not 3FA34D\nkey 0.2 +\nscreenshot 0.4 " + png + "\n");
    ChildProcess host({kep::test::hostTool(), "edit", kep::test::testSynthBundle(), "--score", score, "--state-out",
                       stateOut},
                      {server.environmentEntry()});
    ASSERT_TRUE(host.started());
    EXPECT_EQ(host.finish(), 0) << host.transcript();
    EXPECT_NE(host.transcript().find("editor drawn, playing the score"), std::string::npos) << host.transcript();
    EXPECT_NE(host.transcript().find("perform edit 1 = 0.250000"), std::string::npos) << host.transcript();
    EXPECT_NE(host.transcript().find("to leave 3FA34D"), std::string::npos) << host.transcript();
    EXPECT_NE(host.transcript().find("clean shutdown"), std::string::npos) << host.transcript();

    EXPECT_NEAR(savedLevel(stateOut), 0.35, 1e-9) << "the click, then the key";

    // The view draws its level as a green bar from the left: 0.35 of 320 pixels.
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << png;
    EXPECT_EQ(cairo_image_surface_get_width(image), 320);
    EXPECT_EQ(cairo_image_surface_get_height(image), 200);
    auto pixel = [&](int x, int y) {
        const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
        uint32_t value = 0;
        std::memcpy(&value, row + x * 4, 4);
        return value & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(10, 100), 0x3FA34Du);
    EXPECT_EQ(pixel(110, 190), 0x3FA34Du);
    EXPECT_EQ(pixel(113, 100), 0x000000u);
    EXPECT_EQ(pixel(300, 10), 0x000000u);
    cairo_surface_destroy(image);

    // A wait that never holds fails the run, naming its line and what the pixel shows (none outside
    // the window), and no later line runs: the last click does not reach the processor.
    struct Never {
        const char* wait;
        const char* error;
    };
    for (const Never& c : {Never{"300 10 3FA34D", "(300, 10) did not turn 3FA34D within 0.3 s: it is 000000"},
                           Never{"330 10 not 3FA34D", "(330, 10) did not leave 3FA34D within 0.3 s: it lies outside "
                                                      "the window (320x200)"}}) {
        const std::string never =
            folder.write("never.score", "click 0.1 80 100\nwait 0.2 " + std::string(c.wait) + " 0.3\nclick 0.3 200 100\n");
        ChildProcess failing({kep::test::hostTool(), "edit", kep::test::testSynthBundle(), "--score", never},
                             {server.environmentEntry()});
        EXPECT_EQ(failing.finish(), 1) << failing.transcript();
        EXPECT_NE(failing.transcript().find(std::string("error: score line 2: ") + c.error), std::string::npos)
            << failing.transcript();
        EXPECT_EQ(failing.transcript().find("perform edit 1 = 0.625000"), std::string::npos) << failing.transcript();
    }
}

// The host hands a key to the view while the score's click is still on its way through the X server:
// the view draws for the key and must still read the click, which comes after the key's step.
TEST(KepHostEditor, AClickOnItsWayWhenTheHostHandsOverAKeyStillReachesTheView) {
    kep::test::PrivateXServer server("800x600x24");
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";

    TestFolder folder;
    const std::string stateOut = folder.file("edited.state");
    const std::string score = folder.write("both.score", "click 0.1 80 100\nkey 0.1 +\n");
    ChildProcess host({kep::test::hostTool(), "edit", kep::test::testSynthBundle(), "--score", score, "--state-out",
                       stateOut},
                      {server.environmentEntry()});
    EXPECT_EQ(host.finish(), 0) << host.transcript();
    const std::string& out = host.transcript();
    const size_t key = out.find("perform edit 1 = 0.600000");
    ASSERT_NE(key, std::string::npos) << out;
    EXPECT_NE(out.find("perform edit 1 = 0.250000", key), std::string::npos) << out;
    EXPECT_EQ(savedLevel(stateOut), 0.25);
}

// The audio falls behind the window's clock: kep-host's test switch lets every second tick of its
// audio pass, as a busy machine does. A sync line holds the score until the audio has played to it,
// so the automation after it reaches the processor no earlier on the audio's timeline. The window
// stays open until the audio has played to the score's end and the settle time after it (1.5 s),
// later by the time the wait held, and --out holds all of it.
TEST(KepHostEditor, TheWindowStaysOpenUntilAudioThatFellBehindHasPlayedTheScore) {
    kep::test::PrivateXServer server("800x600x24");
    if (server.display().empty()) GTEST_SKIP() << "Xvfb did not start";

    TestFolder folder;
    const std::string wav = folder.file("live.wav");
    const std::string score = folder.write(
        "slow.score", "click 0.1 80 100\nwait 0.1 100 100 not 3FA34D\nsync 0.8\nparam 0.8 1 0.25\nlength 1\n");
    const std::vector<std::string> args = {kep::test::hostTool(), "edit", kep::test::testSynthBundle(), "--score", score,
                                           "--out", wav};
    ChildProcess host(args, {server.environmentEntry(), "KEP_HOST_SKIP_AUDIO_TICK=2"});
    EXPECT_EQ(host.finish(), 0) << host.transcript();
    const std::string& out = host.transcript();
    const auto first = kep::test::firstDrawnFrame(out);
    ASSERT_TRUE(first) << out;
    std::smatch waited, end;
    ASSERT_TRUE(std::regex_search(out, waited, std::regex("waited ([0-9.]+) s for \\(100, 100\\) to leave 3FA34D"))) << out;
    ASSERT_TRUE(std::regex_search(out, end, std::regex("the window closes once the audio has played to frame ([0-9]+)")))
        << out;
    const double seconds = std::stod(waited[1]);
    const int64_t frames = std::stoll(end[1]);
    EXPECT_GE(frames, *first + 72000 + std::llround((seconds - 0.0005) * 48000)) << out;
    EXPECT_LE(frames, *first + 72000 + std::llround((seconds + 0.0005) * 48000)) << out;
    std::smatch automated;
    ASSERT_TRUE(std::regex_search(out, automated, std::regex("param 1 = 0.25 from frame ([0-9]+)"))) << out;
    EXPECT_GE(std::stoll(automated[1]), *first + 38400 + std::llround((seconds - 0.0005) * 48000)) << out;
    EXPECT_NE(out.find("the audio reached line 3 after "), std::string::npos) << out;
    const kep::WavAudio live = kep::readFloatWav(wav);
    ASSERT_FALSE(live.channels.empty());
    EXPECT_GE(static_cast<int64_t>(live.channels[0].size()), frames);

    ChildProcess refused(args, {server.environmentEntry(), "KEP_HOST_SKIP_AUDIO_TICK=1"});
    EXPECT_EQ(refused.finish(), 1);
    EXPECT_NE(refused.transcript().find("KEP_HOST_SKIP_AUDIO_TICK must be 0 or a whole number from 2 up"),
              std::string::npos)
        << refused.transcript();
}
