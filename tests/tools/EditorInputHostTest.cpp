// The instrument's editors taking input as a desktop host delivers it, played by kep-host under a
// virtual X server: wheel notches from the X server turn the sampler window's value controls (Shift
// for finer steps), keys handed to the plug-in view close and confirm dialogs in both editors, a
// prompt of the drawn editor takes a click on its button after typing, and MIDI learn binds a
// controller sent while the window is open, which a later render then plays.

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BundleRender.h"
#include "ChildProcess.h"
#include "EditorShows.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleSlot.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "HostStateFiles.h"
#include "TestFolder.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/TestPaths.h"
#include "tools/WavFile.h"
#include "tools/demo-state/DemoState.h"

// A namespace of its own: the suite's sources are compiled together with the other host tests.
namespace editor_input {
namespace {

using kep::test::artefact;
using kep::test::blobOf;
using kep::test::readAll;
using kep::test::waitFor;
namespace native = kep::test::samplerWindow;
namespace drawn = kep::test::drawnEditor;

kep::SampleSlot firstSlot(const std::vector<uint8_t>& state) {
    const auto sampler = kep::extractPresetMember("kep_sample", blobOf(state));
    if (!sampler) {
        ADD_FAILURE() << "no sampler document in the state";
        return {};
    }
    return kep::parseSamplePreset(*sampler).slots.at(0);
}

std::string line(const std::string& kind, double time, const std::string& rest) {
    return kind + " " + std::to_string(time) + " " + rest + "\n";
}

// Xvfb on a display of its own, the demo project (the first factory kit with a pattern) as the
// restored state, and an empty library and settings, as for a new user.
class EditorInputHost : public ::testing::Test {
protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << "Xvfb did not start";
        demo_ = kep::demo::makeDemoState(kep::test::sampleBundle() + "/Contents/Resources/Presets/Drums/Kit 1.json");
        stateIn_ = folder_.file("demo.state");
        std::ofstream(stateIn_, std::ios::binary)
            .write(reinterpret_cast<const char*>(demo_.data()), static_cast<std::streamsize>(demo_.size()));
        config_ = folder_.file("config");
        env_ = {server_.environmentEntry(), "XDG_DATA_HOME=" + folder_.file("data"), "XDG_CONFIG_HOME=" + config_};
    }
    // kep-host edit with the score's lines; the state it saves, read back.
    std::vector<uint8_t> edit(const std::string& name, const std::string& lines, const std::string& editor = "native") {
        const std::string score = folder_.write(name + ".score", lines);
        const std::string stateOut = folder_.file(name + ".state");
        ChildProcess host({kep::test::hostTool(), "edit", kep::test::sampleBundle(), "--editor", editor, "--state-in",
                           stateIn_, "--state-out", stateOut, "--score", score},
                          env_);
        EXPECT_TRUE(host.started());
        EXPECT_EQ(host.finish(), 0) << host.transcript();
        transcript_ = host.transcript();
        return readAll(stateOut);
    }

