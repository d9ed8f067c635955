// A project keeps what the instrument cannot read and plays what its editor shows, through kep-host
// under a virtual X server, in both editors and with no editor at all: a project of a newer format
// or version, or one whose preset is no JSON, is saved back whole, byte for byte, through "Keep",
// edits and "Initialize", until the user chooses "Replace"; a project the host restores while an
// editor is open and saves at once is the one saved; a project whose sequencer block was lost plays
// its pattern again once an editor has shown it; and what the instrument plays live, the editor
// open, is what a render of the saved project plays, after "Replace" as with nothing clicked.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BundleRender.h"
#include "ChildProcess.h"
#include "EditorShows.h"
#include "HostStateFiles.h"
#include "LiveNotes.h"
#include "FourScenes.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "TestFolder.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/TestPaths.h"
#include "tools/WavFile.h"
#include "tools/demo-state/DemoState.h"

// A namespace of its own: the suite's sources are compiled together with the other host tests.
namespace kept_project {
namespace {

using kep::test::artefact;
using kep::test::blobOf;
using kep::test::le32;
using kep::test::readAll;
using kep::test::sequencerBlockOf;
using kep::test::TestNote;
using kep::test::withBlob;
using kep::test::fourScenes;

// Kit 1's slots release within 0.13 s (release 18 of 100).
constexpr double kRelease = 0.15;

// Kit 1's kick (slot 1, channel 0 key 60), then its snare (slot 2, channel 1 key 61). Without a
// play line the pattern stays stopped: only these notes sound.
std::vector<TestNote> kitNotes(double from) { return {{from, 0.2, 60, 0}, {from + 0.5, 0.2, 61, 1}}; }

int countOf(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

// The state with its sequencer block cut to length 0; the editor size after it kept.
std::vector<uint8_t> withoutSequencerBlock(const std::vector<uint8_t>& state) {
    const size_t at = 12 + le32(state, 8);
    std::vector<uint8_t> out(state.begin(), state.begin() + static_cast<std::ptrdiff_t>(at));
    out.insert(out.end(), 4, 0);
    out.insert(out.end(), state.begin() + static_cast<std::ptrdiff_t>(at + 4 + le32(state, at)), state.end());
    return out;
}

// Where each editor shows what the tests click, in its window as it opens on the demo project, and
// what the scores wait for before clicking.
struct Editor {
    const char* name;
    int replaceX, replaceY, keepX, keepY;  // the notice's buttons, the window opened with the sequencer
    int shortReplaceY;                     // "Replace" when the window opened without it
    kep::test::Shown notice, shortNotice, noticeClosed, slot1Muted, readoutUnderNotice;
    const char* gateStep;                  // the second step of the gate lane
    std::string initialize;                // the menu, its "Initialize" and any confirmation, after Keep
    const char* muteSlot1;                 // slot 1's mute button, under the slot buttons
    bool keepsDocumentOnUnreadRestore;     // the document stays as it was after a restore it cannot load
};
namespace native = kep::test::samplerWindow;
namespace drawn = kep::test::drawnEditor;
using kep::test::waitFor;
const Editor kEditors[] = {
    {"native", 681, 472, 589, 472, 247, native::notice, native::shortNotice, native::noticeClosed, native::slot1Muted,
     native::readoutUnderNotice, "258 445",
     waitFor(0.6, native::noticeClosed) + "click 0.6 1071 27\n" + waitFor(0.9, native::menu) + "click 0.9 914 67\n",
     "215 209", true},
    {"drawn", 696, 491, 601, 491, 251, drawn::notice, drawn::shortNotice, drawn::noticeClosed, drawn::slot1Muted,
     drawn::readoutUnderNotice, "228 455",
     waitFor(0.6, drawn::noticeClosed) + "click 0.6 1097 27\n" + waitFor(0.9, drawn::menu) + "click 0.9 970 63\n" +
         waitFor(1.2, drawn::confirmation) + "click 1.2 685 452\n",
     "220 214", false},
};

class KeptProjectHost : public ::testing::Test {
protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << "Xvfb did not start";
        demo_ = demoState("Kit 1.json");
        env_ = {server_.environmentEntry(), "XDG_DATA_HOME=" + folder_.file("data"),
                "XDG_CONFIG_HOME=" + folder_.file("config")};
        // A user who has seen the sampler window's tips: nothing stands between the notice and the lanes.
        std::filesystem::create_directories(folder_.file("config/kep-sample"));
        folder_.write("config/kep-sample/defaults.json", R"({"kep.tipsDismissed": true})");
    }
    static std::vector<uint8_t> demoState(const std::string& preset) {
        return kep::demo::makeDemoState(kep::test::sampleBundle() + "/Contents/Resources/Presets/Drums/" + preset);
    }
    // The demo project with another preset blob, each holding the demo's whole pattern.
    std::vector<uint8_t> kept(const char* kind) const {
        const nlohmann::json demo = nlohmann::json::parse(blobOf(demo_));
        nlohmann::json document = demo;
        const std::string which = kind;
        if (which == "not-json") return withBlob(demo_, std::string(200, 'x'));
        if (which == "newer-format") document["format_version"] = 2;
        if (which == "newer-sampler") document["kep_sample"]["version"] = "v99";
        if (which == "newer-sequencer") document["kep_steps"]["version"] = "v99";
        if (which == "unknown-member") {
            document["format_version"] = 2;
            document["future_member"] = {{"x", 1}};
            return withBlob(demo_, document.dump(2));
        }
        return withBlob(demo_, document.dump());
    }
    std::string writeState(const std::string& name, const std::vector<uint8_t>& state) const {
        const std::string file = folder_.file(name);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(state.data()), static_cast<std::streamsize>(state.size()));
        return file;
    }
    // What the instrument did while the editor was open: the state it saved, with `live` the capture
    // of its output, and the host's log, which tells the note-on frames.
    struct Heard {
        std::vector<uint8_t> saved;
        kep::WavAudio live;
        std::string transcript;
    };
    // Opens the state in an editor ("native" or "drawn"), plays the score lines and saves.
    Heard open(const std::string& editor, const std::string& stateIn, const std::string& name, const std::string& lines,
               bool live = false) const {
        const std::string stateOut = folder_.file(name + ".out");
        const std::string wav = folder_.file(name + "-live.wav");
        std::vector<std::string> args = {kep::test::hostTool(), "edit",     kep::test::sampleBundle(),
                                         "--editor",            editor,     "--state-in",
                                         stateIn,               "--state-out", stateOut,
                                         "--score",             folder_.write(name + ".score", lines)};
        if (live) args.insert(args.end(), {"--out", wav});
        ChildProcess host(args, env_);
        EXPECT_EQ(host.finish(), 0) << host.transcript();
        return {readAll(stateOut), live ? kep::readFloatWav(wav) : kep::WavAudio{}, host.transcript()};
    }
    std::vector<uint8_t> edit(const std::string& editor, const std::string& stateIn, const std::string& name,
                              const std::string& lines) const {
        return open(editor, stateIn, name, lines).saved;
    }
    Heard listen(const std::string& editor, const std::string& stateIn, const std::string& name,
                 const std::string& lines) const {
        return open(editor, stateIn, name, lines, true);
    }
    // What the state plays from the score's lines with no editor.
    kep::WavAudio render(const std::string& stateIn, const std::string& name, const std::string& lines) const {
        return kep::test::renderBundle(folder_.write(name + ".play", lines), stateIn, folder_.file(name + ".wav"), env_);
    }
    // What played live from each note-on is what a render of the state plays from the same notes.
    void expectPlayedAsRendered(const Heard& heard, const std::vector<uint8_t>& state, const std::string& name,
                                const std::vector<TestNote>& notes) const {
        const std::string length = std::to_string(kep::test::renderLength(notes, kRelease));
        const kep::WavAudio rendered = render(writeState(name + ".rendered", state), name + "-rendered",
                                              kep::test::noteLines(notes) + "length " + length + "\n");
        kep::test::expectPlayedAsRendered(notes, heard.transcript, heard.live, rendered, kRelease);
    }
    // The pattern of the state as it plays from the start, for 4.1 s.
    kep::WavAudio render(const std::string& stateIn, const std::string& name) const {
        return render(stateIn, name, "tempo 120\nplay\nlength 4.1\n");
    }

