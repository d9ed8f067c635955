// The file choosers as a user meets them in kep-host under a virtual X server, with a session bus
// of the test's own: the test portal answers each request with what the test chose (a path, a
// cancel, an error), the clicks are a user's, and what must follow is checked on disk, in the saved
// state and in the requests the portal received (the host's window as parent, the panel's title).

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "EditorShows.h"
#include "Shared/SamplePreset.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "TestFolder.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/TestPaths.h"
#include "tools/demo-state/DemoState.h"

// Named, not anonymous: the tests of this folder are compiled together.
namespace file_chooser_host {

namespace fs = std::filesystem;
using kep::test::waitFor;
namespace native = kep::test::samplerWindow;
namespace drawn = kep::test::drawnEditor;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, which the
// callers then see as a missing or empty document.
std::string readAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sampler preset inside the preset blob of a processor state file.
kep::SamplePreset savedPreset(const std::string& stateFile) {
    // Layout read here: 8 bytes that are skipped, then a little-endian 32-bit blob length at bytes
    // 8 to 11, then the blob; a file shorter than 12 bytes yields a default preset.
    const std::string state = readAll(stateFile);
    if (state.size() < 12) return {};
    // The top byte is widened to uint32_t before the shift by 24 so that a byte of 0x80 or more
    // does not shift into the sign bit of int. Example: bytes 10 01 00 00 give 0x00000110, a
    // 272-byte blob.
    const uint32_t length = static_cast<uint8_t>(state[8]) | static_cast<uint8_t>(state[9]) << 8 |
                            static_cast<uint8_t>(state[10]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(state[11])) << 24;
    // substr stops at the end of the string, so a length larger than what follows just takes the
    // rest.
    const std::string blob = state.substr(12, length);
    // A blob without a "kep_sample" member gives a default preset, so slot checks on it fail
    // instead of crashing.
    const auto sampler = kep::extractPresetMember("kep_sample", blob);
    return sampler ? kep::parseSamplePreset(*sampler) : kep::SamplePreset{};
}

// The mean of red, green and blue over a rectangle of a screenshot.
double meanBrightness(const std::string& png, int left, int top, int right, int bottom) {
    // Returns -1 for an unreadable PNG or an empty rectangle; callers guard with ASSERT_GT(open,
    // 0), which catches both.
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return -1;
    }
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    double sum = 0;
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        // Cairo keeps each pixel as a native 32-bit word with red in bits 16 to 23, green in 8 to
        // 15 and blue in 0 to 7.
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = left; x < right; ++x, ++count) sum += (row[x] >> 16 & 0xFF) + (row[x] >> 8 & 0xFF) + (row[x] & 0xFF);
    }
    cairo_surface_destroy(image);
    // Dividing by 3 × count gives the mean channel value from 0 to 255. Example: one pixel
    // 0x3FA34D sums 63 + 163 + 77 = 303, a mean of 101.
    return count > 0 ? sum / (3.0 * count) : -1;
}

// Screenshots go under the build folder, not the test's TestFolder, so they are kept after the
// run; the folder is created on each call.
std::string artefact(const std::string& name) {
    const fs::path dir = fs::path(kep::test::buildDir()) / "test-artefacts" / "file-choosers";
    fs::create_directories(dir);
    return (dir / name).string();
}

// Window points of the demo project's windows (sampler window 1100 wide; drawn editor 1126 wide).
namespace points {
// Click targets as "x y" text pasted into score lines; these are where to press, while the Shown
// values in EditorShows.h are pixels to wait for, so the two can differ (tips OK is clicked at y
// 499 but waited for at y 490).
constexpr const char* tipsOk = "987 499";
constexpr const char* load = "643 205";
constexpr const char* add = "430 179";
constexpr const char* firstFile = "550 258";
constexpr const char* menu = "1072 27";
constexpr const char* exportImport = "932 237";
constexpr const char* exportCurrent = "718 240";
constexpr const char* importOne = "707 309";
constexpr const char* drawnLoad = "658 210";
constexpr const char* drawnAdd = "440 183";
constexpr const char* drawnFirstFile = "561 264";
constexpr const char* drawnMenu = "1097 27";
constexpr const char* drawnExportImport = "995 206";
constexpr const char* drawnExportCurrent = "816 206";
} // namespace points

