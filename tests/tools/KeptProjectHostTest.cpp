// A project keeps what the instrument cannot read and plays what its editor shows, through kep-host
// under a virtual X server, in both editors and with no editor at all: a preset blob of a newer
// format or version, or one that is no JSON, is saved back byte for byte unless the user chooses
// "Replace"; a project whose sequencer block was lost plays its pattern again once an editor has
// shown it.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ChildProcess.h"
#include "HostStateFiles.h"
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

// The state with another preset blob in place of its own; the rest as it was.
std::vector<uint8_t> withBlob(const std::vector<uint8_t>& state, const std::string& blob) {
    const size_t end = 12 + le32(state, 8);
    std::vector<uint8_t> out(state.begin(), state.begin() + 8);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(blob.size() >> (8 * i)));
    out.insert(out.end(), blob.begin(), blob.end());
    out.insert(out.end(), state.begin() + static_cast<std::ptrdiff_t>(end), state.end());
    return out;
}

// The state with its sequencer block cut to length 0; the editor size after it kept.
std::vector<uint8_t> withoutSequencerBlock(const std::vector<uint8_t>& state) {
    const size_t at = 12 + le32(state, 8);
    std::vector<uint8_t> out(state.begin(), state.begin() + static_cast<std::ptrdiff_t>(at));
    out.insert(out.end(), 4, 0);
    out.insert(out.end(), state.begin() + static_cast<std::ptrdiff_t>(at + 4 + le32(state, at)), state.end());
    return out;
}

class KeptProjectHost : public ::testing::Test {
protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << "Xvfb did not start";
        demo_ = kep::demo::makeDemoState(kep::test::sampleBundle() + "/Contents/Resources/Presets/Drums/Kit 1.json");
        env_ = {server_.environmentEntry(), "XDG_DATA_HOME=" + folder_.file("data"),
                "XDG_CONFIG_HOME=" + folder_.file("config")};
    }
    std::string writeState(const std::string& name, const std::vector<uint8_t>& state) const {
        const std::string file = folder_.file(name);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(state.data()), static_cast<std::streamsize>(state.size()));
        return file;
    }
    // Opens the state in an editor ("native" or "drawn"), plays the score lines and saves.
    std::string edit(const std::string& editor, const std::string& stateIn, const std::string& name,
                     const std::string& lines) const {
        const std::string stateOut = folder_.file(name + ".out");
        const std::string score = folder_.write(name + ".score", lines);
        ChildProcess host({kep::test::hostTool(), "edit", kep::test::sampleBundle(), "--editor", editor, "--state-in",
                           stateIn, "--state-out", stateOut, "--score", score},
                          env_);
        EXPECT_TRUE(host.started());
        EXPECT_EQ(host.finish(), 0) << host.transcript();
        return stateOut;
    }
    kep::WavAudio render(const std::string& stateIn, const std::string& name) const {
        const std::string score = folder_.write(name + ".play", "tempo 120\nplay\nlength 4.1\n");
        const std::string wav = folder_.file(name + ".wav");
        ChildProcess host({kep::test::hostTool(), "render", kep::test::sampleBundle(), "--score", score, "--out", wav,
                           "--state-in", stateIn},
                          env_);
        EXPECT_EQ(host.finish(), 0) << host.transcript();
        return kep::readFloatWav(wav);
    }

    kep::test::PrivateXServer server_;
    TestFolder folder_;
    std::vector<uint8_t> demo_;
    std::vector<std::string> env_;
};

// Each document is saved back as it came by the host alone, and by either editor opened and closed
// with nothing clicked; "Replace" on the notice saves the editor's own document instead.
TEST_F(KeptProjectHost, ADocumentNoEditorCanLoadIsSavedAsItCameUnlessReplaced) {
    const nlohmann::json demo = nlohmann::json::parse(blobOf(demo_));
    auto changed = [&](auto change, int indent) {
        nlohmann::json document = demo;
        change(document);
        return document.dump(indent);
    };
    struct Document {
        const char* name;
        std::string blob;
        bool tall;  // the window opens with the sequencer
    };
    const std::vector<Document> documents = {
        {"newer-format", changed([](nlohmann::json& d) { d["format_version"] = 2; }, -1), true},
        {"newer-sampler", changed([](nlohmann::json& d) { d["kep_sample"]["version"] = "v99"; }, -1), true},
        {"unknown-member",
         changed(
             [](nlohmann::json& d) {
                 d["format_version"] = 2;
                 d["future_member"] = {{"x", 1}};
             },
             2),
         true},
        {"not-json", std::string(200, 'x'), false},
    };
    struct Editor {
        const char* name;
        int replaceX, tallY, shortY;  // "Replace" on the notice, in the window
    };
    const Editor editors[] = {{"native", 681, 472, 247}, {"drawn", 696, 491, 251}};

    for (const Document& d : documents) {
        SCOPED_TRACE(d.name);
        const std::vector<uint8_t> state = withBlob(demo_, d.blob);
        const std::string stateIn = writeState(std::string(d.name) + ".state", state);

        const std::string hostOnly = folder_.file(std::string(d.name) + "-host.out");
        ChildProcess host({kep::test::hostTool(), "state", kep::test::sampleBundle(), "--state-in", stateIn,
                           "--state-out", hostOnly},
                          env_);
        host.finish();
        EXPECT_EQ(blobOf(readAll(hostOnly)), d.blob) << "saved by the host without an editor";

        for (const Editor& e : editors) {
            SCOPED_TRACE(e.name);
            const std::string name = std::string(d.name) + "-" + e.name;
            const std::string kept =
                edit(e.name, stateIn, name + "-keep", "screenshot 0.3 " + artefact("kept-" + name + ".png") + "\n");
            EXPECT_EQ(blobOf(readAll(kept)), d.blob) << "opened and closed with nothing clicked";

            const int y = d.tall ? e.tallY : e.shortY;
            const std::string replaced = edit(e.name, stateIn, name + "-replace",
                                              "click 0.5 " + std::to_string(e.replaceX) + " " + std::to_string(y) + "\n");
            const std::string blob = blobOf(readAll(replaced));
            ASSERT_NE(blob, d.blob) << "Replace did not reach the saved state";
            ASSERT_EQ(kep::classifyPresetDocument(blob), kep::PresetDocumentKind::combined) << blob.substr(0, 200);
            EXPECT_EQ(kep::readFormatVersion(blob), 1);
            EXPECT_NO_THROW(kep::parseSamplePreset(*kep::extractPresetMember("kep_sample", blob)));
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
        const std::string saved = edit(editor, cut, std::string("cut-") + editor, "length 0.3\n");
        EXPECT_EQ(render(saved, std::string("saved-") + editor).channels, expected.channels);
    }
}

} // namespace
} // namespace kept_project
