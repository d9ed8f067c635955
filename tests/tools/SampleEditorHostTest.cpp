// The instrument's own editors in kep-host under a virtual X server: the sampler window opens on a
// restored state, and when it closes the document it hands back is what the host saves, read again
// intact. A score clicks and drags in the window as a user would, in the sampler window and in the
// drawn editor; the edit is heard by the host, reaches the saved state, a render of that state
// plays it, and closing leaves nothing behind. The screenshots stay in the build folder's
// test-artefacts for people to look at.

#include <gtest/gtest.h>

#include <cairo.h>

#include <set>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BundleRender.h"
#include "ChildProcess.h"
#include "EditorShows.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/Sequencer/PresetParser.h"
#include "Shared/SampleSlot.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "HostStateFiles.h"
#include "TestFolder.h"
#include "tools/WavFile.h"
#include "tools/demo-state/DemoState.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/StepEditorWindowPoints.h"
#include "tests/support/TestPaths.h"

namespace {

using kep::test::artefact;
using kep::test::blobOf;
using kep::test::le32;
using kep::test::readAll;
using kep::test::waitFor;
namespace native = kep::test::samplerWindow;

// The sum of the red, green and blue of a pixel of a screenshot.
int brightness(cairo_surface_t* image, int x, int y) {
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image) +
                                                        y * cairo_image_surface_get_stride(image));
    const uint32_t pixel = row[x];
    return static_cast<int>((pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF));
}

// The last value the host heard for a parameter ("perform edit ID = VALUE"); -1 when none.
double lastPerformed(const std::string& transcript, uint32_t id) {
    const std::string key = "perform edit " + std::to_string(id) + " = ";
    const size_t at = transcript.rfind(key);
    return at == std::string::npos ? -1 : std::stod(transcript.substr(at + key.size()));
}

// Xvfb on a display of its own, the demo project as the restored state, and an empty library and
// settings, so the editor opens as it would for a new user.
class SampleEditorHost : public ::testing::Test {
protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << "Xvfb did not start";
        demo_ = kep::demo::makeDemoState(kep::test::sampleBundle() + "/Contents/Resources/Presets/Drums/Kit 1.json");
        stateIn_ = folder_.file("demo.state");
        std::ofstream(stateIn_, std::ios::binary)
            .write(reinterpret_cast<const char*>(demo_.data()), static_cast<std::streamsize>(demo_.size()));
        env_ = {server_.environmentEntry(), "XDG_DATA_HOME=" + folder_.file("data"),
                "XDG_CONFIG_HOME=" + folder_.file("config")};
    }
    std::vector<std::string> edit(const std::string& stateOut, const std::vector<std::string>& more = {}) const {
        std::vector<std::string> args{kep::test::hostTool(), "edit", kep::test::sampleBundle(), "--state-in", stateIn_,
                                      "--state-out", stateOut};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    kep::test::PrivateXServer server_;
    TestFolder folder_;
    std::vector<uint8_t> demo_;
    std::string stateIn_;
    std::vector<std::string> env_;
};

TEST_F(SampleEditorHost, EditorRestoresTheStateAndHandsItsDocumentBack) {
    const std::string stateOut = folder_.file("edited.state");
    ChildProcess host(edit(stateOut), env_);
    ASSERT_TRUE(host.started());
    ASSERT_TRUE(host.waitForLine("editor open in window")) << host.transcript();
    const size_t at = host.transcript().find("window 0x");
    const std::string window = host.transcript().substr(at + 7, host.transcript().find(',', at) - at - 7);
    ChildProcess closer({"xdotool", "windowclose", window}, {env_});
    EXPECT_EQ(closer.finish(), 0) << closer.transcript();
    EXPECT_EQ(host.finish(), 0) << host.transcript();
    EXPECT_NE(host.transcript().find("clean shutdown"), std::string::npos) << host.transcript();

    const std::string before = blobOf(demo_);
    const std::string after = blobOf(readAll(stateOut));
    ASSERT_EQ(kep::classifyPresetDocument(after), kep::PresetDocumentKind::combined) << after.substr(0, 200);
    EXPECT_EQ(kep::readFormatVersion(after), 1);
    EXPECT_EQ(kep::readUseSequencerFlag(after), true);
    // The sampler half comes back with every slot as the kit had it.
    const auto kit = kep::parseSamplePreset(*kep::extractPresetMember("kep_sample", before));
    const auto edited = kep::parseSamplePreset(*kep::extractPresetMember("kep_sample", after));
    EXPECT_EQ(edited.slots, kit.slots);
    EXPECT_TRUE(kep::extractPresetMember("kep_steps", after));
}