class FileChooserHost : public ::testing::Test {
protected:
    void SetUp() override {
        // Both the X server and the session bus are needed; without either, every test here is
        // skipped rather than failed.
        if (server_.display().empty()) GTEST_SKIP() << "Xvfb did not start";
        if (bus_.address().empty()) GTEST_SKIP() << "dbus-daemon did not start";
        // Every run starts from the same demo state built from the factory "Kit 1" preset and
        // passed as --state-in.
        const auto demo = kep::demo::makeDemoState(kep::test::sampleBundle() + "/Contents/Resources/Presets/Drums/Kit 1.json");
        stateIn_ = folder_.file("demo.state");
        std::ofstream(stateIn_, std::ios::binary).write(reinterpret_cast<const char*>(demo.data()), static_cast<std::streamsize>(demo.size()));
        fs::create_directories(folder_.file("bin"));
        // "out" must stay empty until something exports; the cancel test checks it with
        // fs::is_empty.
        fs::create_directories(folder_.file("out"));
        // A folder of the user's samples to add.
        samples_ = folder_.file("My Samples");
        fs::create_directories(samples_);
        // A single file, so the added folder's first entry, clicked by the score, is always "Tom
        // Low.wav", the name the slot checks expect.
        fs::copy_file(kep::test::sampleBundle() + "/Contents/Resources/Factory/Drums/Snare.wav", samples_ + "/Tom Low.wav");
        log_ = folder_.file("portal.log");
        // Nothing of the machine's own stands in: no zenity or kdialog unless a test puts one in bin.
        env_ = {server_.environmentEntry(), bus_.environmentEntry(), "XDG_DATA_HOME=" + folder_.file("data"),
                "XDG_CONFIG_HOME=" + folder_.file("config"), "PATH=" + folder_.file("bin")};
    }

    // kep-host with the editor (native or drawn), the portal answering `answers`, the clicks of
    // `lines` (score lines) and the state saved at the end.
    std::string run(const char* editor, const std::vector<std::string>& answers, const std::string& lines,
                    const std::string& stateOut) {
        // Removing the log leaves requests() with this run's requests only; each test expects
        // exactly one.
        fs::remove(log_);
        // The portal is started again for each run with that run's answers: a path, "cancel" or
        // "error".
        EXPECT_TRUE(bus_.startPortal(answers, log_));
        const std::string score = folder_.write("chooser.score", lines);
        ChildProcess host({kep::test::hostTool(), "edit", kep::test::sampleBundle(), "--editor", editor, "--state-in",
                           stateIn_, "--state-out", stateOut, "--score", score},
                          env_);
        EXPECT_TRUE(host.started());
        EXPECT_EQ(host.finish(), 0) << host.transcript();
        const std::string& out = host.transcript();
        EXPECT_NE(out.find("clean shutdown"), std::string::npos) << out;
        // The top-level window kep-host made, which choosers stay above.
        const size_t at = out.find("editor open in window 0x");
        EXPECT_NE(at, std::string::npos) << out;
        if (at != std::string::npos) window_ = out.substr(at + 24, out.find(',', at) - at - 24);
        return out;
    }
    // std::to_string prints six decimals: click(0.3, "987 499") gives "click 0.300000 987 499\n".
    static std::string click(double time, const char* point) {
        return "click " + std::to_string(time) + " " + point + "\n";
    }
    std::vector<std::string> requests() const { return kep::test::portalRequests(log_); }
    std::string parent() const { return "parent=x11:" + window_; }

    kep::test::PrivateXServer server_;
    kep::test::PrivateSessionBus bus_;
    TestFolder folder_;
    std::string stateIn_;
    std::string samples_;
    std::string log_;
    std::string window_;
    std::vector<std::string> env_;
};

