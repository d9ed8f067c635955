// The desktop portal's chooser against the test portal on a private session bus: what each request
// carries, how each kind of answer comes back on the run loop, and what happens when the portal is
// missing, refuses, or is still open when its owner goes.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/PollRunLoop.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/WaitFor.h"
#include "ui/DesktopFileChooser.h"
#include "ui/PortalFileChooser.h"

namespace kep::ui {
namespace {

namespace fs = std::filesystem;

// Each test gets a private bus, a scratch folder named by process id and test name that holds the
// portal's log and an empty bin folder, and has the session bus address and PATH pointed at these
// until TearDown.
class PortalFileChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skips when no daemon could be started; folder stays empty then, so TearDown deletes
        // nothing.
        if (bus.address().empty()) GTEST_SKIP() << "dbus-daemon did not start";
        // The process id and test name keep apart the folders of test processes run side by side
        // and of the tests within one run.
        folder = fs::temp_directory_path() / ("kep-portal-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes whatever an earlier run with the same process id and test name left behind
        // before the folders are made again.
        fs::remove_all(folder);
        fs::create_directories(folder / "bin");
        log = (folder / "portal.log").string();
        // The old address is kept as an optional so that a variable that was unset can be told
        // from an empty one and unset again in TearDown.
        const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        savedBus = saved ? std::optional<std::string>(saved) : std::nullopt;
        savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
        // No program of the desktop stands in unless the test puts one here.
        ::setenv("PATH", (folder / "bin").c_str(), 1);
    }
    // Undoes SetUp's changes to the environment, then deletes the scratch folder with its log and
    // any script a test wrote.
    void TearDown() override {
        if (savedBus) ::setenv("DBUS_SESSION_BUS_ADDRESS", savedBus->c_str(), 1);
        else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        if (!savedPath.empty()) ::setenv("PATH", savedPath.c_str(), 1);
        if (!folder.empty()) fs::remove_all(folder);
    }
    // Runs one request to its answer: the callback stores the result, the check just after
    // choose() requires that nothing has arrived yet, and the loop is then turned until a result
    // is present or waitFor gives up, which leaves nullopt.
    std::optional<FileChooserResult> choose(FileChooser& chooser, const FileChooserRequest& request) {
        std::optional<FileChooserResult> result;
        chooser.choose(request, [&](FileChooserResult r) { result = std::move(r); });
        EXPECT_FALSE(result) << "answers come on a later turn of the loop";
        waitFor([&] { return result.has_value(); });
        return result;
    }
    // Turns the fixture's own loop, the one every chooser here is built on.
    bool waitFor(const std::function<bool()>& condition) { return kep::test::waitFor(loop, condition); }

    // Declared before the loop, so the bus is built first and torn down last.
    kep::test::PrivateSessionBus bus;
    platform::PollRunLoop loop;
    fs::path folder;
    std::string log;
    std::optional<std::string> savedBus;
    std::string savedPath;
};

// Pure helpers that need no bus: a window id of 0x2c00005 becomes "x11:2c00005" and zero becomes
// empty; the unique name ":1.42" loses its colon and has its dot turned into an underscore; only
// file URIs with no host or "localhost" become paths, with "%20" and "%23" decoded, and the others
// are dropped.
TEST(PortalFileChooserNames, ParentRequestPathAndUris) {
    EXPECT_EQ(PortalFileChooser::parentWindowText(0x2c00005), "x11:2c00005");
    EXPECT_EQ(PortalFileChooser::parentWindowText(0), "");
    EXPECT_EQ(PortalFileChooser::requestPath(":1.42", "kep7"), "/org/freedesktop/portal/desktop/request/1_42/kep7");
    EXPECT_EQ(PortalFileChooser::pathsFromUris({"file:///home/a%20b/kit%231.json", "https://example.com/x.json",
                                                "file://elsewhere/x.json", "file://localhost/tmp/y.wav", "not a uri"}),
              (std::vector<fs::path>{"/home/a b/kit#1.json", "/tmp/y.wav"}));
}

// Each case starts a fresh test portal primed with one answer, runs one request and checks the
// chosen paths, whether it was cancelled, that it did not fail, and the one request line the
// portal logged.
TEST_F(PortalFileChooserTest, EachRequestIsAskedAsItIsMeantAndAnsweredOnTheLoop) {
    const fs::path chosen = folder / "my kit #1.json";
    // An empty logged text skips the log comparison, as in the two cancel cases; in the save case
    // the suggested name "../kit\n1.json" reaches the portal as "..-kit1.json", its slash turned
    // into a dash and its line break dropped.
    struct Case {
        const char* name;
        FileChooserRequest request;
        std::string answer;
        std::vector<fs::path> paths;
        bool cancelled;
        std::string logged;  // the request line, less its tab-separated start
    } cases[] = {
        {"open a preset",
         {FileChooserRequest::Mode::openFile, "Import one preset", "", "", {{"JSON files", {"*.json", "*.JSON"}}}, false,
          0x2c00005},
         chosen.string(),
         {chosen},
         false,
         "OpenFile\tparent=x11:2c00005\ttitle=Import one preset\tdirectory=-\tmultiple=-\tmodal=1\tcurrent_name=\t"
         "current_folder=\tfilters=JSON files:*.json,*.JSON;All files:*"},
        {"a folder",
         {FileChooserRequest::Mode::openFolder, "Add a sample folder", "/data", "", {}, false, 0},
         folder.string(),
         {folder},
         false,
         "OpenFile\tparent=\ttitle=Add a sample folder\tdirectory=1\tmultiple=-\tmodal=0\tcurrent_name=\t"
         "current_folder=/data\tfilters="},
        {"save under a hostile name",
         {FileChooserRequest::Mode::saveFile, "Export preset", "/data/out", "../kit\n1.json", {}, false, 0x1200003},
         (folder / "kit.json").string(),
         {folder / "kit.json"},
         false,
         "SaveFile\tparent=x11:1200003\ttitle=Export preset\tdirectory=-\tmultiple=-\tmodal=1\tcurrent_name=..-kit1.json\t"
         "current_folder=/data/out\tfilters="},
        {"the Cancel button", {FileChooserRequest::Mode::openFile, "Add theme", "", "", {}, false, 0}, "cancel", {}, true, ""},
        {"Escape", {FileChooserRequest::Mode::saveFile, "Save sample", "", "a.wav", {}, false, 0}, "escape", {}, true, ""},
    };
    // One chooser serves every case, so each answer must leave no dialog open behind it, which the
    // openCount check at the end confirms.
    PortalFileChooser chooser(loop);
    for (const auto& c : cases) {
        // Removing the log first means portalRequests sees only this case's request.
        fs::remove(log);
        ASSERT_TRUE(bus.startPortal({c.answer}, log)) << c.name;
        const auto result = choose(chooser, c.request);
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->paths, c.paths) << c.name;
        EXPECT_EQ(result->cancelled(), c.cancelled) << c.name;
        // A cancel is reported through cancelled() and not as a failure.
        EXPECT_FALSE(result->failed()) << c.name;
        const auto requests = kep::test::portalRequests(log);
        ASSERT_EQ(requests.size(), 1u) << c.name;
        if (!c.logged.empty()) {
            EXPECT_EQ(requests[0], c.logged) << c.name;
        }
    }
    EXPECT_EQ(chooser.openCount(), 0u);
}