TEST_F(SampleEditorHost, AScoreClicksAsAUserAndTheEditReachesTheSavedState) {
    const std::string stateOut = folder_.file("edited.state");
    const std::string png = folder_.file("window.png");
    // OK on the tips a new user sees first, then slot 1's MUTE button in the MIDI group.
    const std::string score =
        folder_.write("mute.score", waitFor(0.3, native::tips) + "click 0.3 987 499\n" + waitFor(0.7, native::tipsClosed) +
                                        "click 0.7 129 287\nscreenshot 1.0 " + png + "\n");
    ChildProcess host(edit(stateOut, {"--score", score}), env_);
    ASSERT_TRUE(host.started());
    EXPECT_EQ(host.finish(), 0) << host.transcript();
    // MUTE of slot 1 is a host parameter: the host hears the edit.
    EXPECT_NE(host.transcript().find("perform edit 100010 = 1.000000"), std::string::npos) << host.transcript();

    const auto kit = kep::parseSamplePreset(*kep::extractPresetMember("kep_sample", blobOf(demo_)));
    const auto edited = kep::parseSamplePreset(*kep::extractPresetMember("kep_sample", blobOf(readAll(stateOut))));
    ASSERT_EQ(edited.slots.size(), kit.slots.size());
    EXPECT_TRUE(edited.slots[0].mute);
    auto unmuted = edited.slots;
    unmuted[0].mute = false;
    EXPECT_EQ(unmuted, kit.slots) << "nothing else changed";

    // The screenshot is the whole window, drawn: many colours, not one background.
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << png;
    EXPECT_EQ(cairo_image_surface_get_width(image), 1100);
    EXPECT_GE(cairo_image_surface_get_height(image), 360);
    std::set<uint32_t> colours;
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < cairo_image_surface_get_height(image); y += 7) {
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image) + y * stride);
        for (int x = 0; x < cairo_image_surface_get_width(image); x += 7) colours.insert(row[x] & 0xFFFFFF);
    }
    EXPECT_GT(colours.size(), 100u);
    cairo_surface_destroy(image);
}

// A project saved without an editor size and with the sequencer shown: the window opens at the
// default width and, as soon as the editor is in it, asks for the height both halves need there
// (335 x 1100 / 1024 + 524 x 1100 / 1280), so the sequencer is not cut off. The project keeps the
// size, and the editor opens with it again without asking.
TEST_F(SampleEditorHost, AProjectWithoutASavedSizeOpensTallEnoughForTheSequencer) {
    const std::string stateOut = folder_.file("fitted.state");
    const std::string png = folder_.file("fitted.png");
    const std::string score = folder_.write("look.score", "screenshot 0.5 " + png + "\n");
    ChildProcess host(edit(stateOut, {"--score", score}), env_);
    ASSERT_TRUE(host.started());
    EXPECT_EQ(host.finish(), 0) << host.transcript();
    const std::string& transcript = host.transcript();
    EXPECT_NE(transcript.find(", 1100x360;"), std::string::npos) << transcript;
    const size_t asked = transcript.find("the view asked for 1100x810");
    ASSERT_NE(asked, std::string::npos) << transcript;
    EXPECT_LT(asked, transcript.find("editor drawn")) << "before the user can do anything";
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << png;
    EXPECT_EQ(cairo_image_surface_get_width(image), 1100);
    EXPECT_EQ(cairo_image_surface_get_height(image), 810);
    cairo_surface_destroy(image);

    const std::string none = folder_.write("none.score", "length 0.2\n");
    ChildProcess again({kep::test::hostTool(), "edit", kep::test::sampleBundle(), "--state-in", stateOut, "--score", none},
                       env_);
    EXPECT_EQ(again.finish(), 0) << again.transcript();
    EXPECT_NE(again.transcript().find(", 1100x810;"), std::string::npos) << again.transcript();
    EXPECT_EQ(again.transcript().find("the view asked for"), std::string::npos) << again.transcript();
}