    kep::test::PrivateXServer server_;
    TestFolder folder_;
    std::vector<uint8_t> demo_;
    std::string stateIn_;
    std::string config_;
    std::vector<std::string> env_;
    std::string transcript_;
};

// The sampler window's first tips are closed with their OK before anything else, which follows at 0.6 s.
const std::string kTipsOk = waitFor(0.3, native::tips) + "click 0.3 987 499\n" + waitFor(0.6, native::tipsClosed);

// Three notches over each control (33 points of scrolling each); the saved state holds the result. Turning back as many notches returns the value; with Shift the knobs and the
// slider take a third of the step, the number display one step a notch either way.
TEST_F(EditorInputHost, TheWheelTurnsEachValueControlOfTheSamplerWindow) {
    struct Control {
        const char* name;
        int x;
        int y;
        int64_t kep::SampleSlot::*field;
        int64_t before;
        int64_t threeUp;
        int64_t threeUpWithShift;
    } controls[] = {
        // A knob of 0..100: 3 x 33 x 100 / 720 / 2 = 6.9 (2.3 with Shift's 6).
        {"PAN knob", 994, 318, &kep::SampleSlot::outputPan, 50, 56, 52},
        {"RANDOM mini knob", 1050, 105, &kep::SampleSlot::randomStartPerc, 0, 6, 2},
        // The slider in permille: 3 x 33 x 1000 / 720 / 2 = 68.75.
        {"START slider", 900, 104, &kep::SampleSlot::sampleStartPm, 0, 68, 22},
        // One channel per 33 points.
        {"channel display", 57, 294, &kep::SampleSlot::channel, 1, 4, 4},
    };
    const kep::SampleSlot kit = firstSlot(demo_);
    for (const Control& c : controls) ASSERT_EQ(kit.*c.field, c.before) << c.name;

    std::string up = kTipsOk, back = kTipsOk, fine = kTipsOk;
    double t = 0.6;
    for (const Control& c : controls) {
        const std::string at = std::to_string(c.x) + " " + std::to_string(c.y);
        up += line("wheel", t, at + " 3");
        back += line("wheel", t, at + " 3") + line("wheel", t + 0.1, at + " -3");
        fine += line("wheel", t, at + " 3 shift");
        t += 0.25;
    }
    // Time for a busy machine's editor to take the last turns before the window closes.
    for (std::string* lines : {&up, &back, &fine}) *lines += "length " + std::to_string(t + 1.0) + "\n";
    const kep::SampleSlot turnedUp = firstSlot(edit("up", up));
    // The host hears each step of a host parameter: the knob's notches as 52, 54 and 56.
    for (const char* heard : {"100013 = 0.520000", "100013 = 0.540000", "100013 = 0.560000"}) {
        EXPECT_NE(transcript_.find(std::string("perform edit ") + heard), std::string::npos) << heard << "\n" << transcript_;
    }
    const kep::SampleSlot turnedBack = firstSlot(edit("back", back));
    const kep::SampleSlot turnedFine = firstSlot(edit("fine", fine));
    for (const Control& c : controls) {
        EXPECT_EQ(turnedUp.*c.field, c.threeUp) << c.name;
        EXPECT_EQ(turnedBack.*c.field, c.before) << c.name;
        EXPECT_EQ(turnedFine.*c.field, c.threeUpWithShift) << c.name;
    }
    auto untouched = turnedUp;
    for (const Control& c : controls) untouched.*c.field = c.before;
    EXPECT_EQ(untouched, kit) << "nothing else changed";
}

// The load dialog's audition level (71 of 100 at first) lives in the window only: its bar's fill
// shows it, 78 points wide at full level, at the window's scale of 1100 / 1024.
TEST_F(EditorInputHost, TheWheelTurnsTheAuditionLevelBar) {
    std::vector<std::string> shots;
    for (const char* name : {"bar-71.png", "bar-up.png", "bar-back.png", "bar-fine.png"}) {
        shots.push_back(artefact(name));
        std::filesystem::remove(shots.back());
    }
    // LOAD, then the audition switch, which shows the bar.
    // The screenshots wait long enough for a busy machine's editor to have drawn each turn.
    const std::string lines = kTipsOk + "click 0.6 643 204\n" + waitFor(1.0, native::fileDialog) + "click 1.0 955 178\n" +
                              waitFor(1.3, native::auditionBar) + line("screenshot", 1.3, shots[0]) +
                              "wheel 1.5 813 129 3\n" + line("screenshot", 2.5, shots[1]) + "wheel 2.7 813 129 -3\n" +
                              line("screenshot", 3.7, shots[2]) + "wheel 3.9 813 129 3 shift\n" +
                              line("screenshot", 4.9, shots[3]);
    edit("bar", lines);

    // The fill's width in pixels along the rows above and below the level text: the bright fill
    // over the dark track, edge pixels counted by their share.
    auto fillWidth = [](const std::string& png) {
        cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
        EXPECT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS) << png;
        if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) return 0.0;
        const int stride = cairo_image_surface_get_stride(image);
        double width = 0;
        for (int y : {123, 134}) {
            const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image) + y * stride);
            for (int x = 774; x < 858; ++x) {
                const double grey = ((row[x] >> 16 & 0xFF) + (row[x] >> 8 & 0xFF) + (row[x] & 0xFF)) / 3.0;
                width += std::clamp((grey - 16) / (177 - 16), 0.0, 1.0) / 2;
            }
        }
        cairo_surface_destroy(image);
        return width;
    };
    const double pixelsPerLevel = 0.78 * 1100 / 1024;
    const double start = fillWidth(shots[0]);
    EXPECT_NEAR(start / pixelsPerLevel, 71, 3) << "the bar shows its first level";
    // Three notches: 3 x 33 x 100 / 720 / 2 = 6.9 levels; with Shift 2.3.
    EXPECT_NEAR((fillWidth(shots[1]) - start) / pixelsPerLevel, 6, 0.5);
    EXPECT_NEAR((fillWidth(shots[2]) - start) / pixelsPerLevel, 0, 0.5);
    EXPECT_NEAR((fillWidth(shots[3]) - start) / pixelsPerLevel, 2, 0.5);
}

// Escape and Return pressed while a confirmation is open, handed to the view as a host hands over
// the keys it keeps: Escape closes it and keeps the slot, Return confirms and clears the slot.
// Either way the dialog is gone, so the click on MUTE that follows reaches the slot.
struct DialogKey {
    const char* editor;
    std::string open;  // lines that open the "Clear slot" confirmation, ending before 1.0 s
    kep::test::Shown confirmation, closed;
    const char* key;
    const char* mute;  // the click on slot 1's MUTE
    bool cleared;
};

class EditorDialogKeys : public EditorInputHost, public ::testing::WithParamInterface<DialogKey> {};

// The sampler window's tips closed by Escape, then CLEAR.
const std::string kTipsByEscape =
    waitFor(0.3, native::tips) + "key 0.3 Escape\n" + waitFor(0.7, native::tipsClosed) + "click 0.7 582 204\n";