// A refusing portal and a bus without one both hand the request to the next chooser: here the
// zenity stand-in, which answers; without it no chooser can be shown at all.
TEST_F(PortalFileChooserTest, ARefusingOrMissingPortalFallsThroughToZenity) {
    // The same save request goes to every chooser below, so only what stands behind each one
    // differs.
    const FileChooserRequest request{FileChooserRequest::Mode::saveFile, "Export preset", "", "kit.json", {}, false, 0};
    PortalFileChooser portal(loop);
    // First a running portal that refuses, then no portal on the bus at all; both are reported as
    // unavailable rather than as a failure.
    for (bool running : {true, false}) {
        if (running) ASSERT_TRUE(bus.startPortal({"error"}, log));
        else bus.stopPortal();
        const auto result = choose(portal, request);
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->isUnavailable()) << running;
    }

    // With the portal stopped and PATH holding only the empty bin folder, the desktop chooser has
    // nothing to show and reports kNoFileChooser.
    DesktopFileChooser none(loop);
    const auto nothing = choose(none, request);
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->error->code, kNoFileChooser);

    const fs::path zenity = folder / "bin" / "zenity";
    std::ofstream(zenity) << "#!/bin/sh\nprintf '%s\\n' '" << (folder / "from zenity.json").string() << "'\n";
    fs::permissions(zenity, fs::perms::owner_all);
    ASSERT_TRUE(bus.startPortal({"error"}, log));
    DesktopFileChooser desktop(loop);
    const auto result = choose(desktop, request);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->paths, (std::vector<fs::path>{folder / "from zenity.json"}));
}

TEST_F(PortalFileChooserTest, AnOpenDialogIsClosedWithItsOwnerAndAnswersNothing) {
    // "wait" keeps the dialog open, so no answer comes while the chooser lives.
    ASSERT_TRUE(bus.startPortal({"wait"}, log));
    bool called = false;
    {
        PortalFileChooser chooser(loop);
        chooser.choose({FileChooserRequest::Mode::openFolder, "Export all presets", "", "", {}, false, 0},
                       [&](FileChooserResult) { called = true; });
        // Waits until the portal has logged the request, so a dialog really is open when the
        // chooser goes out of scope.
        ASSERT_TRUE(waitFor([&] { return kep::test::portalRequests(log).size() == 1; }));
        EXPECT_EQ(chooser.openCount(), 1u);
    }
    // Destroying the chooser must send the portal a Close for the open request, which shows up as
    // a second log line.
    ASSERT_TRUE(waitFor([&] { return kep::test::portalRequests(log).size() == 2; }));
    const auto requests = kep::test::portalRequests(log);
    // rfind with position 0 tests only whether the line starts with "Close" and the request path
    // prefix.
    EXPECT_EQ(requests[1].rfind("Close\t/org/freedesktop/portal/desktop/request/", 0), 0u) << requests[1];
    EXPECT_FALSE(called);
    // One more turn of the loop shows that no callback comes late for a closed dialog.
    ASSERT_TRUE(kep::test::turnLoop(loop));
    EXPECT_FALSE(called);
}

} // namespace
} // namespace kep::ui
