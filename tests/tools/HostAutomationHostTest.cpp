// The host's last word plays, in both editors through kep-host under a virtual X server: a host that
// hands every edit back and plays automation to processor and controller. Slot 1's PAN dragged, then
// automated to a value the drag passed; automated, then dragged; moved by a learned controller, then
// dragged: each time the host's values, a save and what the instrument plays hold the same, last
// word, and nothing the host set is told back to it. The host's "Scene" left between two steps
// while the transport runs is the scene it stands for and is not told back either.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BundleRender.h"
#include "ChildProcess.h"
#include "FourScenes.h"
#include "HostStateFiles.h"
#include "LiveNotes.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "TestFolder.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/TestPaths.h"
#include "tools/WavFile.h"
#include "tools/demo-state/DemoState.h"

// A namespace of its own: the suite's sources are compiled together with the other host tests.
namespace host_automation {
namespace {

using kep::test::blobOf;
using kep::test::readAll;

constexpr const char* kPan = "100013";
// Kit 1's kick (slot 1, channel 1 key 60) releases within 0.13 s.
constexpr double kNote = 0.2;
constexpr double kRelease = 0.15;

struct Editor {
    const char* name;
    int panX, panY;  // slot 1's PAN knob
};
const Editor kEditors[] = {{"native", 994, 317}, {"drawn", 1018, 318}};
void PrintTo(const Editor& editor, std::ostream* os) { *os << editor.name; }

// Three times the host and the user take turns on PAN; each turn ends with the host reading its
// values, a save, and the kick struck.
struct Turn {
    std::string lines;
    double end;  // where the values, the save and the kick come
};

int countOf(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

// The values the host performed for PAN in text, in order.
std::vector<double> performed(const std::string& text) {
    const std::string key = std::string("perform edit ") + kPan + " = ";
    std::vector<double> values;
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
        values.push_back(std::stod(text.substr(at + key.size())));
    return values;
}

// The plain value of a parameter in each "the host's values:" line, in order.
std::vector<double> hostValues(const std::string& transcript, const std::string& id) {
    std::vector<double> values;
    const std::string line = "the host's values:";
    for (size_t at = transcript.find(line); at != std::string::npos; at = transcript.find(line, at + 1)) {
        const std::string text = transcript.substr(at, transcript.find('\n', at) - at) + " ";
        const size_t value = text.find(" " + id + "=");
        values.push_back(value == std::string::npos ? -1 : std::stod(text.substr(value + id.size() + 2)));
    }
    return values;
}

int savedPan(const std::vector<uint8_t>& state) {
    const auto document = kep::extractPresetMember("kep_sample", blobOf(state));
    if (!document) return -1;
    return static_cast<int>(kep::parseSamplePreset(*document).slots[0].outputPan);
}

class HostAutomationHost : public ::testing::TestWithParam<Editor> {
protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << "Xvfb did not start";
        const std::vector<uint8_t> demo =
            kep::demo::makeDemoState(kep::test::sampleBundle() + "/Contents/Resources/Presets/Drums/Kit 1.json");
        stateIn_ = folder_.file("demo.state");
        std::ofstream(stateIn_, std::ios::binary)
            .write(reinterpret_cast<const char*>(demo.data()), static_cast<std::streamsize>(demo.size()));
        env_ = {server_.environmentEntry(), "XDG_DATA_HOME=" + folder_.file("data"),
                "XDG_CONFIG_HOME=" + folder_.file("config")};
        // Controller 10 is learned on PAN in both editors' settings; the sampler window's tips are seen.
        std::filesystem::create_directories(folder_.file("config/kep-sample"));
        folder_.write("config/kep-sample/defaults.json",
                      R"({"kep.tipsDismissed": true, "midi_mappings_v1": {"output_pan": 10}})");
        std::filesystem::create_directories(folder_.file("data/Kep Music/Kep Sample"));
        folder_.write("data/Kep Music/Kep Sample/midi_mappings.json", R"({"output_pan": 10})");
    }

    struct Heard {
        std::string transcript;
        kep::WavAudio live;
    };
    Heard edit(const std::string& name, const std::string& lines, bool live) const { return edit(name, stateIn_, lines, live); }
    Heard edit(const std::string& name, const std::string& stateIn, const std::string& lines, bool live) const {
        std::vector<std::string> args = {kep::test::hostTool(), "edit", kep::test::sampleBundle(), "--editor",
                                         GetParam().name, "--state-in", stateIn, "--state-out",
                                         folder_.file(name + ".out"), "--score", folder_.write(name + ".score", lines)};
        const std::string wav = folder_.file(name + "-live.wav");
        if (live) args.insert(args.end(), {"--out", wav});
        ChildProcess host(args, env_);
        EXPECT_EQ(host.finish(), 0) << host.transcript();
        return {host.transcript(), live ? kep::readFloatWav(wav) : kep::WavAudio{}};
    }
    std::string drag(double time, int up) const {
        const Editor& e = GetParam();
        return "drag " + std::to_string(time) + " " + std::to_string(e.panX) + " " + std::to_string(e.panY) + " " +
               std::to_string(e.panX) + " " + std::to_string(e.panY - up) + " 0.3\n";
    }

    kep::test::PrivateXServer server_;
    TestFolder folder_;
    std::string stateIn_;
    std::vector<std::string> env_;
};

TEST_P(HostAutomationHost, TheHostsLastWordIsWhatItReadsWhatASaveHoldsAndWhatPlays) {
    const std::string name = std::string("last-word-") + GetParam().name;
    // Each turn begins once the audio has played the kick before it, and reads, saves and strikes
    // once the audio has played the turn: on a busy machine the audio falls behind the window's clock.
    const Turn turns[] = {
        // Dragged from 50 to about 70, each edit handed back; 0.9 s later the host automates 66.
        {drag(0.3, 50) + "param 1.5 100013 0.66\n", 1.7},
        // The host automates 40; half a second later the user drags up from there.
        {"sync 2.3\nparam 2.3 100013 0.40\n" + drag(2.8, 20), 3.4},
        // Controller 10 moves PAN to 40; half a second later the user drags up from there.
        {"sync 3.9\ncc 3.9 10 0.40 0\n" + drag(4.4, 20), 5.0},
    };
    std::string lines;
    std::vector<kep::test::TestNote> notes;
    for (size_t i = 0; i < std::size(turns); ++i) {
        const std::string save = folder_.file(name + "-" + std::to_string(i) + ".state");
        const std::string end = std::to_string(turns[i].end);
        lines += turns[i].lines + "sync " + end + "\nvalues " + end + "\nsave " + end + " " + save + "\n";
        notes.push_back({turns[i].end + 0.1, kNote, 60, 0});
    }
    const Heard heard = edit(name, lines + kep::test::noteLines(notes), true);
    const std::string& out = heard.transcript;

    const std::vector<double> pans = hostValues(out, kPan);
    ASSERT_EQ(pans.size(), std::size(turns)) << out;
    const std::vector<kep::test::LoggedNote> ons = kep::test::loggedNotes(out, "on");
    ASSERT_EQ(ons.size(), std::size(turns)) << out;
    // The transcript of each turn: from its first host line to the next turn's.
    const std::string starts[] = {"editor drawn", "param 100013 = 0.4", "restart component"};
    for (size_t i = 0; i < std::size(turns); ++i) {
        SCOPED_TRACE("turn " + std::to_string(i + 1));
        const size_t from = out.find(starts[i]);
        const size_t to = i + 1 < std::size(turns) ? out.find(starts[i + 1]) : out.size();
        ASSERT_NE(from, std::string::npos) << out;
        ASSERT_NE(to, std::string::npos) << out;
        const std::string turn = out.substr(from, to - from);
        const std::vector<double> dragged = performed(turn);
        ASSERT_GE(dragged.size(), 5u) << turn;
        for (size_t k = 1; k < dragged.size(); ++k) EXPECT_NE(dragged[k], dragged[k - 1]) << "performed twice in a row";
        const double expected = i == 0 ? 66 : std::round(dragged.back() * 100);
        if (i == 0) {
            EXPECT_GT(std::round(dragged.back() * 100), 67) << "the drag passes 66 and ends above it";
            const size_t automated = turn.find("param 100013 = 0.66");
            ASSERT_NE(automated, std::string::npos) << turn;
            EXPECT_TRUE(performed(turn.substr(automated)).empty()) << "the host's 66 was told back";
        } else {
            EXPECT_GT(expected, 40) << "the drag moved PAN up from the host's word";
            for (double value : dragged) EXPECT_NE(value, 0.40) << "the host's 40 was told back";
        }
        EXPECT_EQ(pans[i], expected) << "the host's value of PAN";
        const std::vector<uint8_t> saved = readAll(folder_.file(name + "-" + std::to_string(i) + ".state"));
        EXPECT_EQ(savedPan(saved), expected) << "the save's PAN";

        // The kick struck after the turn plays as a render of that save plays it.
        const std::string savedFile = folder_.file(name + "-" + std::to_string(i) + ".state");
        const kep::WavAudio rendered = kep::test::renderBundle(
            folder_.write(name + "-" + std::to_string(i) + ".play", "note 0.05 " + std::to_string(kNote) +
                                                                       " 60 0.8 0\nlength 0.5\n"),
            savedFile, folder_.file(name + "-" + std::to_string(i) + "-rendered.wav"), env_);
        const int rate = rendered.sampleRate;
        EXPECT_TRUE(kep::test::sameSamples(heard.live, ons[i].frame, rendered, std::llround(0.05 * rate),
                                           std::llround((kNote + kRelease) * rate)));
    }
    // The host was told to read its values once, for the learned controller's move.
    EXPECT_EQ(countOf(out, "restart component"), 1) << out;
    EXPECT_EQ(countOf(out, "begin edit "), countOf(out, "begin edit 100013")) << "only PAN was edited";
}

// A project of four scenes on its first; the transport runs and the host automates "Scene" to 0.45,
// between the fourth and the fifth of its eight steps: the instrument launches the fourth scene on
// the next sixteenth, the host reads it back and a save holds it, and the host is not handed an
// edit of the scene it set.
TEST_P(HostAutomationHost, TheHostsSceneBetweenTwoStepsIsTheSceneItStandsForAndIsNotToldBack) {
    const std::string name = std::string("scene-") + GetParam().name;
    std::string steps = kep::test::fourScenes();
    const std::string onFourth = "\"current_scene_index\": 3";
    steps.replace(steps.find(onFourth), onFourth.size(), "\"current_scene_index\": 0");
    const std::vector<uint8_t> project = kep::demo::makeDemoState(
        kep::test::sampleBundle() + "/Contents/Resources/Presets/Drums/Kit 1.json", steps, 0);
    const std::string stateIn = folder_.file(name + ".in");
    std::ofstream(stateIn, std::ios::binary)
        .write(reinterpret_cast<const char*>(project.data()), static_cast<std::streamsize>(project.size()));
    const std::string save = folder_.file(name + ".state");
    const Heard heard = edit(name, stateIn,
                             "tempo 120\nplay\nparam 0.3 200000 0.45\nsync 1.2\nvalues 1.2\nsave 1.2 " + save + "\n", false);
    EXPECT_EQ(countOf(heard.transcript, "edit 200000"), 0) << heard.transcript;
    const std::vector<double> scenes = hostValues(heard.transcript, "200000");
    ASSERT_EQ(scenes.size(), 1u) << heard.transcript;
    EXPECT_EQ(scenes[0], 3);
    const nlohmann::json saved = nlohmann::json::parse(blobOf(readAll(save)));
    const nlohmann::json& savedSteps = saved["kep_steps"];
    const char* key = savedSteps.contains("current_scene_index") ? "current_scene_index" : "currentSceneIndex";
    ASSERT_TRUE(savedSteps.contains(key)) << savedSteps.dump().substr(0, 300);
    EXPECT_EQ(savedSteps[key], 3) << heard.transcript;
}

INSTANTIATE_TEST_SUITE_P(BothEditors, HostAutomationHost, ::testing::ValuesIn(kEditors),
                         [](const ::testing::TestParamInfo<Editor>& info) { return std::string(info.param.name); });

} // namespace
} // namespace host_automation