// With the sequencer shown, the scene row answers in the real window: "Scene 2" selects scene 2
// (the host hears it and the saved document keeps it) and the launch resolution menu opens.
TEST_F(SampleEditorHost, TheSceneRowAnswersClicksInTheRealWindow) {
    const std::string stateOut = folder_.file("scenes.state");
    const std::string png = artefact("scene-row-length-menu.png");
    std::filesystem::remove(png);
    // Tips OK, then Scene 2, then the length menu.
    const std::string score =
        folder_.write("scenes.score", waitFor(0.3, native::tips) + "click 0.3 987 499\n" +
                                          waitFor(0.8, native::tipsClosed) + "click 0.8 285 382\nclick 1.4 867 382\n" +
                                          waitFor(1.6, native::lengthMenu) + "screenshot 1.6 " + png + "\n");
    ChildProcess host(edit(stateOut, {"--score", score}), env_);
    ASSERT_TRUE(host.started());
    EXPECT_EQ(host.finish(), 0) << host.transcript();
    EXPECT_NE(host.transcript().find("perform edit 200000 = 0.142857"), std::string::npos)
        << "scene 2 of 8 reaches the host\n" << host.transcript();

    const auto steps = kep::extractPresetMember("kep_steps", blobOf(readAll(stateOut)));
    ASSERT_TRUE(steps);
    EXPECT_NE(steps->find("\"current_scene_index\":1"), std::string::npos) << steps->substr(0, 300);

    // The menu lists the four resolutions below the button, the current one lit, and "Scene 2"
    // is the lit cell of the row (look at the artefact).
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << png;
    EXPECT_EQ(cairo_image_surface_get_width(image), 1100);
    EXPECT_EQ(cairo_image_surface_get_height(image), 810);
    EXPECT_GT(brightness(image, 870, 421), brightness(image, 870, 600) + 120) << "the menu's lit row";
    EXPECT_GT(brightness(image, 300, 372), brightness(image, 380, 372) + 60) << "Scene 2 lit, Scene 3 not";
    cairo_surface_destroy(image);
}

// A double tap on a preset that hides the sequencer: the first tap loads it, the second (queued
// while the load runs, as a hand's is) closes the dialog; then the window fits the sampler alone.
TEST_F(SampleEditorHost, ThePresetDialogClosesAfterALoadThatResizesTheWindow) {
    const std::string blob = blobOf(demo_);
    const auto quiet = kep::makeCombinedPresetDocument(kep::extractPresetMember("kep_sample", blob),
                                                       kep::extractPresetMember("kep_steps", blob), false);
    ASSERT_TRUE(quiet);
    const auto presets = std::filesystem::path(folder_.file("data")) / "Kep Music" / "Kep Sample" / "PresetStorage" / "Presets";
    std::filesystem::create_directories(presets);
    std::ofstream(presets / "Quiet.json", std::ios::binary) << *quiet;

    const std::string stateOut = folder_.file("quiet.state");
    const std::string png = folder_.file("quiet.png");
    // Tips OK, "Presets" (the dialog opens on Home, where "Quiet" is the only row), a double tap on it.
    const std::string score =
        folder_.write("quiet.score", waitFor(0.3, native::tips) + "click 0.3 987 499\n" +
                                         waitFor(0.8, native::tipsClosed) + "click 0.8 904 27\n" +
                                         waitFor(1.4, native::fileDialog) + "doubleclick 1.4 600 219\nscreenshot 2.4 " +
                                         png + "\n");
    ChildProcess host(edit(stateOut, {"--score", score}), env_);
    ASSERT_TRUE(host.started());
    EXPECT_EQ(host.finish(), 0) << host.transcript();
    const std::string& transcript = host.transcript();
    const size_t drawn = transcript.find("editor drawn");
    ASSERT_NE(drawn, std::string::npos) << transcript;
    EXPECT_NE(transcript.find("the view asked for 1100x360", drawn), std::string::npos)
        << "the fit waits for the dialog to close, and it closed\n" << transcript;
    EXPECT_EQ(kep::readUseSequencerFlag(blobOf(readAll(stateOut))), false);
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << png;
    EXPECT_EQ(cairo_image_surface_get_height(image), 360);
    cairo_surface_destroy(image);
}

// The logo menu's 125%: a width of 1024 x 1.25 and the height the scale rule gives it with the
// sequencer shown (419 + 524); the project keeps the size and the editor opens with it again.
// 200% asks for 2048 points, more than the 1600 x 1200 screen: the width is cut to the screen and
// the height is the one the content needs at that width (523 + 655).
TEST_F(SampleEditorHost, AZoomChoiceSizesTheWindowByItsRuleAndComesBack) {
    const std::string stateOut = folder_.file("zoomed.state");
    const std::string score =
        folder_.write("zoom.score", waitFor(0.3, native::tips) + "click 0.3 987 499\n" + waitFor(0.8, native::tipsClosed) +
                                        "click 0.8 60 27\n" + waitFor(1.3, native::zoomMenu) + "click 1.3 50 138\n");
    ChildProcess host(edit(stateOut, {"--score", score}), env_);
    ASSERT_TRUE(host.started());
    EXPECT_EQ(host.finish(), 0) << host.transcript();
    EXPECT_NE(host.transcript().find("the view asked for 1280x943"), std::string::npos) << host.transcript();

    // Drawn at 125% now: the tips' OK, the logo and the 200% row where that scale puts them (and the
    // points waited for, 1280 / 1100 as far from the corner).
    auto wider = [](kep::test::Shown shown) {
        shown.x = static_cast<int>(std::lround(shown.x * 1280.0 / 1100));
        shown.y = static_cast<int>(std::lround(shown.y * 1280.0 / 1100));
        return shown;
    };
    const std::string wide =
        folder_.write("wide.score", waitFor(0.3, wider(native::tips)) + "click 0.3 1149 581\n" +
                                        waitFor(0.8, wider(native::tipsClosed)) + "click 0.8 75 34\n" +
                                        waitFor(1.3, wider(native::zoomMenu)) + "click 1.3 58 273\n");
    ChildProcess again({kep::test::hostTool(), "edit", kep::test::sampleBundle(), "--state-in", stateOut, "--score", wide},
                       env_);
    EXPECT_EQ(again.finish(), 0) << again.transcript();
    EXPECT_NE(again.transcript().find(", 1280x943;"), std::string::npos) << again.transcript();
    const size_t asked = again.transcript().find("the view asked for");
    ASSERT_NE(asked, std::string::npos) << again.transcript();
    EXPECT_EQ(again.transcript().substr(asked, 28), "the view asked for 1600x1178") << "only the zoom asks\n"
                                                                                       << again.transcript();
}