TEST_F(FileChooserHost, TheSamplerWindowsAddExportAndImportGoThroughThePortal) {
    // Each click is followed by a wait for what it shows or closes, so the next click does not
    // land before the window has changed; the tips must be closed before anything else can be
    // clicked.
    const std::string tipsOk = waitFor(0.3, native::tips) + click(0.3, points::tipsOk) + waitFor(0.6, native::tipsClosed);
    const std::string exportImport = tipsOk + click(0.6, points::menu) + waitFor(0.9, native::menu) +
                                     click(0.9, points::exportImport) + waitFor(1.2, native::exportImportMenu);
    {
        SCOPED_TRACE("ADD in the load dialog, then the new folder's file");
        const std::string state = folder_.file("added.state");
        const std::string png = artefact("sampler-add-folder.png");
        // The portal answers with the folder itself, as for a directory request.
        run("native", {samples_},
            tipsOk + click(0.6, points::load) + waitFor(1.0, native::fileDialog) + click(1.0, points::add) +
                waitFor(1.3, native::addedFolder) + click(1.3, points::firstFile) + "screenshot 1.9 " + png + "\n",
            state);
        const auto logged = requests();
        ASSERT_EQ(logged.size(), 1u);
        // rfind(prefix, 0) == 0 tests that the logged request starts with the prefix; the fields
        // are tab-separated.
        EXPECT_EQ(logged[0].rfind("OpenFile\t" + parent() + "\ttitle=Add a sample folder\tdirectory=1\t", 0), 0u)
            << logged[0];
        // The folder is listed and selected: its one file went into slot 1.
        EXPECT_NE(readAll(folder_.file("config") + "/kep-sample/defaults.json").find(samples_), std::string::npos);
        const kep::SamplePreset preset = savedPreset(state);
        ASSERT_FALSE(preset.slots.empty());
        EXPECT_EQ(preset.slots[0].sourceFileName, "Tom Low.wav");
    }
    {
        SCOPED_TRACE("Export current preset");
        const std::string target = folder_.file("out") + "/Exported Kit.json";
        run("native", {target},
            exportImport + click(1.2, points::exportCurrent) + "screenshot 2.2 " + artefact("sampler-export.png") + "\n",
            folder_.file("exported.state"));
        const auto logged = requests();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].rfind("SaveFile\t" + parent() + "\ttitle=Export preset\t", 0), 0u) << logged[0];
        // The suggested name is the current preset's name with ".json".
        EXPECT_NE(logged[0].find("\tcurrent_name=Kit 1.json\t"), std::string::npos) << logged[0];
        const std::string written = readAll(target);
        // The export must be a combined document whose "kep_sample" member still carries the
        // demo's preset name.
        ASSERT_EQ(kep::classifyPresetDocument(written), kep::PresetDocumentKind::combined) << written.substr(0, 200);
        EXPECT_EQ(kep::parseSamplePreset(*kep::extractPresetMember("kep_sample", written)).presetName, "Kit 1");
    }
    {
        SCOPED_TRACE("Import one preset");
        // A default preset renamed "Lead" is written as the file the portal hands back; the saved
        // state then shows the import replaced the demo's "Kit 1".
        kep::SamplePreset lead = kep::makeDefaultSamplePreset();
        lead.presetName = "Lead";
        const std::string source = folder_.write("Lead.json", kep::encodeSamplePreset(lead));
        const std::string state = folder_.file("imported.state");
        run("native", {source},
            exportImport + click(1.2, points::importOne) + waitFor(1.5, native::importAlert) + "screenshot 1.5 " +
                artefact("sampler-import.png") + "\n",
            state);
        const auto logged = requests();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].rfind("OpenFile\t" + parent() + "\ttitle=Import one preset\tdirectory=-\t", 0), 0u)
            << logged[0];
        EXPECT_NE(logged[0].find("\tfilters=JSON files:*.json,*.JSON;All files:*"), std::string::npos) << logged[0];
        EXPECT_EQ(savedPreset(state).presetName, "Lead");
    }
}

