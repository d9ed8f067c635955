// kep-host edit under a virtual X server: the test instrument's view is embedded in the host's
// window, a click in it becomes an edit that reaches the processor, and closing the window ends
// the host cleanly.

#include <gtest/gtest.h>

#include <poll.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "ChildProcess.h"
#include "TestFolder.h"
#include "tests/support/TestPaths.h"

namespace {

// Starts Xvfb on a display it picks itself (-displayfd) and returns its number.
std::string startXvfb(ChildProcess*& server, int& displayPipe) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    displayPipe = fds[0];
    server = new ChildProcess({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24", "-nolisten",
                               "tcp"},
                              {}, false);
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(displayPipe, &c, 1) == 1 && c != '\n') number += c;
    return number;
}

} // namespace

TEST(KepHostEditor, ClickInTheViewEditsTheProcessorAndClosingEndsCleanly) {
    ChildProcess* server = nullptr;
    int displayPipe = -1;
    const std::string display = startXvfb(server, displayPipe);
    std::unique_ptr<ChildProcess> serverOwner(server);
    if (display.empty()) GTEST_SKIP() << "Xvfb did not start";
    const std::string env = "DISPLAY=:" + display;

    TestFolder folder;
    const std::string stateOut = folder.file("edited.state");
    ChildProcess host({kep::test::hostTool(), "edit", kep::test::testSynthBundle(), "--state-out", stateOut}, {env});
    ASSERT_TRUE(host.started());
    ASSERT_TRUE(host.waitForLine("editor open in window")) << host.transcript();
    // The view serves its window from the host's loop: one timer and its X connection.
    EXPECT_NE(host.transcript().find("320x200; 1 timers and 2 event handlers registered"), std::string::npos)
        << host.transcript();
    const size_t at = host.transcript().find("window 0x");
    const std::string window = host.transcript().substr(at + 7, host.transcript().find(',', at) - at - 7);

    // A click at a quarter of the view's width sets the level to 0.25.
    ChildProcess click({"xdotool", "mousemove", "--sync", "--window", window, "80", "100", "click", "1"}, {env});
    EXPECT_EQ(click.finish(), 0) << click.transcript();
    ASSERT_TRUE(host.waitForLine("perform edit 1 = 0.250000")) << host.transcript();
    ASSERT_TRUE(host.waitForLine("end edit 1")) << host.transcript();

    ChildProcess closer({"xdotool", "windowclose", window}, {env});
    EXPECT_EQ(closer.finish(), 0) << closer.transcript();
    EXPECT_EQ(host.finish(), 0) << host.transcript();
    EXPECT_NE(host.transcript().find("begin edit 1"), std::string::npos);
    EXPECT_NE(host.transcript().find("editor closed"), std::string::npos) << host.transcript();
    EXPECT_NE(host.transcript().find("clean shutdown"), std::string::npos) << host.transcript();

    std::ifstream in(stateOut, std::ios::binary);
    const std::vector<uint8_t> state((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(state.size(), 5020u);
    double level = 0;
    std::memcpy(&level, state.data() + 8, 8);
    EXPECT_EQ(level, 0.25) << "the edit reached the processor";
    close(displayPipe);
}