// The step editor in the real window: a gate step clicked on page 1, a velocity bar dragged, and
// a step clicked on page 2 after doubling the pattern. Each edit lands in the saved state's
// sequencer document, and kep-host render of that state plays it where the demo plays nothing
// (or plays louder). The demo pattern: kick on beats, snare on 2 and 4, hat on off-beat eighths;
// the editor shows the kick track.
class StepEditorHost : public SampleEditorHost {
protected:
    static constexpr double kStep = 0.125;  // a sixteenth at 120 BPM

    // The peak of the main output in the 10 ms from the start of a sixteenth step.
    static std::vector<float> stepPeaks(const kep::WavAudio& audio, int steps) {
        std::vector<float> peaks;
        for (int s = 0; s < steps; ++s) {
            const auto from = static_cast<size_t>(s * kStep * audio.sampleRate);
            const auto to = from + static_cast<size_t>(0.010 * audio.sampleRate);
            float peak = 0;
            for (const auto& channel : audio.channels)
                for (size_t i = from; i < std::min(to, channel.size()); ++i) peak = std::max(peak, std::abs(channel[i]));
            peaks.push_back(peak);
        }
        return peaks;
    }
    std::vector<float> render(const std::string& state, const std::string& name) const {
        const std::string score = folder_.write(name + ".play", "tempo 120\nplay\nlength 4.1\n");
        return stepPeaks(kep::test::renderBundle(score, state, folder_.file(name + ".wav"), env_), 32);
    }
    // Plays the lines after the tips' OK (the window opens fitted to the step editor) and returns the
    // kick pattern of the saved state.
    kep::Pattern editInWindow(const std::string& name, const std::string& lines, std::string& stateOut) {
        namespace points = kep::test::stepEditorPoints;
        stateOut = folder_.file(name + ".state");
        const auto artefacts = std::filesystem::path(kep::test::buildDir()) / "test-artefacts" / "host";
        std::filesystem::create_directories(artefacts);
        const std::string png = (artefacts / ("step-editor-" + name + ".png")).string();
        const std::string score =
            folder_.write(name + ".score", waitFor(0.3, native::tips) + "click 0.3 987 499\n" +
                                               waitFor(0.6, native::tipsClosed) + lines + "screenshot 2.0 " + png + "\n");
        ChildProcess host(edit(stateOut, {"--score", score}), env_);
        EXPECT_TRUE(host.started());
        EXPECT_EQ(host.finish(), 0) << host.transcript();
        EXPECT_NE(host.transcript().find("the view asked for " + std::to_string(points::kWindowWidth) + "x810"),
                  std::string::npos)
            << host.transcript();
        const auto steps = kep::extractPresetMember("kep_steps", blobOf(readAll(stateOut)));
        if (!steps) {
            ADD_FAILURE() << "no sequencer document in the saved state";
            return {};
        }
        return kep::PresetParser::parse(std::string_view(*steps)).tracks.at(0).patterns.at(0);
    }

    static std::string at(double time, kep::test::stepEditorPoints::Point p) {
        return "click " + std::to_string(time) + " " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
    }
};