// A cancel leaves the window as it was; a portal that refuses, with nothing after it, gives the
// alert (the window dims under it); with a zenity after it, zenity answers.
TEST_F(FileChooserHost, ACancelIsSilentARefusalFallsThroughToZenityOrTheAlert) {
    const std::string target = folder_.file("out") + "/Kit.json";
    const std::string exportClicks = waitFor(0.3, native::tips) + click(0.3, points::tipsOk) +
                                     waitFor(0.6, native::tipsClosed) + click(0.6, points::menu) +
                                     waitFor(0.9, native::menu) + click(0.9, points::exportImport) +
                                     waitFor(1.2, native::exportImportMenu) + click(1.2, points::exportCurrent);
    const std::string cancelled = artefact("sampler-export-cancelled.png");
    run("native", {"cancel"}, exportClicks + "screenshot 2.2 " + cancelled + "\n", folder_.file("a.state"));
    // A cancel asks the portal once and shows nothing; the screenshot shows the window undimmed
    // for comparison below.
    EXPECT_EQ(requests().size(), 1u);
    const std::string refused = artefact("sampler-export-no-chooser.png");
    run("native", {"error"}, exportClicks + waitFor(1.5, native::noChooserAlert) + "screenshot 1.5 " + refused + "\n",
        folder_.file("b.state"));
    EXPECT_EQ(requests().size(), 1u);
    // Checked before the zenity run, which is the only run here that writes into "out".
    EXPECT_TRUE(fs::is_empty(folder_.file("out"))) << "nothing written";
    // The sampler panel's left part, away from the alert in the middle.
    const double open = meanBrightness(cancelled, 20, 60, 180, 340);
    const double dimmed = meanBrightness(refused, 20, 60, 180, 340);
    ASSERT_GT(open, 0);
    EXPECT_LT(dimmed, 0.7 * open) << "the alert's backdrop covers the window";

    const std::string zenity = folder_.file("bin") + "/zenity";
    // The script prints the target path the way zenity prints a chosen file; PATH holds only bin,
    // so this is the only zenity the host can find.
    std::ofstream(zenity) << "#!/bin/sh\nprintf '%s\\n' '" << target << "'\n";
    // owner_all includes execute, which the host needs in order to run the script.
    fs::permissions(zenity, fs::perms::owner_all);
    run("native", {"error"}, exportClicks + "screenshot 2.2 " + artefact("sampler-export-zenity.png") + "\n",
        folder_.file("c.state"));
    // The portal is still asked first and answers "error"; zenity then supplies the path.
    EXPECT_EQ(requests().size(), 1u) << "the portal was asked first";
    EXPECT_EQ(kep::classifyPresetDocument(readAll(target)), kep::PresetDocumentKind::combined);
}

// The drawn editor shows no tips in this setup, so its clicks start at 0.4 s with no OK step, and
// its panel titles differ from the sampler window's.
TEST_F(FileChooserHost, TheDrawnEditorsAddAndExportGoThroughThePortal) {
    {
        SCOPED_TRACE("ADD in the load-sample dialog, then the new folder's file");
        const std::string state = folder_.file("drawn-added.state");
        run("drawn", {samples_},
            click(0.4, points::drawnLoad) + waitFor(0.8, drawn::fileDialog) + click(0.8, points::drawnAdd) +
                waitFor(1.1, drawn::addedFolder) + click(1.1, points::drawnFirstFile) + "screenshot 1.7 " +
                artefact("drawn-add-folder.png") + "\n",
            state);
        const auto logged = requests();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].rfind("OpenFile\t" + parent() + "\ttitle=Add sample folder\tdirectory=1\t", 0), 0u)
            << logged[0];
        const kep::SamplePreset preset = savedPreset(state);
        ASSERT_FALSE(preset.slots.empty());
        EXPECT_EQ(preset.slots[0].sourceFileName, "Tom Low.wav");
    }
    {
        SCOPED_TRACE("Export current preset");
        const std::string target = folder_.file("out") + "/Drawn Kit.json";
        run("drawn", {target},
            click(0.4, points::drawnMenu) + waitFor(0.8, drawn::menu) + click(0.8, points::drawnExportImport) +
                waitFor(1.2, drawn::exportImportMenu) + click(1.2, points::drawnExportCurrent) + "screenshot 2.2 " +
                artefact("drawn-export.png") + "\n",
            folder_.file("drawn-exported.state"));
        const auto logged = requests();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].rfind("SaveFile\t" + parent() + "\ttitle=Export current preset\t", 0), 0u) << logged[0];
        const std::string written = readAll(target);
        ASSERT_FALSE(written.empty());
        // The drawn export is checked only for the quoted preset name, not for the document's
        // kind.
        EXPECT_NE(written.find("\"Kit 1\""), std::string::npos) << written.substr(0, 300);
    }
}

} // namespace file_chooser_host