    // The project of Kit 1 with the pattern of fourScenes(), playing its fourth scene, of a newer format.
    std::vector<uint8_t> keptOnFourthScene() const {
        const std::vector<uint8_t> onFourth = kep::demo::makeDemoState(
            kep::test::sampleBundle() + "/Contents/Resources/Presets/Drums/Kit 1.json", fourScenes(), 3);
        nlohmann::json document = nlohmann::json::parse(blobOf(onFourth));
        document["format_version"] = 2;
        return withBlob(onFourth, document.dump());
    }
    // What a render of the state plays with the transport running from the start, as long as `live`.
    void expectPlaysAsRendered(const kep::WavAudio& live, const std::string& stateIn, const std::string& name) const {
        ASSERT_FALSE(live.channels.empty());
        const size_t frames = live.channels[0].size();
        const std::string length = std::to_string(static_cast<double>(frames) / live.sampleRate + 0.1);
        const kep::WavAudio rendered = render(stateIn, name + "-rendered", "tempo 120\nplay\nlength " + length + "\n");
        ASSERT_EQ(rendered.channels.size(), live.channels.size());
        float peak = 0;
        for (size_t c = 0; c < live.channels.size(); ++c) {
            ASSERT_GE(rendered.channels[c].size(), frames);
            for (size_t i = 0; i < frames; ++i) {
                peak = std::max(peak, std::abs(live.channels[c][i]));
                if (live.channels[c][i] != rendered.channels[c][i]) {
                    FAIL() << "channel " << c << " differs from the render at frame " << i << " of " << frames;
                }
            }
        }
        EXPECT_GT(peak, 0.01f) << "the pattern played nothing";
    }