TEST_P(EditorDialogKeys, EscapeClosesTheTopDialogAndReturnConfirmsIt) {
    const DialogKey& c = GetParam();
    // The key reaches the view on another road than the clicks: it waits for the confirmation.
    const std::string lines = c.open + waitFor(1.0, c.confirmation) + line("key", 1.0, c.key) + waitFor(1.4, c.closed) +
                              line("click", 1.4, c.mute);
    const kep::SampleSlot slot = firstSlot(edit(std::string(c.editor) + "-" + c.key, lines, c.editor));
    const kep::SampleSlot kit = firstSlot(demo_);
    ASSERT_GT(kit.sampleLengthSmpl, 0);
    EXPECT_EQ(slot.sampleLengthSmpl, c.cleared ? 0 : kit.sampleLengthSmpl);
    EXPECT_TRUE(slot.mute) << "the dialog is gone\n" << transcript_;
}

INSTANTIATE_TEST_SUITE_P(
    BothEditors, EditorDialogKeys,
    ::testing::Values(
        // The sampler window opens with its tips: Escape closes them, the top dialog, so CLEAR is reached.
        DialogKey{"native", kTipsByEscape, native::confirmation, native::confirmationClosed, "Escape", "129 287", false},
        DialogKey{"native", kTipsByEscape, native::confirmation, native::confirmationClosed, "Return", "129 287", true},
        DialogKey{"drawn", "click 0.5 596 210\n", drawn::confirmation, drawn::confirmationClosed, "Escape", "132 294",
                  false},
        DialogKey{"drawn", "click 0.5 596 210\n", drawn::confirmation, drawn::confirmationClosed, "Return", "132 294",
                  true}),
    [](const ::testing::TestParamInfo<DialogKey>& info) {
        return std::string(info.param.editor) + info.param.key;
    });

// The drawn editor's preset browser: NEW asks for a folder name; the name is typed (keys handed to
// the view) and Create is clicked with the mouse, which ends the typing and creates the folder.
TEST_F(EditorInputHost, TheDrawnEditorCreatesAFolderNamedInItsPromptOnAClick) {
    std::string lines = "click 0.3 925 27\n" + waitFor(0.6, drawn::fileDialog) + "click 0.6 440 183\n" +
                        waitFor(1.0, drawn::folderPrompt);
    double t = 1.0;
    for (const char* key : {"L", "o", "o", "p", "s"}) {
        lines += line("key", t, key);
        t += 0.05;
    }
    lines += line("click", 1.5, "700 477");
    edit("folder", lines, "drawn");
    const auto presets = std::filesystem::path(folder_.file("data")) / "Kep Music" / "Kep Sample" / "PresetStorage" / "Presets";
    EXPECT_TRUE(std::filesystem::is_directory(presets / "Loops")) << transcript_;
}

// MIDI learn in the sampler window: the menu's MIDI Learn, a click on slot 1's LPF, controller 74
// arriving from the host while the window is open, Exit. The binding is kept in the settings; a
// render afterwards turns the low-pass with that controller: closed, the kick loses much of its
// high end, where without the binding the same controller changes nothing.
TEST_F(EditorInputHost, MidiLearnBindsAControllerThatARenderThenPlays) {
    const std::string lines = kTipsOk + "click 0.6 1071 27\n" +                   // the menu
                              waitFor(1.0, native::menu) + "click 1.0 921 204\n" +  // MIDI Learn
                              waitFor(1.4, native::midiLearn) +
                              "click 1.4 743 318\n" +  // LPF, chosen once no second click follows
                              waitFor(1.5, native::lpfChosen) + "cc 1.5 74 0.5\n" + waitFor(1.7, native::lpfBound) +
                              "click 1.7 464 27\n";  // Exit MIDI Learn
    edit("learn", lines);
    std::ifstream defaults(config_ + "/kep-sample/defaults.json");
    const std::string settings((std::istreambuf_iterator<char>(defaults)), std::istreambuf_iterator<char>());
    EXPECT_NE(settings.find("\"filter_lpf\": 74"), std::string::npos) << settings << transcript_;

    // The energy of the kick's sample-to-sample differences: its high end.
    auto highEnd = [&](const std::string& name, double cc, const std::vector<std::string>& env) {
        const std::string score = folder_.write(name + ".play", "cc 0.01 74 " + std::to_string(cc) +
                                                                    "\nnote 0.05 0.4 60 1.0\nlength 0.6\n");
        const kep::WavAudio audio = kep::test::renderBundle(score, stateIn_, folder_.file(name + ".wav"), env);
        double energy = 0;
        for (const auto& channel : audio.channels)
            for (size_t i = 1; i < channel.size(); ++i) energy += std::pow(channel[i] - channel[i - 1], 2);
        return energy;
    };
    const double open = highEnd("open", 1, env_);
    const double closed = highEnd("closed", 0, env_);
    EXPECT_LT(closed, 0.6 * open) << "controller 74 at 0 closes the low-pass";
    std::vector<std::string> fresh = env_;
    fresh.back() = "XDG_CONFIG_HOME=" + folder_.file("fresh-config");
    EXPECT_NEAR(highEnd("unbound", 0, fresh), open, 0.01 * open) << "without the binding the controller does nothing";
}

} // namespace
} // namespace editor_input