TEST_F(StepEditorHost, StepEditsInTheWindowAreSavedAndPlayed) {
    namespace points = kep::test::stepEditorPoints;
    const std::vector<float> demo = render(stateIn_, "demo");
    ASSERT_GT(demo[0], 0.1f) << "the demo's kick sounds";
    ASSERT_LT(demo[1], 0.3f * demo[0]) << "the demo plays nothing new on step 1";
    ASSERT_LT(demo[17], 0.3f * demo[0]) << "nor on step 17";
    std::string state;

    {
        SCOPED_TRACE("a gate step of page 1");
        const kep::Pattern pattern = editInWindow("gate", at(0.8, points::gateColumn1), state);
        EXPECT_EQ(pattern.lane(kep::LaneKind::gate).stepAt(1), 1);
        EXPECT_EQ(pattern.lane(kep::LaneKind::gate).lastStep, 16);
        const std::vector<float> played = render(state, "gate");
        EXPECT_GT(played[1], 3 * demo[1]) << "a note starts on step 1";
        EXPECT_GT(played[17], 3 * demo[17]) << "and again in the second bar";
        EXPECT_NEAR(played[2], demo[2], 0.05) << "the hat plays as before";
    }
    {
        SCOPED_TRACE("a velocity bar dragged down");
        const std::string lines = at(0.8, points::velocityChooser) + "drag 1.2 " + std::to_string(points::tallColumn0Top.x) +
                                  " " + std::to_string(points::tallColumn0Top.y) + " " +
                                  std::to_string(points::tallColumn0Low.x) + " " +
                                  std::to_string(points::tallColumn0Low.y) + " 0.3\n";
        const kep::Pattern pattern = editInWindow("velocity", lines, state);
        const int64_t velocity = pattern.lane(kep::LaneKind::velocity).stepAt(0);
        EXPECT_LT(velocity, 60) << "the bar ends low";
        EXPECT_GT(velocity, 0);
        const std::vector<float> played = render(state, "velocity");
        EXPECT_LT(played[0], 0.6f * demo[0]) << "the kick on step 0 is quieter";
        EXPECT_GT(played[0], 0.02f) << "but sounds";
        EXPECT_NEAR(played[2], demo[2], 0.05) << "the hat plays as before";
    }
    {
        SCOPED_TRACE("page 2 after doubling the pattern");
        const std::string lines = at(0.8, points::doubleLength) + at(1.2, points::page2) + at(1.6, points::gateColumn1);
        const kep::Pattern pattern = editInWindow("page", lines, state);
        const kep::Lane gate = pattern.lane(kep::LaneKind::gate);
        EXPECT_EQ(gate.lastStep, 32);
        EXPECT_EQ(gate.stepAt(16), 1) << "the doubled pattern repeats its first page";
        EXPECT_EQ(gate.stepAt(17), 1) << "the step clicked on page 2";
        EXPECT_EQ(gate.stepAt(1), 0) << "not on page 1";
        const std::vector<float> played = render(state, "page");
        EXPECT_LT(played[1], 0.3f * played[0]) << "step 1 stays silent";
        EXPECT_GT(played[17], 3 * demo[17]) << "a note starts on step 17";
        EXPECT_NEAR(played[16], demo[16], 0.05) << "the kick of the second bar plays as before";
    }
}

// A knob dragged four times in each editor, up and down: the host hears that knob's edits and
// nothing else (no other edit, no request to read its parameters again, no value twice in a row,
// though it hands every edit back to the processor), and the saved state carries the last one.
struct KnobDrag {
    const char* editor;
    std::string score;  // the drags (after OK on the sampler window's first tips), done by 2.4 s
    uint32_t parameter;
    int64_t kep::SampleSlot::*field;
    int64_t before;
    const char* window;  // the window's size as kep-host reports it
    const char* registrations;
};

class EditorKnobDrag : public SampleEditorHost, public ::testing::WithParamInterface<KnobDrag> {};

TEST_P(EditorKnobDrag, TheHostHearsTheEditTheStateCarriesItAndNothingIsLeftBehind) {
    const KnobDrag& c = GetParam();
    const std::string stateOut = folder_.file("edited.state");
    const std::string png = artefact(std::string(c.editor) + "-editor.png");
    std::filesystem::remove(png);
    const std::string score = folder_.write("knob.score", c.score + "screenshot 2.6 " + png + "\n");
    ChildProcess host(edit(stateOut, {"--editor", c.editor, "--score", score}), env_);
    ASSERT_TRUE(host.started());
    EXPECT_EQ(host.finish(), 0) << host.transcript();
    const std::string& out = host.transcript();
    EXPECT_NE(out.find(std::string("editor open in window 0x")), std::string::npos) << out;
    EXPECT_NE(out.find(std::string(", ") + c.window + "; " + c.registrations + " registered"), std::string::npos) << out;
    // Closing gave back every timer, handler and reference (kep-host fails otherwise).
    EXPECT_NE(out.find("clean shutdown"), std::string::npos) << out;

    const double heard = lastPerformed(out, c.parameter);
    ASSERT_GT(heard, 0) << out;
    std::vector<double> performed;
    const std::string knob = std::to_string(c.parameter);
    for (const char* call : {"begin edit ", "perform edit ", "end edit ", "restart component"}) {
        for (size_t at = out.find(call); at != std::string::npos; at = out.find(call, at + 1)) {
            const std::string rest = out.substr(at + std::strlen(call), knob.size());
            EXPECT_EQ(rest, knob) << "the host heard more than the knob: " << out.substr(at, 40);
        }
    }
    const std::string key = "perform edit " + knob + " = ";
    for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1)) {
        performed.push_back(std::stod(out.substr(at + key.size())));
    }
    ASSERT_GT(performed.size(), 4u) << out;
    for (size_t i = 1; i < performed.size(); ++i) EXPECT_NE(performed[i], performed[i - 1]) << "sent twice in a row";
    const auto kit = kep::parseSamplePreset(*kep::extractPresetMember("kep_sample", blobOf(demo_)));
    const auto edited = kep::parseSamplePreset(*kep::extractPresetMember("kep_sample", blobOf(readAll(stateOut))));
    ASSERT_EQ(edited.slots.size(), kit.slots.size());
    EXPECT_EQ(kit.slots[0].*c.field, c.before);
    EXPECT_EQ(edited.slots[0].*c.field, std::lround(heard * 100)) << "the saved state holds what the host heard";
    auto undone = edited.slots;
    undone[0].*c.field = c.before;
    EXPECT_EQ(undone, kit.slots) << "nothing else changed";

    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << png;
    cairo_surface_destroy(image);
}