    // After "Replace", with the transport running: the host's scene is the one the saved document
    // stands on, and soon after the instance plays what a render of the saved project plays, no
    // longer what the kept project plays.
    void expectReplacedSceneIsHeardAndPlays(const Heard& heard, const std::string& keptIn, const std::string& name) const {
        const nlohmann::json saved = nlohmann::json::parse(blobOf(heard.saved));
        ASSERT_TRUE(saved["kep_steps"]["current_scene_index"].is_number_integer()) << blobOf(heard.saved).substr(0, 200);
        const int scene = saved["kep_steps"]["current_scene_index"].get<int>();
        const size_t values = heard.transcript.rfind("the host's values:");
        ASSERT_NE(values, std::string::npos) << heard.transcript;
        const std::string line = heard.transcript.substr(values, heard.transcript.find('\n', values) - values) + " ";
        EXPECT_NE(line.find(" 200000=" + std::to_string(scene) + " "), std::string::npos) << line;

        // From half a second after the mark the score strikes once the notice has closed (key 0 on
        // channel 16, which no slot answers), to the end: as a render of each project plays it.
        ASSERT_FALSE(heard.live.channels.empty());
        const size_t frames = heard.live.channels[0].size();
        const std::string mark = "note on 0 channel 15 at frame ";
        const size_t markAt = heard.transcript.find(mark);
        ASSERT_NE(markAt, std::string::npos) << heard.transcript;
        const size_t from = std::stoul(heard.transcript.substr(markAt + mark.size())) +
                            static_cast<size_t>(heard.live.sampleRate / 2);
        // The kept pattern strikes every half second.
        ASSERT_GT(frames, from + static_cast<size_t>(heard.live.sampleRate / 2)) << "the window closed too soon";
        const std::string length =
            "tempo 120\nplay\nlength " + std::to_string(static_cast<double>(frames) / heard.live.sampleRate + 0.1) + "\n";
        auto afterReplace = [&](const kep::WavAudio& audio) {
            std::vector<float> out;
            for (const std::vector<float>& channel : audio.channels) {
                EXPECT_GE(channel.size(), frames);
                if (channel.size() < frames) return out;
                out.insert(out.end(), channel.begin() + static_cast<std::ptrdiff_t>(from),
                           channel.begin() + static_cast<std::ptrdiff_t>(frames));
            }
            return out;
        };
        const std::vector<float> kept = afterReplace(render(keptIn, name + "-kept", length));
        float peak = 0;
        for (const float sample : kept) peak = std::max(peak, std::abs(sample));
        ASSERT_GT(peak, 0.01f) << "the kept project's pattern plays";
        const std::vector<float> played = afterReplace(heard.live);
        EXPECT_TRUE(played == afterReplace(render(writeState(name + ".saved", heard.saved), name + "-saved", length)))
            << "the instance does not play the saved project";
        EXPECT_FALSE(played == kept) << "the instance still plays the kept project";
    }

