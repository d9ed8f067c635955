// Child programs run from the run loop, the desktop file chooser without a portal (with stand-in
// zenity and kdialog scripts that record their arguments), the scripted chooser and the address opener.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/ManualRunLoop.h"
#include "platform/PollRunLoop.h"
#include "tests/support/WaitFor.h"
#include "ui/ChildProcess.h"
#include "ui/DesktopFileChooser.h"
#include "ui/ProgramFileChooser.h"
#include "ui/ScriptedFileChooser.h"
#include "ui/UrlOpener.h"

namespace kep::ui {
namespace {

namespace fs = std::filesystem;

// Each test gets its own bin folder, and PATH and the session bus address point only into it, so
// only scripts written there by fake() can answer; TearDown puts both variables back and deletes
// the folder.
class DesktopServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together give each test in each process a folder of its
        // own.
        bin = fs::temp_directory_path() / ("kep-ui-bin-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left from an earlier run that had the same pid and test name.
        fs::remove_all(bin);
        fs::create_directories(bin);
        const char* path = std::getenv("PATH");
        // An unset PATH is saved as the empty string, so TearDown sets PATH to empty rather than
        // unsetting it.
        savedPath = path ? path : "";
        // Only the stand-ins: a desktop's own zenity or kdialog must not answer, nor its portal.
        ::setenv("PATH", bin.string().c_str(), 1);
        // The bus address names a socket path inside bin that nothing here ever creates.
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        // An unset bus address is kept as nullopt so TearDown can unset it again instead of
        // leaving an empty value.
        savedBus = bus ? std::optional<std::string>(bus) : std::nullopt;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (bin / "no-bus").string()).c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", savedPath.c_str(), 1);
        if (savedBus) ::setenv("DBUS_SESSION_BUS_ADDRESS", savedBus->c_str(), 1);
        else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        fs::remove_all(bin);
    }
    // A stand-in program that writes each argument on a line of <name>.args, then prints `output`
    // and exits with `status` (after `delay` seconds when given).
    void fake(const std::string& name, const std::string& output, int status, int delay = 0) {
        // The script is rewritten on every call, so a test can change a program's answer from one
        // case to the next.
        const fs::path script = bin / name;
        std::ofstream out(script);
        out << "#!/bin/sh\n"
            << "printf '%s\\n' \"$@\" > '" << (bin / (name + ".args")).string() << "'\n";
        // A nonzero delay keeps the program running, so a test can act while it is still open.
        if (delay) out << "/bin/sleep " << delay << "\n";
        // The output goes inside single quotes in the script, so it must not contain a single
        // quote; printf '%s' adds no newline of its own.
        out << "printf '%s' '" << output << "'\n"
            << "exit " << status << "\n";
        out.close();
        // owner_all makes the script readable, writable and executable for its owner only, which
        // is enough to run it.
        fs::permissions(script, fs::perms::owner_all);
    }
    // Returns one entry per argument the program last got; if the program never ran the file is
    // missing and the vector is empty.
    std::vector<std::string> argumentsOf(const std::string& name) {
        std::ifstream in(bin / (name + ".args"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    bool waitFor(const std::function<bool()>& condition) { return kep::test::waitFor(loop, condition); }

    fs::path bin;
    std::string savedPath;
    std::optional<std::string> savedBus;
    // One poll loop per test, shared by every child program and chooser that test creates.
    platform::PollRunLoop loop;
};

TEST_F(DesktopServicesTest, ChildProgramsReportOutputAndStatusWithoutBlocking) {
    ::setenv("PATH", "/usr/bin:/bin", 1);
    std::optional<ChildProcess::Exit> exit;
    // "one two" and "$(three)" come back unchanged in the output, so each entry reaches printf as
    // one argument and none is split or expanded.
    auto p = ChildProcess::start(loop, {"printf", "%s|%s", "one two", "$(three)"}, [&](ChildProcess::Exit e) { exit = e; });
    ASSERT_TRUE(p);
    EXPECT_FALSE(exit);  // nothing happens until the loop runs
    ASSERT_TRUE(waitFor([&] { return exit.has_value(); }));
    EXPECT_EQ(exit->status, 0);
    EXPECT_EQ(exit->output, "one two|$(three)");
    EXPECT_FALSE(p->isRunning());

    exit.reset();
    auto failing = ChildProcess::start(loop, {"false"}, [&](ChildProcess::Exit e) { exit = e; });
    ASSERT_TRUE(waitFor([&] { return exit.has_value(); }));
    // The child's exit status is passed through: false exits with 1.
    EXPECT_EQ(exit->status, 1);

    // A program not on PATH and an empty argument list both make start return nothing, and the
    // callback is not stored.
    EXPECT_FALSE(ChildProcess::start(loop, {"no-such-program-anywhere"}, [](ChildProcess::Exit) {}));
    EXPECT_FALSE(ChildProcess::start(loop, {}, [](ChildProcess::Exit) {}));

    // Dropping a running program ends and reaps it.
    bool called = false;
    auto sleeper = ChildProcess::start(loop, {"sleep", "30"}, [&](ChildProcess::Exit) { called = true; });
    ASSERT_TRUE(sleeper);
    // The pid is taken before reset, since the handle is gone afterwards.
    const pid_t pid = sleeper->pid();
    sleeper.reset();
    // With WNOHANG, -1 and ECHILD mean the child has already been reaped, so destroying the handle
    // waited for it.
    EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    // Destruction also removes the child's watch and any timer from the loop.
    EXPECT_EQ(loop.watchCount(), 0u);
    EXPECT_EQ(loop.timerCount(), 0u);
    ASSERT_TRUE(kep::test::turnLoop(loop));
    EXPECT_FALSE(called);
}

TEST_F(DesktopServicesTest, ZenityIsRunWithAnArgumentVectorAndItsAnswerParsed) {
    ProgramFileChooser chooser(loop, ProgramFileChooser::Program::zenity);
    struct Case {
        const char* name;
        FileChooserRequest request;
        std::string output;
        int status;
        std::vector<std::string> expectedArguments;
        std::vector<fs::path> expectedPaths;
        bool cancelled;
    };
    // The final field reaches zenity as --attach in decimal: 0x1200003 becomes 18874371.
    FileChooserRequest importPreset{FileChooserRequest::Mode::openFile, "Import preset", "/data/presets", "",
                                    {{"JSON files", {"*.json"}}}, false, 0x1200003};
    FileChooserRequest exportFolder{FileChooserRequest::Mode::openFolder, "Export to", "/data", "", {}, false, 0};
    FileChooserRequest saveSample{FileChooserRequest::Mode::saveFile, "Save $(touch /tmp/x) sample", "/data/out",
                                  "../../etc/passwd", {}, false, 0};
    // The expectations show the folder passed with a trailing slash, an All files filter added
    // after the request's own, --directory for folders, --save and --confirm-overwrite for saves,
    // and a suggested name whose slashes become dashes so it stays in the chosen folder.
    const std::vector<Case> cases = {
        {"open",
         importPreset,
         "/data/presets/kit.json\n",
         0,
         {"--file-selection", "--title=Import preset", "--filename=/data/presets/", "--file-filter=JSON files | *.json",
          "--file-filter=All files | *", "--attach=18874371"},
         {"/data/presets/kit.json"},
         false},
        {"folder", exportFolder, "/data/exports\n", 0, {"--file-selection", "--title=Export to", "--directory", "--filename=/data/"},
         {"/data/exports"}, false},
        {"save with a hostile name",
         saveSample,
         "/data/out/snare.wav\n",
         0,
         {"--file-selection", "--title=Save $(touch /tmp/x) sample", "--save", "--confirm-overwrite",
          "--filename=/data/out/..-..-etc-passwd"},
         {"/data/out/snare.wav"},
         false},
        {"cancelled", importPreset, "", 1, {}, {}, true},
        {"accepted without a path", importPreset, "\n", 0, {}, {}, true},
    };
    for (const auto& c : cases) {
        // Each case rewrites the script before choosing.
        fake("zenity", c.output, c.status);
        std::optional<FileChooserResult> result;
        chooser.choose(c.request, [&](FileChooserResult r) { result = std::move(r); });
        // The answer only comes once the loop turns, never inside choose.
        EXPECT_FALSE(result) << c.name;
        ASSERT_TRUE(waitFor([&] { return result.has_value(); })) << c.name;
        // Cancel cases leave expectedArguments empty and skip the argument check.
        if (!c.expectedArguments.empty()) {
            EXPECT_EQ(argumentsOf("zenity"), c.expectedArguments) << c.name;
        }
        EXPECT_EQ(result->paths, c.expectedPaths) << c.name;
        EXPECT_EQ(result->cancelled(), c.cancelled) << c.name;
        // A zero exit that prints only a newline counts as a cancel too, with the same
        // kUserCancelled code as exit status 1.
        if (c.cancelled) {
            EXPECT_EQ(result->error->code, platform::Error::kUserCancelled) << c.name;
        }
    }
    // A chooser that fails is not a cancel: the next chooser is tried.
    fake("zenity", "", 5);
    // Exit status 5 is neither an answer nor a cancel: the result reports the program as
    // unavailable.
    std::optional<FileChooserResult> failed;
    chooser.choose(importPreset, [&](FileChooserResult r) { failed = std::move(r); });
    ASSERT_TRUE(waitFor([&] { return failed.has_value(); }));
    EXPECT_TRUE(failed->isUnavailable());
    EXPECT_FALSE(failed->cancelled());
    // The chooser's open count must drop back to zero once that answer has been delivered.
    ASSERT_TRUE(waitFor([&] { return chooser.openCount() == 0; }));
}

// Without a portal on the session bus the programs answer, zenity first; one that fails hands the
// request on, and with none the answer is the one every file control shows as an alert.
TEST_F(DesktopServicesTest, TheProgramsStandInForTheMissingPortalInTurn) {
    // The true field asks for several files, which kdialog receives as --multiple.
    const FileChooserRequest request{FileChooserRequest::Mode::openFile, "Import", "/home", "", {{"JSON files", {"*.json"}}},
                                     true, 0};
    struct Case {
        const char* name;
        int zenityStatus;  // -1: not installed
        int kdialogStatus;
        std::vector<fs::path> paths;
        bool cancelled;
        bool noChooser;
    } cases[] = {
        {"zenity answers", 0, 0, {"/home/z.json"}, false, false},
        {"zenity cancelled", 1, 0, {}, true, false},
        {"kdialog without zenity", -1, 0, {"/home/a.json", "/home/b.json"}, false, false},
        {"kdialog after a failing zenity", 5, 0, {"/home/a.json", "/home/b.json"}, false, false},
        {"nothing installed", -1, -1, {}, false, true},
        {"both fail", 255, 3, {}, false, true},
    };
    // Both scripts are deleted and only those with a status of zero or more are written again, so
    // a missing script stands for a program that is not installed.
    for (const auto& c : cases) {
        fs::remove(bin / "zenity");
        fs::remove(bin / "kdialog");
        if (c.zenityStatus >= 0) fake("zenity", "/home/z.json\n", c.zenityStatus);
        if (c.kdialogStatus >= 0) fake("kdialog", "/home/a.json\n/home/b.json\n", c.kdialogStatus);
        // The parent window comes from this function; 0x2c00005 shows up in kdialog's arguments as
        // 46137349.
        DesktopFileChooser chooser(loop, [] { return 0x2c00005u; });
        std::optional<FileChooserResult> result;
        chooser.choose(request, [&](FileChooserResult r) { result = std::move(r); });
        ASSERT_TRUE(waitFor([&] { return result.has_value(); })) << c.name;
        EXPECT_EQ(result->paths, c.paths) << c.name;
        EXPECT_EQ(result->cancelled(), c.cancelled) << c.name;
        // failed() holds only when no program gave an answer or a cancel; a cancel is not a
        // failure.
        EXPECT_EQ(result->failed(), c.noChooser) << c.name;
        if (c.noChooser) {
            EXPECT_EQ(result->error->code, kNoFileChooser) << c.name;
            EXPECT_EQ(result->error->message, kNoFileChooserMessage) << c.name;
        }
        // kdialog takes its filter as pattern|label, the reverse of zenity's form, and
        // --separate-output puts each path on a line, which is how the two-line output becomes two
        // paths.
        if (c.name == std::string("kdialog without zenity")) {
            EXPECT_EQ(argumentsOf("kdialog"),
                      (std::vector<std::string>{"--title", "Import", "--attach", "46137349", "--getopenfilename", "/home",
                                                "*.json|JSON files", "--multiple", "--separate-output"}));
        }
    }
}

TEST_F(DesktopServicesTest, AChooserClosedWithItsOwnerCallsNothing) {
    // zenity sleeps 30 seconds, so it is still open when the chooser is destroyed.
    fake("zenity", "/x\n", 0, 30);
    bool called = false;
    {
        // Built without a parent window function, and given an empty request below.
        DesktopFileChooser chooser(loop);
        chooser.choose({}, [&](FileChooserResult) { called = true; });
        // The portal is tried first, then zenity opens and stays open.
        ASSERT_TRUE(waitFor([&] { return fs::exists(bin / "zenity.args"); }));
    }
    // Destroying the chooser removes its child's watch, so the later loop turn has nothing to
    // deliver.
    EXPECT_EQ(loop.watchCount(), 0u);
    ASSERT_TRUE(kep::test::turnLoop(loop));
    EXPECT_FALSE(called);
}

// In these cases https, an upper-case HTTP and mailto are accepted, while a file address, a
// leading dash, a space, a newline, a scheme with nothing after it and the empty string are
// refused.
TEST_F(DesktopServicesTest, AddressesAreOpenedWithXdgOpenOrRefused) {
    struct Case {
        const char* url;
        bool accepted;
    } cases[] = {
        {"https://kep-music.example.com/help", true},
        {"HTTP://example.com", true},
        {"mailto:support@kep-music.example.com", true},
        {"file:///etc/passwd", false},
        {"--help", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nrm", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlOpener::isAcceptable(c.url), c.accepted) << c.url;

    UrlOpener opener(loop);
    // An address that fails isAcceptable is refused before any program is run.
    EXPECT_FALSE(opener.open("--help"));
    // An acceptable address still fails while bin holds no xdg-open.
    EXPECT_FALSE(opener.open("https://example.com"));  // no xdg-open yet
    fake("xdg-open", "", 0);
    // The quote, semicolon and $(x) reach xdg-open unchanged as its one argument.
    ASSERT_TRUE(opener.open("https://example.com/a'b;$(x)"));
    // pendingCount falls to zero once the child has exited and been collected.
    ASSERT_TRUE(waitFor([&] { return opener.pendingCount() == 0; }));
    EXPECT_EQ(argumentsOf("xdg-open"), (std::vector<std::string>{"https://example.com/a'b;$(x)"}));
}

// Answers are used in the order they were queued, each request gets its result on the next run of
// the manual loop, and a chooser destroyed before that run delivers nothing.
TEST(ScriptedFileChooserTest, AnswersFromItsScriptOnTheNextTurn) {
    platform::ManualRunLoop loop;
    std::vector<FileChooserResult> results;
    {
        ScriptedFileChooser chooser(loop);
        chooser.answer({"/a.wav"});
        chooser.answerError(platform::Error::file(platform::Error::kFileWriteUnknown, "Disk full."));
        FileChooserRequest request;
        request.title = "Load";
        // Three requests against two queued answers, so the third finds the script empty.
        for (int i = 0; i < 3; ++i) chooser.choose(request, [&](FileChooserResult r) { results.push_back(std::move(r)); });
        EXPECT_TRUE(results.empty());
        loop.runPending();
        ASSERT_EQ(results.size(), 3u);
        EXPECT_EQ(results[0].paths, (std::vector<fs::path>{"/a.wav"}));
        EXPECT_EQ(results[1].error->code, platform::Error::kFileWriteUnknown);
        EXPECT_TRUE(results[2].cancelled());  // an empty script cancels
        EXPECT_EQ(chooser.requests().size(), 3u);
        EXPECT_EQ(chooser.requests()[0].title, "Load");
        // This request is still waiting when the chooser goes out of scope at the end of the
        // block.
        chooser.choose(request, [&](FileChooserResult r) { results.push_back(std::move(r)); });
    }
    loop.runPending();
    // The pending answer was dropped with the chooser, so the count stays at 3.
    EXPECT_EQ(results.size(), 3u);
}

} // namespace
} // namespace kep::ui