INSTANTIATE_TEST_SUITE_P(
    BothEditors, EditorKnobDrag,
    ::testing::Values(
        // Sampler window: OK on the tips, then HPF of slot 1 dragged up.
        KnobDrag{"native",
                 waitFor(0.3, native::tips) + "click 0.3 987 499\n" + waitFor(0.6, native::tipsClosed) +
                     "drag 0.6 629 317 629 257 0.4\ndrag 1.1 629 317 629 347 0.4\ndrag 1.6 629 317 629 272 0.4\n"
                     "drag 2.1 629 317 629 297 0.3\n",
                 100004, &kep::SampleSlot::filterHpf, 0, "1100x360", "4 timers and 2 event handlers"},
        // Drawn editor at zoom 1126/1024: LPF of slot 1 dragged down, up, down and up.
        KnobDrag{"drawn",
                 "drag 0.3 761 316 761 448 0.4\ndrag 0.8 761 316 761 266 0.4\ndrag 1.3 761 316 761 406 0.4\n"
                 "drag 1.8 761 316 761 286 0.4\n",
                 100005, &kep::SampleSlot::filterLpf, 100, "1126x829",
                 "1 timers and 2 event handlers"}),
    [](const ::testing::TestParamInfo<KnobDrag>& info) { return std::string(info.param.editor); });

// The user drags the host window of either editor to 1500 x 1000: the host checks the size with
// the view and the window becomes as high as the content is at that width, the sampler window's
// 491 + 614 (the sampler canvas and the sequencer at 1500 / 1024 and 1500 / 1280), the drawn
// editor's 754 x 1500 / 1024. The bottom row, PATTERNS, is inside: its lit first button lies in
// the window's last 60 pixels with nothing lit below it. The project keeps the size.
TEST_F(SampleEditorHost, AHostResizeGivesTheWindowTheContentsHeightAtItsWidth) {
    struct Case {
        const char* editor;
        std::string first;  // what the score does before the resize
        int height;
    };
    for (const Case& c : {Case{"native", waitFor(0.3, native::tips) + "click 0.3 987 499\n", 1105}, Case{"drawn", "", 1104}}) {
        SCOPED_TRACE(c.editor);
        const std::string stateOut = folder_.file(std::string(c.editor) + "-resized.state");
        const std::string png = artefact(std::string(c.editor) + "-editor-resized-1500x1000.png");
        std::filesystem::remove(png);
        const std::string score = folder_.write(std::string(c.editor) + "-resize.score",
                                                c.first + "resize 0.8 1500 1000\nscreenshot 2.0 " + png + "\n");
        ChildProcess host(edit(stateOut, {"--editor", c.editor, "--score", score}), env_);
        ASSERT_TRUE(host.started());
        EXPECT_EQ(host.finish(), 0) << host.transcript();
        EXPECT_NE(host.transcript().find("the window was resized to 1500x1000, the view takes 1500x" +
                                         std::to_string(c.height)),
                  std::string::npos)
            << host.transcript();

        cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
        ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << png;
        const int height = cairo_image_surface_get_height(image);
        EXPECT_EQ(cairo_image_surface_get_width(image), 1500);
        EXPECT_EQ(height, c.height);
        // The lit (teal) pixels of the first pattern button, in rows [from, to) of the window.
        auto lit = [&](int from, int to) {
            int count = 0;
            for (int y = std::max(from, 0); y < std::min(to, height); ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image) +
                                                                    y * cairo_image_surface_get_stride(image));
                for (int x = 150; x < 320; ++x) {
                    const int r = row[x] >> 16 & 0xFF, g = row[x] >> 8 & 0xFF, b = row[x] & 0xFF;
                    count += b > r + 40 && g > r + 20;
                }
            }
            return count;
        };
        EXPECT_GT(lit(height - 60, height - 28), 1000) << "the PATTERNS row near the window's bottom";
        EXPECT_EQ(lit(height - 28, height), 0) << "and nothing of it cut off below";
        cairo_surface_destroy(image);

        const std::vector<uint8_t> saved = readAll(stateOut);
        ASSERT_GE(saved.size(), 8u);
        EXPECT_EQ(le32(saved, saved.size() - 8), 1500u);
        EXPECT_EQ(le32(saved, saved.size() - 4), static_cast<uint32_t>(c.height));
    }
}