    kep::test::PrivateXServer server_;
    TestFolder folder_;
    std::vector<uint8_t> demo_;
    std::vector<std::string> env_;
};

const char* const kKeptKinds[] = {"newer-format", "newer-sampler", "newer-sequencer", "unknown-member", "not-json"};

// Each project is saved back whole as it came by the host alone, and by either editor opened and
// closed with nothing clicked, and the host hears no edit. The project of a newer format stands on its
// fourth scene: while the editor is open, closed and opened again, it goes on playing that scene's
// pattern as a render of it plays, and a save meanwhile holds it whole.
TEST_F(KeptProjectHost, AProjectNoEditorCanLoadIsSavedWholeAsItCame) {
    for (const char* kind : kKeptKinds) {
        SCOPED_TRACE(kind);
        const bool onFourthScene = std::string(kind) == "newer-format";
        const std::vector<uint8_t> state = onFourthScene ? keptOnFourthScene() : kept(kind);
        const std::string stateIn = writeState(std::string(kind) + ".state", state);

        const std::string hostOnly = folder_.file(std::string(kind) + "-host.out");
        ChildProcess host({kep::test::hostTool(), "state", kep::test::sampleBundle(), "--state-in", stateIn,
                           "--state-out", hostOnly},
                          env_);
        host.finish();
        EXPECT_TRUE(readAll(hostOnly) == state) << "saved by the host without an editor";

        for (const Editor& e : kEditors) {
            SCOPED_TRACE(e.name);
            const std::string name = std::string(kind) + "-" + e.name;
            const std::string look = "screenshot 0.3 " + artefact("kept-" + name + ".png") + "\n";
            std::vector<uint8_t> saved;
            std::string transcript;
            if (onFourthScene) {
                const std::string meanwhile = folder_.file(name + "-meanwhile.out");
                const Heard heard =
                    listen(e.name, stateIn, name,
                           "tempo 120\nplay\n" + look + waitFor(0.4, e.notice) + "reopen 0.6\n" + waitFor(0.7, e.notice) +
                               "screenshot 0.7 " + artefact("kept-reopened-" + name + ".png") + "\nsave 1.0 " +
                               meanwhile + "\nlength 1.5\n");
                EXPECT_NE(heard.transcript.find("editor reopened"), std::string::npos);
                EXPECT_TRUE(readAll(meanwhile) == state) << "saved while open";
                expectPlaysAsRendered(heard.live, stateIn, name);
                saved = heard.saved;
                transcript = heard.transcript;
            } else {
                const Heard heard = open(e.name, stateIn, name, look);
                saved = heard.saved;
                transcript = heard.transcript;
            }
            EXPECT_EQ(transcript.find("begin edit"), std::string::npos) << "the host heard an edit: " << transcript;
            EXPECT_TRUE(blobOf(saved) == blobOf(state)) << "the preset blob changed";
            EXPECT_TRUE(sequencerBlockOf(saved) == sequencerBlockOf(state)) << "the sequencer block changed";
            EXPECT_TRUE(saved == state) << "the saved state differs elsewhere";
        }
    }
}

// "Keep", then "Initialize": the editor changes, the saved project does not.
TEST_F(KeptProjectHost, InitializeAfterKeepLeavesTheSavedProjectWhole) {
    const std::vector<uint8_t> state = kept("newer-sequencer");
    const std::string stateIn = writeState("newer-sequencer.state", state);
    for (const Editor& e : kEditors) {
        SCOPED_TRACE(e.name);
        const std::string keep =
            waitFor(0.3, e.notice) + "click 0.3 " + std::to_string(e.keepX) + " " + std::to_string(e.keepY) + "\n";
        const std::string name = e.name;
        const std::vector<uint8_t> initialized =
            edit(e.name, stateIn, name + "-init",
                 keep + e.initialize + "screenshot 1.5 " + artefact("kept-init-" + name + ".png") + "\n");
        EXPECT_TRUE(initialized == state) << "Initialize after Keep changed the saved project";
    }
}

// "Replace" saves the editor's own document with the pattern it plays, and the instance plays it:
// opened again, the editor finds the two agreeing and saves them unchanged. The project of a newer
// format stands on its fourth scene and plays: after Replace the host's scene is the saved
// document's (the editor's new one), told as a value and never as an edit.
TEST_F(KeptProjectHost, ReplaceSavesTheEditorsDocumentWithItsPattern) {
    for (const char* kind : kKeptKinds) {
        SCOPED_TRACE(kind);
        const std::vector<uint8_t> state = std::string(kind) == "newer-format" ? keptOnFourthScene() : kept(kind);
        const std::string stateIn = writeState(std::string(kind) + ".state", state);
        const bool tall = std::string(kind) != "not-json";  // the window opens with the sequencer
        for (const Editor& e : kEditors) {
            SCOPED_TRACE(e.name);
            const std::string name = std::string(kind) + "-" + e.name;
            const int y = tall ? e.replaceY : e.shortReplaceY;
            const std::string replace = waitFor(0.5, tall ? e.notice : e.shortNotice) + "click 0.5 " +
                                        std::to_string(e.replaceX) + " " + std::to_string(y) + "\n";
            std::vector<uint8_t> replaced;
            if (std::string(kind) == "newer-format") {
                // The window stays open until the audio has played to the score's end, the values
                // line, 1.8 s after the mark however far the audio fell behind the window's clock.
                const Heard heard = listen(e.name, stateIn, name + "-replace",
                                           "tempo 120\nplay\n" + replace + waitFor(0.8, e.noticeClosed) +
                                               "note 0.8 0.05 0 0.8 15\nvalues 2.6\n");
                replaced = heard.saved;
                ASSERT_NE(blobOf(replaced), blobOf(state)) << "Replace did not reach the saved state";
                EXPECT_EQ(heard.transcript.find("begin edit"), std::string::npos) << "the host heard an edit";
                expectReplacedSceneIsHeardAndPlays(heard, stateIn, name);
            } else {
                replaced = edit(e.name, stateIn, name + "-replace", replace);
            }
            const std::string blob = blobOf(replaced);
            ASSERT_NE(blob, blobOf(state)) << "Replace did not reach the saved state";
            ASSERT_EQ(kep::classifyPresetDocument(blob), kep::PresetDocumentKind::combined) << blob.substr(0, 200);
            EXPECT_EQ(kep::readFormatVersion(blob), 1);
            EXPECT_NO_THROW(kep::parseSamplePreset(*kep::extractPresetMember("kep_sample", blob)));
            if (!tall) continue;
            EXPECT_FALSE(sequencerBlockOf(replaced) == sequencerBlockOf(state)) << "the project's pattern was kept";
            if (std::string(kind) != "newer-format") continue;  // the same road for every kind
            const std::vector<uint8_t> reopened =
                edit(e.name, writeState(name + "-replaced.state", replaced), name + "-reopened", "length 0.3\n");
            EXPECT_TRUE(blobOf(reopened) == blob) << "the saved document changed when opened again";
            EXPECT_TRUE(sequencerBlockOf(reopened) == sequencerBlockOf(replaced))
                << "the saved pattern is not the one of the saved document";
        }
    }
}

// A host loads another project from its own browser while the editor is open and saves at once,
// before the editor's next tick: the save holds the restored project, and after the editor has
// taken it, the editor shows it (or keeps it, when it cannot read it).
TEST_F(KeptProjectHost, AProjectRestoredWhileAnEditorIsOpenIsWhatAnImmediateSaveHolds) {
    const std::string demoIn = writeState("demo.state", demo_);
    // What each editor shows once it has taken the restored project: the other kit's longer name,
    // or the notice.
    struct Restored {
        const char* name;
        std::vector<uint8_t> state;
        kep::test::Shown shown[2];  // in kEditors' order
    };
    const Restored restoredProjects[] = {
        {"other-kit", demoState("Kit 2 Dusty.json"), {native::secondKitName, drawn::secondKitName}},
        {"newer-format", kept("newer-format"), {native::notice, drawn::notice}}};
    for (const Restored& r : restoredProjects) {
        SCOPED_TRACE(r.name);
        const std::string restoredIn = writeState(std::string(r.name) + ".state", r.state);
        const std::string otherName =
            kep::parseSamplePreset(*kep::extractPresetMember("kep_sample", blobOf(demoState("Kit 2 Dusty.json"))))
                .presetName;
        for (size_t i = 0; i < std::size(kEditors); ++i) {
            const Editor& e = kEditors[i];
            SCOPED_TRACE(e.name);
            const std::string name = std::string(r.name) + "-" + e.name;
            const std::string atOnce = folder_.file(name + "-at-once.out");
            const std::vector<uint8_t> closed =
                edit(e.name, demoIn, name, "restore 0.3 " + restoredIn + " " + atOnce + "\n" + waitFor(0.3, r.shown[i]));
            const std::vector<uint8_t> saved = readAll(atOnce);
            EXPECT_TRUE(blobOf(saved) == blobOf(r.state)) << "the save holds another preset blob";
            EXPECT_TRUE(sequencerBlockOf(saved) == sequencerBlockOf(r.state)) << "the save holds another pattern";
            if (std::string(r.name) == "newer-format") {
                EXPECT_TRUE(closed == r.state) << "kept whole once the editor read it";
            } else {
                const auto sampler = kep::extractPresetMember("kep_sample", blobOf(closed));
                ASSERT_TRUE(sampler);
                EXPECT_EQ(kep::parseSamplePreset(*sampler).presetName, otherName) << "the editor lost the restore";
            }
        }
    }
}

// The demo project with its sequencer block lost: the pattern is still in its document. Opened and
// closed in either editor, the saved project plays exactly what the whole one plays.
TEST_F(KeptProjectHost, APatternWhoseSequencerBlockWasLostPlaysAgainOnceAnEditorShowedIt) {
    const std::string whole = writeState("whole.state", demo_);
    const std::string cut = writeState("cut.state", withoutSequencerBlock(demo_));
    const kep::WavAudio expected = render(whole, "whole");
    ASSERT_FALSE(expected.channels.empty());
    ASSERT_NE(render(cut, "cut").channels, expected.channels) << "the cut project should play without its pattern";
    for (const char* editor : {"native", "drawn"}) {
        SCOPED_TRACE(editor);
        const std::string saved = writeState(std::string("cut-") + editor + ".saved",
                                             edit(editor, cut, std::string("cut-") + editor, "length 0.3\n"));
        EXPECT_EQ(render(saved, std::string("saved-") + editor).channels, expected.channels);
    }
}

// A learned controller (10, slot 1's PAN) moves, then "Keep", then slot 1 muted and a step of the
// pattern set: the host hears the mute as the one edit and the pan as a value; the edits reach the
// engine, not the save.
// The host then restores the project again, which brings the notice back: the sampler window still
// holds its document with the edit, the drawn editor a reset one (it resets before every restore).
// "Replace" hands the editor's whole document to the engine: what plays live from then on is what
// the saved project plays.
TEST_F(KeptProjectHost, AfterKeepAndEditsTheSaveIsWholeAndAfterReplaceThePlayedIsTheSaved) {
    const std::vector<uint8_t> state = kept("newer-format");
    const std::string stateIn = writeState("newer-format.state", state);
    const std::vector<TestNote> notes = kitNotes(2.4);
    folder_.write("config/kep-sample/defaults.json",
                  R"({"kep.tipsDismissed": true, "midi_mappings_v1": {"output_pan": 10}})");
    std::filesystem::create_directories(folder_.file("data/Kep Music/Kep Sample"));
    folder_.write("data/Kep Music/Kep Sample/midi_mappings.json", R"({"output_pan": 10})");
    for (const Editor& e : kEditors) {
        SCOPED_TRACE(e.name);
        const std::string name = std::string("keep-edit-replace-") + e.name;
        const std::string afterEdits = folder_.file(name + "-after-edits.out");
        const std::string keep = std::to_string(e.keepX) + " " + std::to_string(e.keepY);
        const std::string replace = std::to_string(e.replaceX) + " " + std::to_string(e.replaceY);
        // The save follows both edits (the mute, lit, after the step); the notice comes back after the
        // restore once the editor has taken it, and Replace waits for it.
        const Heard heard = listen(e.name, stateIn, name,
                                   "cc 0.1 10 0.0 0\n" + waitFor(0.2, e.readoutUnderNotice) +
                                       waitFor(0.3, e.notice) + "click 0.3 " + keep + "\n" + waitFor(0.5, e.noticeClosed) +
                                       "click 0.5 " + e.gateStep + "\nclick 0.7 " + e.muteSlot1 + "\n" +
                                       waitFor(0.9, e.slot1Muted) + "screenshot 0.9 " + artefact(name + "-edited.png") +
                                       "\nsave 1.0 " + afterEdits + "\nrestore 1.2 " +
                                       stateIn + "\n" + waitFor(1.3, e.notice) + "screenshot 1.3 " +
                                       artefact(name + "-restored.png") + "\nclick 1.6 " + replace +
                                       "\n" + waitFor(1.9, e.noticeClosed) + "screenshot 1.9 " +
                                       artefact(name + "-replaced.png") + "\n" +
                                       kep::test::noteLines(notes));
        EXPECT_TRUE(readAll(afterEdits) == state) << "edits after Keep changed the saved project";
        const std::string muteEdit = "begin edit " + std::to_string(100000 + 10);
        EXPECT_EQ(countOf(heard.transcript, "begin edit "), 1) << heard.transcript;
        EXPECT_EQ(countOf(heard.transcript, muteEdit), 1) << "the mute is the one edit";
        EXPECT_GE(countOf(heard.transcript, "restart component"), 1) << "the pan reached the host as a value";
        const std::string blob = blobOf(heard.saved);
        ASSERT_NE(blob, blobOf(state)) << "Replace did not reach the saved state";
        EXPECT_EQ(kep::parseSamplePreset(*kep::extractPresetMember("kep_sample", blob)).slots[0].mute,
                  e.keepsDocumentOnUnreadRestore)
            << "slot 1's mute in the saved document is not the one the editor showed";
        expectPlayedAsRendered(heard, heard.saved, name, notes);
    }
}

} // namespace
} // namespace kept_project
