// kep-host driven as a user drives it, against the test instrument (and the instrument's own bundle
// where what it keeps of a state is at stake).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ChildProcess.h"
#include "TestFolder.h"
#include "tools/KepHostCommands.h"
#include "tools/Score.h"
#include "tools/WavFile.h"
#include "tools/demo-state/DemoState.h"
#include "tests/support/TestPaths.h"
#include "vst3/support/KeyCodes.h"

using namespace kep;

namespace {

// Keeps the two streams of one run apart, so a test can require a message on standard error and a
// listing on standard output separately.
struct HostRun {
    int code;
    std::string out;
    std::string err;
};

// Calls the tool's command entry point inside this test process with string streams for its
// output, so no child process is started; the exit code is what the command itself returns.
HostRun host(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = runKepHost(args, out, err);
    return {code, out.str(), err.str()};
}

// Resolved once, when the file's statics are set up, and shared by every test below.
const std::string kSynth = kep::test::testSynthBundle();
// Each test that checks shutdown looks for this exact line on the error stream, so any change to
// the tool's wording must be matched here.
const char* const kClean = "clean shutdown: every reference released, module unloaded";

// Frequency from rising zero crossings over a stretch of samples.
double frequencyOf(const std::vector<float>& samples, size_t from, size_t to, int rate) {
    // Counts rising zero crossings, from below zero to zero or above, in [from, to). The first and
    // last crossing bound whole cycles: crossings minus one cycles span last minus first samples.
    // For example, 11 crossings spread over 1000 samples at 48000 Hz give 10 * 48000 / 1000 = 480
    // Hz.
    size_t first = 0;
    size_t last = 0;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    // Fewer than two crossings means no full cycle, for example silence. The result is then 0 and
    // the division by last minus first is skipped.
    if (crossings < 2) return 0;
    return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

// Largest absolute sample in [from, to). It does not clamp to the vector's size, so callers must
// keep to within the rendered frames.
float peakOf(const std::vector<float>& samples, size_t from, size_t to) {
    float peak = 0;
    for (size_t i = from; i < to; ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

std::vector<uint8_t> readBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

// Every fragment must appear somewhere in the info output; their order and position are not
// checked.
TEST(KepHost, InfoListsClassesBusesUnitsAndMessages) {
    const HostRun run = host({"info", kSynth});
    ASSERT_EQ(run.code, 0) << run.err;
    // The aux bus line ends in a newline, so the match also shows that nothing follows "aux" on
    // that line, such as a default-active flag.
    for (const char* expected : {
             "factory: vendor \"Kep Music\"",
             "class 0: \"Kep Test Synth\" category \"Audio Module Class\" subcategories \"Instrument|Synth\" vendor "
             "\"Kep Music\" version \"1.0.0\" sdk \"VST 3.7.12\" flags 1",
             "class 1: \"Kep Test SynthController\" category \"Component Controller Class\"",
             "bus: audio output 0 \"Main Out\" channels 2 main default-active",
             "bus: audio output 1 \"Aux Out\" channels 1 aux\n",
             "bus: event input 0 \"Notes\" channels 16 main",
             "unit: 1 \"Synth\" parent 0",
             "parameters: 1",
             // The processor's message reached the controller through the host's proxy, and the
             // controller's answer says it could read all four attributes.
             "message: processor -> controller \"KepTestHello\" bytes=<4 bytes> level=0.5 magic=1263817521 "
             "name=\"Kep Test Synth\"",
             "message: controller -> processor \"KepTestAck\" checks=4",
         }) {
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
    }
    EXPECT_NE(run.err.find(kClean), std::string::npos) << run.err;
}

TEST(KepHost, ParamsListsTitlesUnitsAndRanges) {
    const HostRun run = host({"params", kSynth});
    ASSERT_EQ(run.code, 0) << run.err;
    // One tab-separated line per parameter: id, title, units, unit, plain range, step count (0 for
    // continuous) and normalised default.
    EXPECT_NE(run.out.find("1\t\"Level\"\tunits \"%\"\tunit 1\trange 0 .. 100\tsteps 0\tdefault 0.5"), std::string::npos)
        << run.out;
}

TEST(KepHost, NotesRenderTonesAtTheirPitch) {
    TestFolder folder;
    struct Case {
        int pitch;
        double hertz;
    };
    // Equal-tempered pitches around A 440: 57 and 81 are an octave below and above 69, and 60 is
    // middle C.
    for (const Case c : {Case{69, 440.0}, Case{57, 220.0}, Case{81, 880.0}, Case{60, 261.6256}}) {
        // At 48000 Hz the note runs from frame 12000 (0.25 s) to frame 36000 (0.75 s) in a file of
        // 48000 frames (1.0 s). The silence windows lie outside that span, and the measuring
        // window 13000..35000 leaves 1000 frames at each edge for the onset and the release.
        const std::string score =
            folder.write("note.score", "length 1.0\nnote 0.25 0.5 " + std::to_string(c.pitch) + " 1.0\n");
        const std::string wav = folder.file("note.wav");
        // A block of 100 frames does not divide any note edge unevenly here, so the note's start
        // and end fall on block boundaries.
        const HostRun run = host({"render", kSynth, "--score", score, "--out", wav, "--rate", "48000", "--block", "100"});
        ASSERT_EQ(run.code, 0) << run.err;
        const WavAudio audio = readFloatWav(wav);
        ASSERT_EQ(audio.sampleRate, 48000);
        ASSERT_EQ(audio.channels.size(), 2u);
        ASSERT_EQ(audio.channels[0].size(), 48000u);
        const auto& left = audio.channels[0];
        EXPECT_EQ(peakOf(left, 0, 12000), 0.0f) << "silent before the note";
        EXPECT_EQ(peakOf(left, 36000, 48000), 0.0f) << "silent after the note";
        // The tolerance is 0.2 % of the expected frequency, about 0.88 Hz at 440 Hz.
        EXPECT_NEAR(frequencyOf(left, 13000, 35000, 48000), c.hertz, c.hertz * 0.002) << "pitch " << c.pitch;
        // Velocity 1.0 times the Level parameter's default of 0.5 gives a peak of 0.5.
        EXPECT_NEAR(peakOf(left, 13000, 35000), 0.5f, 0.01f) << "velocity 1 at the default level 0.5";
        // The right channel must match the left frame for frame.
        EXPECT_EQ(audio.channels[1], left);
    }
}

TEST(KepHost, ChosenOutputBusesGoToFilesOfTheirOwn) {
    TestFolder folder;
    const std::string score = folder.write("note.score", "note 0 0.5 69 1.0\n");
    const std::string wav = folder.file("out.wav");
    // With "all", each output bus goes to a file named after --out with "-bus" and the bus number
    // added, and the --out name itself is not the file that is read back.
    HostRun run = host({"render", kSynth, "--score", score, "--out", wav, "--bus", "all"});
    ASSERT_EQ(run.code, 0) << run.err;
    const WavAudio main = readFloatWav(folder.file("out-bus0.wav"));
    const WavAudio aux = readFloatWav(folder.file("out-bus1.wav"));
    ASSERT_EQ(main.channels.size(), 2u);
    ASSERT_EQ(aux.channels.size(), 1u);
    // The note lasts 0.5 s, which is 24000 frames. The main bus peaks at the level 0.5, and the
    // mono aux bus peaks at half of that.
    EXPECT_NEAR(peakOf(main.channels[0], 0, 24000), 0.5f, 0.01f);
    EXPECT_NEAR(peakOf(aux.channels[0], 0, 24000), 0.25f, 0.01f);

    // A single chosen bus is written to the --out path itself, with the aux bus's one channel.
    run = host({"render", kSynth, "--score", score, "--out", wav, "--bus", "1"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(readFloatWav(wav).channels.size(), 1u) << "one chosen bus keeps the file name";
}

TEST(KepHost, ParameterEditsReachTheProcessor) {
    TestFolder folder;
    // Host automation halves the level at 0.5 s; the view's '+' key (an edit made by the controller)
    // raises it by 0.1 at 0.25 s.
    const std::string score = folder.write("edits.score",
                                           "note 0 1 69 1.0\n"
                                           "key 0.25 +\n"
                                           "param 0.5 1 0.25\n");
    const std::string wav = folder.file("edits.wav");
    const std::string stateOut = folder.file("after.state");
    // --state-out writes the processor's state after the render, so it holds the level left by the
    // last edit.
    const HostRun run = host({"render", kSynth, "--score", score, "--out", wav, "--state-out", stateOut});
    ASSERT_EQ(run.code, 0) << run.err;
    const WavAudio audio = readFloatWav(wav);
    const auto& left = audio.channels[0];
    // The windows assume 48000 frames a second. The '+' at 0.25 s is frame 12000 and the
    // automation at 0.5 s is frame 24000. Each window stops 1000 frames short of a change: first
    // 0.5, then 0.5 + 0.1 = 0.6, then 0.25.
    EXPECT_NEAR(peakOf(left, 1000, 11000), 0.5f, 0.01f);
    EXPECT_NEAR(peakOf(left, 13000, 23000), 0.6f, 0.01f) << "the controller's edit reached the processor";
    EXPECT_NEAR(peakOf(left, 25000, 47000), 0.25f, 0.01f) << "the host's automation reached the processor";

    // MIDI volume (controller 7) is mapped to the level by the plug-in.
    const std::string ccScore = folder.write("cc.score", "note 0 1 69 1.0\ncc 0.5 7 0.2 3\n");
    ASSERT_EQ(host({"render", kSynth, "--score", ccScore, "--out", wav}).code, 0);
    const WavAudio ccAudio = readFloatWav(wav);
    EXPECT_NEAR(peakOf(ccAudio.channels[0], 1000, 23000), 0.5f, 0.01f);
    EXPECT_NEAR(peakOf(ccAudio.channels[0], 25000, 47000), 0.2f, 0.01f);
    // A controller line that no parameter answers fails the whole render with exit code 1, instead
    // of being skipped.
    const HostRun unmapped = host({"render", kSynth, "--score", folder.write("cc1.score", "cc 0 1 0.5"), "--out", wav});
    EXPECT_EQ(unmapped.code, 1);
    EXPECT_NE(unmapped.err.find("maps no parameter to MIDI controller 1 on channel 0"), std::string::npos);

    // The processor's state carries the last value (bytes 8..15 hold the level).
    const std::vector<uint8_t> state = readBytes(stateOut);
    // The test synth's state is exactly 5020 bytes. The level is read as a raw 8-byte double from
    // offset 8, in this machine's byte order, and compared exactly with the automated 0.25.
    ASSERT_EQ(state.size(), 5020u);
    double level = 0;
    std::memcpy(&level, state.data() + 8, 8);
    EXPECT_EQ(level, 0.25);
}

TEST(KepHost, StateRoundTripsAreByteIdentical) {
    TestFolder folder;
    const std::string first = folder.file("first.state");
    const std::string second = folder.file("second.state");
    // Without --state-in, the command writes the fresh state, reads it back and reports the size
    // and whether the second write matched the first.
    HostRun run = host({"state", kSynth, "--state-out", first});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("state: 5020 bytes\nround trip: identical"), std::string::npos) << run.out;
    run = host({"state", kSynth, "--state-in", first, "--state-out", second});
    ASSERT_EQ(run.code, 0) << run.err;
    // Loading a saved state and saving again must reproduce the same 5020 bytes.
    EXPECT_EQ(readBytes(first), readBytes(second));
    EXPECT_EQ(readBytes(first).size(), 5020u);
}

TEST(KepHost, DamagedStatesAndShortWritesAreClearErrors) {
    TestFolder folder;
    const std::string good = folder.file("good.state");
    ASSERT_EQ(host({"state", kSynth, "--state-out", good}).code, 0);
    std::vector<uint8_t> bytes = readBytes(good);

    struct Case {
        const char* name;
        std::vector<uint8_t> state;
    };
    std::vector<uint8_t> wrongMagic = bytes;
    // Flipping every bit of the first byte spoils the header's magic value while keeping the
    // length at 5020.
    wrongMagic[0] ^= 0xFF;
    const std::vector<Case> cases = {
        {"truncated by one byte", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1)},
        {"cut inside the header", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10)},
        {"empty", {}},
        {"wrong magic", wrongMagic},
    };
    for (const Case& c : cases) {
        const std::string file = folder.file("bad.state");
        // trunc matters: every case reuses bad.state, and an empty or short case must not keep the
        // tail of a longer one written before it.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.state.data()), static_cast<std::streamsize>(c.state.size()));
        const HostRun run = host({"state", kSynth, "--state-in", file});
        EXPECT_EQ(run.code, 1) << c.name;
        // The refusal names the size it was given, for example 5019 for the truncated case, 10 for
        // the cut header, and 0 for the empty file.
        EXPECT_NE(run.err.find("the plug-in refused the state of " + std::to_string(c.state.size()) + " bytes"),
                  std::string::npos)
            << c.name << ": " << run.err;
    }

    // A stream that takes only part of the state must not pass for a saved state.
    for (const char* limit : {"0", "100", "4096", "5019"}) {
        const HostRun run = host({"state", kSynth, "--write-limit", limit});
        EXPECT_EQ(run.code, 1) << limit;
        EXPECT_NE(run.err.find("the plug-in could not write its state"), std::string::npos) << run.err;
    }
    // A limit equal to the full size lets the whole state through, so the check above fails on a
    // short write and not merely because a limit was set.
    EXPECT_EQ(host({"state", kSynth, "--write-limit", "5020"}).code, 0);

    // A missing file is reported as unreadable, distinct from a state that the plug-in refused.
    const HostRun missing = host({"state", kSynth, "--state-in", folder.file("nothing.state")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("cannot read the state file"), std::string::npos);
}

// The instrument keeps a state it cannot read: the command says it was refused and fails, and the
// state it writes is the one it was given, byte for byte.
TEST(KepHost, ARefusedStateIsReportedAndWrittenBackAsItCame) {
    TestFolder folder;
    std::vector<uint8_t> damaged =
        demo::makeDemoState(kep::test::sampleBundle() + "/Contents/Resources/Presets/Drums/Kit 1.json");
    // Bytes 12 to 59 of the demo state, 48 bytes, are overwritten with 'x'. The length is
    // unchanged, so the size in the refusal and in the output line matches the file given.
    std::fill(damaged.begin() + 12, damaged.begin() + 60, 'x');
    const std::string in = folder.file("damaged.state");
    const std::string out = folder.file("out.state");
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    const HostRun run = host({"state", kep::test::sampleBundle(), "--state-in", in, "--state-out", out});
    // Only a nonzero exit is required here, though a state is still written.
    EXPECT_NE(run.code, 0);
    EXPECT_NE(run.err.find("the plug-in refused the state of " + std::to_string(damaged.size()) + " bytes"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("state: " + std::to_string(damaged.size()) + " bytes"), std::string::npos) << run.out;
    // The written state is the refused input, compared byte for byte.
    EXPECT_TRUE(readBytes(out) == damaged) << "the written state is not the one given";
}

TEST(KepHost, LoadTimesTheWayToTheFirstProcess) {
    // Only the labels of the timing lines are checked, never the durations, so the test does not
    // depend on machine speed; --block 128 appears again in the first-process line.
    const HostRun run = host({"load", kSynth, "--block", "128"});
    ASSERT_EQ(run.code, 0) << run.err;
    for (const char* expected : {"module: ", " ms (dlopen ", " shared objects mapped)\n", "create, initialise and connect: ",
                                 "setup and activate: ", "first process: ", " ms (128 frames at 48000 Hz)\n",
                                 "load to first process: "}) {
        EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
    }
    EXPECT_NE(run.err.find(kClean), std::string::npos) << run.err;
}

// Each case must exit with code 1 and print its message on standard error. Several cases rewrite
// the same score file "s".
TEST(KepHost, BadBundlesAndArgumentsAreClearErrors) {
    TestFolder folder;
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // "0," is split on commas into "0" and an empty entry, and the empty entry is quoted in the
    // message.
    const std::vector<Case> cases = {
        {{"info", kep::test::brokenBundle()}, "is not a VST 3 module: it has no ModuleEntry entry point"},
        {{"info", folder.file("Missing.vst3")}, "no plug-in module at"},
        {{"info", folder.write("fake.so", "not a shared object")}, "cannot load"},
        {{"info"}, "expected a command and a bundle"},
        {{"fly", kSynth}, "unknown command \"fly\""},
        {{"info", kSynth, "--colour", "red"}, "unknown option --colour"},
        {{"render", kSynth, "--out", folder.file("x.wav")}, "render needs --score and --out"},
        {{"render", kSynth, "--score", folder.write("s", "note 0 1 60"), "--out", folder.file("x.wav"), "--rate", "0"},
         "--rate must be a whole number"},
        {{"render", kSynth, "--score", folder.write("s", "note 0 1 60"), "--out", folder.file("x.wav"), "--bus", "3"},
         "--bus: \"3\" is not an output bus"},
        {{"render", kSynth, "--score", folder.write("s", "note 0 1 60"), "--out", folder.file("x.wav"), "--bus", "0,"},
         "--bus: \"\" is not an output bus"},
        {{"info", kSynth, "--class", "7"}, "the module has no class number 7"},
        {{"edit", kSynth, "--editor", "vstgui"}, "--editor must be drawn or native"},
        {{"edit", kSynth, "--bus", "all"}, "--bus needs --out"},
    };
    for (const Case& c : cases) {
        const HostRun run = host(c.args);
        EXPECT_EQ(run.code, 1) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// host() runs in this process, so the command sees this process's environment. DISPLAY is removed
// for the one call and put back before the checks, so later tests see it.
TEST(KepHost, EditWithoutADisplayIsAClearError) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    const HostRun run = host({"edit", kSynth});
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("cannot open the X11 display"), std::string::npos) << run.err;
}

TEST(KepHost, ScoreErrorsNameTheLine) {
    TestFolder folder;
    struct Case {
        const char* text;
        const char* message;
    };
    // Some messages are matched only by their ending, so those cases do not pin the line prefix.
    for (const Case c : {
             Case{"note 0 1 128", "score line 1: pitch is out of range"},
             Case{"# fine\nnote 0 1 60 2", "score line 2: velocity is out of range"},
             Case{"note 0 1", "score line 1: wrong number of values"},
             Case{"\n\nparam 0 x 0.5", "score line 3: parameter id is not a number"},
             Case{"param 0 1 nan", "score line 1: value is not a number"},
             Case{"length 1e9", "score line 1: length is out of range"},
             Case{"key 0 ab", "score line 1: unknown key \"ab\""},
             Case{"key 0 Meta+a", "score line 1: unknown modifier \"Meta\""},
             Case{"chord 0 1 60", "score line 1: unknown entry \"chord\""},
             Case{"note 0 1 60.5", "score line 1: pitch must be a whole number"},
             Case{"cc 0 130 0.5", "score line 1: controller is out of range"},
             Case{"click 0 -1 5", "score line 1: x is out of range"},
             Case{"note 0 1 60\nclick 0 10 5.5", "score line 2: y must be a whole number"},
             Case{"drag 0 1 2 3", "score line 1: wrong number of values for \"drag\""},
             Case{"drag 0 1 2 3 4 -1", "score line 1: seconds is out of range"},
             Case{"screenshot 1", "score line 1: wrong number of values for \"screenshot\""},
             Case{"resize 0 0 500", "score line 1: width is out of range"},
             Case{"resize 0 500 20.5", "score line 1: height must be a whole number"},
             Case{"geometry 1 2", "score line 1: wrong number of values for \"geometry\""},
             Case{"wheel 0 10 10 0", "score line 1: steps must be a whole number other than 0"},
             Case{"wheel 0 10 10 2 ctrl", "score line 1: expected \"shift\" after the steps, not \"ctrl\""},
             // A window's lines need a window: render has none.
             Case{"click 0.5 10 10",
                  "click, doubleclick, drag, wheel, screenshot, resize, geometry, restore, save, wait, sync, reopen "
                  "and values lines need an editor window"},
             Case{"wait 0.5 10 10 000000", "lines need an editor window"},
             Case{"sync 0.5", "lines need an editor window"},
             Case{"sync 0.5 0", "score line 1: seconds must be more than 0"},
             Case{"sync 0.5 1 2", "score line 1: wrong number of values for \"sync\""},
             Case{"wait 0 10 10 12345", "score line 1: colour must be six hex digits RRGGBB, not \"12345\""},
             Case{"wait 0 10 10 0x00FF", "score line 1: colour must be six hex digits RRGGBB, not \"0x00FF\""},
             Case{"wait 0 10 10 FF00G0", "score line 1: colour must be six hex digits RRGGBB"},
             Case{"wait 0 10 10 FF0000 0", "score line 1: seconds must be more than 0"},
             Case{"wait 0 10 -2 FF0000", "score line 1: y is out of range"},
             Case{"wait 0 10 10", "score line 1: wrong number of values for \"wait\""},
             Case{"wait 0 10 10 not", "score line 1: wrong number of values for \"wait\""},
             Case{"wait 0 10 10 not FFFFFF 1 2", "score line 1: wrong number of values for \"wait\""},
             Case{"wait 0 10 10 never FFFFFF", "score line 1: colour must be six hex digits RRGGBB, not \"never\""},
             Case{"save 0.5", "score line 1: wrong number of values for \"save\""},
             Case{"resize 0.5 800 600", "lines need an editor window"},
             Case{"geometry 0.5", "lines need an editor window"},
             Case{"reopen 0.5", "lines need an editor window"},
             Case{"reopen", "score line 1: wrong number of values for \"reopen\""},
             Case{"values 0.5", "lines need an editor window"},
             Case{"values 0.5 1", "score line 1: wrong number of values for \"values\""},
             Case{"restore 0.5 a.state", "lines need an editor window"},
             Case{"restore 0.5", "score line 1: wrong number of values for \"restore\""},
             Case{"doubleclick 0.5 10", "score line 1: wrong number of values for \"doubleclick\""},
         }) {
        // Each case renders with the test synth, so any failure comes from reading the score, not
        // from the bundle.
        const std::string score = folder.write("bad.score", c.text);
        const HostRun run = host({"render", kSynth, "--score", score, "--out", folder.file("x.wav")});
        EXPECT_EQ(run.code, 1) << c.text;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.text << ": " << run.err;
    }
}

// Keys by name or character with their modifiers, as a host hands them to a view, wheel turns and
// waits for a pixel's colour.
TEST(KepHost, ScoreReadsKeyNamesWheelTurnsAndWaits) {
    // Parses the score text directly, without a bundle. In "Ctrl++" the final '+' is the key and
    // the first is the separator, while a bare "+" is a plain key with no modifier.
    const Score score = Score::parse("key 0 Escape\nkey 0 shift+Up\nkey 0 Ctrl++\nkey 0 Ctrl+Alt+v\nkey 0 +\n"
                                     "key 0 Space\nwheel 1 10 20 -3 shift\nwheel 2 0 0 1\nwait 3 7 8 3fA34D\n"
                                     "wait 4 0 0 FFFFFF 2.5\nwait 5 1 2 not 101113 4\n");
    // A named key such as Escape carries a key code and character 0. A printable key carries its
    // character with code 0. Space carries both the character and its code.
    struct Expected {
        char16_t key;
        vst3::int16 keyCode;
        vst3::int16 modifiers;
    } expected[] = {
        {0, vst3::KEY_ESCAPE, 0},
        {0, vst3::KEY_UP, vst3::kShiftKey},
        {u'+', 0, vst3::kControlKey},
        {u'v', 0, vst3::kControlKey | vst3::kAlternateKey},
        {u'+', 0, 0},
        {u' ', vst3::KEY_SPACE, 0},
    };
    ASSERT_EQ(score.keys.size(), std::size(expected));
    for (size_t i = 0; i < score.keys.size(); ++i) {
        EXPECT_EQ(score.keys[i].key, expected[i].key) << i;
        EXPECT_EQ(score.keys[i].keyCode, expected[i].keyCode) << i;
        EXPECT_EQ(score.keys[i].modifiers, expected[i].modifiers) << i;
    }
    // Wheel and wait lines go into ui in score order, two wheels then three waits; key lines are
    // kept apart in keys.
    ASSERT_EQ(score.ui.size(), 5u);
    EXPECT_EQ(score.ui[0].kind, ScoreUi::Kind::wheel);
    EXPECT_EQ(score.ui[0].x1, 10);
    EXPECT_EQ(score.ui[0].y1, 20);
    EXPECT_EQ(score.ui[0].steps, -3);
    EXPECT_TRUE(score.ui[0].shift);
    EXPECT_EQ(score.ui[1].steps, 1);
    EXPECT_FALSE(score.ui[1].shift);
    EXPECT_EQ(score.ui[2].kind, ScoreUi::Kind::wait);
    EXPECT_EQ(score.ui[2].x1, 7);
    EXPECT_EQ(score.ui[2].y1, 8);
    EXPECT_EQ(score.ui[2].colour, 0x3FA34Du);
    // A wait with no seconds given gets a deadline of 30 s.
    EXPECT_EQ(score.ui[2].seconds, 30) << "the deadline when none is given";
    EXPECT_EQ(score.ui[3].colour, 0xFFFFFFu);
    EXPECT_EQ(score.ui[3].seconds, 2.5);
    // Without "not", a wait ends when the pixel reaches the colour. With "not", it ends when the
    // pixel leaves it.
    EXPECT_FALSE(score.ui[3].otherColour);
    EXPECT_EQ(score.ui[4].colour, 0x101113u);
    EXPECT_TRUE(score.ui[4].otherColour) << "until the pixel leaves the colour";
    EXPECT_EQ(score.ui[4].seconds, 4);
    // end() is 5, the time of the latest line, not 5 plus that wait's 4 s deadline.
    EXPECT_EQ(score.end(), 5);
}

TEST(KepHost, TheToolRunsAsACommand) {
    // One run of the real binary, as scripts call it.
    ChildProcess tool({kep::test::hostTool(), "info", kSynth});
    ASSERT_TRUE(tool.started());
    EXPECT_EQ(tool.finish(), 0) << tool.transcript();
    EXPECT_NE(tool.transcript().find("\"Kep Test Synth\""), std::string::npos) << tool.transcript();
    EXPECT_NE(tool.transcript().find(kClean), std::string::npos) << tool.transcript();
}