// The user resizes either editor's host window again and again (taller than the content, too short
// for it, wider than the content is high enough for on the 1600 x 1200 screen, the right edge alone
// dragged past the screen), each resize checked by the host with the view first. After each one
// the X server holds the plug-in's window at the size the view last answered, the host window's
// size: the plug-in's window never stays at a size the view's answer replaced. The widest ones
// reach the screen's height and none goes past it. Last, a size the screen shows whole, for the
// screenshot kept in the test-artefacts.
class EditorResizes : public SampleEditorHost, public ::testing::WithParamInterface<const char*> {};

TEST_P(EditorResizes, ThePluginWindowEndsAtTheSizeTheViewAnsweredAfterEachOne) {
    const std::string editor = GetParam();
    const std::string png = artefact(editor + "-editor-after-resizes.png");
    std::filesystem::remove(png);
    constexpr int kRounds = 20;
    // The tips' OK in the sampler window first, so the screenshot shows the editor itself.
    std::string score = editor == "native" ? waitFor(0.3, native::tips) + "click 0.3 987 499\n" : "";
    double time = 0.6;
    auto at = [&](double offset) { return " " + std::to_string(time + offset); };
    for (int round = 0; round < kRounds; ++round) {
        for (const char* size : {"700 900", "1500 1000", "800 600", "2400 1200", "3000 810"}) {
            score += "resize" + at(0) + " " + size + "\ngeometry" + at(0.05) + "\n";
            time += 0.2;
        }
    }
    score += "resize" + at(0) + " 1500 1000\ngeometry" + at(0.05) + "\nscreenshot" + at(0.1) + " " + png + "\n";
    ChildProcess host(edit(folder_.file("resized.state"), {"--editor", editor, "--score", folder_.write("resizes.score", score)}),
                      env_);
    ASSERT_TRUE(host.started());
    EXPECT_EQ(host.finish(), 0) << host.transcript();

    // The transcript in order: the view's answers, and what the server holds after each resize.
    std::istringstream lines(host.transcript());
    std::string answered;
    int readings = 0;
    int highest = 0;
    for (std::string line; std::getline(lines, line);) {
        for (const std::string answer : {"the view takes ", "the view asked for "}) {
            if (const size_t found = line.find(answer); found != std::string::npos) answered = line.substr(found + answer.size());
        }
        if (const size_t found = line.find("the window is "); found != std::string::npos) {
            ++readings;
            EXPECT_EQ(line.substr(found), "the window is " + answered + ", the plug-in's window " + answered)
                << "after resize " << readings;
            highest = std::max(highest, std::stoi(answered.substr(answered.find('x') + 1)));
        }
    }
    EXPECT_EQ(readings, kRounds * 5 + 1) << host.transcript();
    EXPECT_EQ(highest, 1200) << "as high as the screen, never higher";

    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << png;
    EXPECT_EQ(std::to_string(cairo_image_surface_get_width(image)) + "x" + std::to_string(cairo_image_surface_get_height(image)),
              answered);
    cairo_surface_destroy(image);
}

INSTANTIATE_TEST_SUITE_P(BothEditors, EditorResizes, ::testing::Values("native", "drawn"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A project the instrument cannot read (its preset blob overwritten): either editor opens on what
// the instance plays, with the notice over it. "Keep" closes the notice, so a click where "Replace"
// stood does nothing, and the project's bytes are saved as they came; "Replace" saves the editor's
// document instead.
TEST_F(SampleEditorHost, ARefusedProjectShowsTheNoticeAndKeepOrReplaceDecidesWhatIsSaved) {
    std::vector<uint8_t> damaged = demo_;
    std::fill(damaged.begin() + 12, damaged.begin() + 60, 'x');
    const std::string stateIn = folder_.file("damaged.state");
    std::ofstream(stateIn, std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    struct Case {
        const char* editor;
        int keepX, replaceX, y;  // the notice's buttons in the window
        kep::test::Shown notice, closed;
        bool replace;
    };
    namespace drawn = kep::test::drawnEditor;
    for (const Case& c : {Case{"native", 588, 681, 247, native::shortNotice, native::shortNoticeClosed, false},
                          Case{"native", 588, 681, 247, native::shortNotice, native::shortNoticeClosed, true},
                          Case{"drawn", 601, 696, 251, drawn::shortNotice, drawn::shortNoticeClosed, false},
                          Case{"drawn", 601, 696, 251, drawn::shortNotice, drawn::shortNoticeClosed, true}}) {
        const std::string name = std::string(c.editor) + (c.replace ? "-replace" : "-keep");
        SCOPED_TRACE(name);
        const std::string stateOut = folder_.file(name + ".state");
        const std::string png = artefact(std::string(c.editor) + "-refused-project.png");
        auto click = [&](const char* time, int x) {
            return std::string("click ") + time + " " + std::to_string(x) + " " + std::to_string(c.y) + "\n";
        };
        // After Keep, the click where Replace stood follows the notice's closing.
        const std::string answers = c.replace ? click("0.8", c.replaceX)
                                              : click("0.8", c.keepX) + waitFor(1.2, c.closed) + click("1.2", c.replaceX);
        const std::string score =
            folder_.write(name + ".score", waitFor(0.5, c.notice) + "screenshot 0.5 " + png + "\n" + answers);
        ChildProcess host({kep::test::hostTool(), "edit", kep::test::sampleBundle(), "--editor", c.editor, "--state-in",
                           stateIn, "--state-out", stateOut, "--score", score},
                          env_);
        ASSERT_TRUE(host.started());
        EXPECT_EQ(host.finish(), 0) << host.transcript();
        EXPECT_NE(host.transcript().find("the plug-in refused the state of " + std::to_string(damaged.size())),
                  std::string::npos)
            << host.transcript();

        const std::vector<uint8_t> saved = readAll(stateOut);
        if (!c.replace) {
            EXPECT_TRUE(saved == damaged) << "the project's bytes were not saved as they came";
            continue;
        }
        ASSERT_FALSE(saved == damaged) << "Replace did not reach the saved state";
        const std::string blob = blobOf(saved);
        ASSERT_EQ(kep::classifyPresetDocument(blob), kep::PresetDocumentKind::combined) << blob.substr(0, 200);
        EXPECT_EQ(kep::readFormatVersion(blob), 1);
        EXPECT_NO_THROW(kep::parseSamplePreset(*kep::extractPresetMember("kep_sample", blob)));
    }
}

// The drawn editor as the host shows it, checked where a person would look: the top bar with the
// preset's name, the sampler panel with its slot title, and the sequencer panel below it.
TEST_F(SampleEditorHost, TheDrawnEditorShowsItsThreePartsInTheHostWindow) {
    const std::string png = artefact("drawn-editor-restored.png");
    std::filesystem::remove(png);
    const std::string score = folder_.write("look.score", "screenshot 0.5 " + png + "\n");
    ChildProcess host(edit(folder_.file("looked.state"), {"--editor", "drawn", "--score", score}), env_);
    ASSERT_TRUE(host.started());
    EXPECT_EQ(host.finish(), 0) << host.transcript();

    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << png;
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    EXPECT_EQ(width, 1126);
    EXPECT_EQ(height, 829) << "the restored project plays its sequencer, so its panel is shown";
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    // Pixels of a content rectangle (zoom 1126/1024) that are not the colour behind them.
    auto inked = [&](double left, double top, double right, double bottom, uint32_t behind) {
        const double z = 1126.0 / 1024.0;
        int count = 0;
        for (int y = static_cast<int>(top * z); y < static_cast<int>(bottom * z) && y < height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
            for (int x = static_cast<int>(left * z); x < static_cast<int>(right * z) && x < width; ++x)
                count += (row[x] & 0xFFFFFF) != behind;
        }
        return count;
    };
    constexpr uint32_t kBackground = 0x101113, kPanel = 0x141518;
    EXPECT_GT(inked(185.34, 11, 400, 39, kBackground), 50) << "the preset name in the top bar";
    EXPECT_GT(inked(17, 16, 86, 34, kBackground), 200) << "the logo";
    EXPECT_GT(inked(470, 80, 696, 104, kPanel), 400) << "the slot title's outlined letters";
    EXPECT_GT(inked(461.55, 136, 625, 155, kPanel), 30) << "the sample's name";
    EXPECT_GT(inked(157.2, 342.6, 1014, 369, kBackground), 2000) << "the scene row";
    EXPECT_GT(inked(125.2, 404.2, 1004.4, 424.2, kPanel), 2000) << "the gate lane";
    EXPECT_GT(inked(125.2, 714.6, 1004.4, 734.6, kPanel), 1000) << "the patterns row";
    cairo_surface_destroy(image);
}

} // namespace
