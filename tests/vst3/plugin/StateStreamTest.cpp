// A project arrives through the host's stream whole, or not at all. Hosts' streams hand over any
// number of bytes a read, may say kResultFalse with the bytes of a short read, may not seek or
// tell, may tell more than they hold, and may break off. The processor and the controller, each
// given such a stream, take what they take from a plain stream of the bytes that came; a stream
// that told its length and broke off inside the state's parts leaves the instance as it was: it
// refuses, saves what it saved before, plays what it played, and the controller keeps its values.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/SlotSettings.h"
#include "tests/support/AutomatableParameters.h"
#include "tests/support/StateParts.h"
#include "tests/support/TestPaths.h"
#include "tests/vst3/plugin/PluginTestSupport.h"
#include "tests/vst3/plugin/ShapedKitState.h"
#include "tools/demo-state/DemoState.h"
#include "vst3/KepSampleIds.h"
#include "vst3/support/MemoryStream.h"

// A namespace of its own: the suite's sources are compiled together with the other plug-in tests.
namespace state_stream {
namespace {

using namespace kep;
using namespace kep::vst3;

constexpr int32 kBlock = 256;
constexpr int kBlocks = 12;

// Where a stream stops handing over bytes, by the parts of the state.
enum class Stop { AtEnd, InsideHeader, InsideBlob, AfterBlob, InsideSequencerBlock };

struct Behaviour {
    const char* label;
    std::optional<int32> perRead;
    tresult shortRead;
    std::optional<tresult> seekRefusal;
    size_t extra;  // bytes the stream tells of beyond the state and never hands over
    Stop stop;
    // The stream told its length and broke off inside the state's parts.
    bool brokeOff() const { return stop != Stop::AtEnd && !seekRefusal; }
};

size_t stopAt(const std::vector<uint8_t>& state, Stop stop) {
    const size_t blobEnd = 12 + test::le32(state, 8);
    switch (stop) {
    case Stop::AtEnd: break;
    case Stop::InsideHeader: return 7;
    case Stop::InsideBlob: return 12 + (blobEnd - 12) / 2;
    case Stop::AfterBlob: return blobEnd;
    case Stop::InsideSequencerBlock: return blobEnd + 4 + test::le32(state, blobEnd) / 2;
    }
    return state.size();
}

IPtr<MemoryStream> streamOf(const std::vector<uint8_t>& state, const Behaviour& b) {
    std::vector<uint8_t> held = state;
    held.resize(state.size() + b.extra, 0x5A);
    auto stream = IPtr<MemoryStream>::adopt(new MemoryStream(std::move(held)));
    stream->setChunkLimit(b.perRead);
    stream->setShortReadResult(b.shortRead);
    stream->setSeekRefusal(b.seekRefusal);
    stream->setReadableEnd(stopAt(state, b.stop));
    return stream;
}

const Behaviour kPlain{"a plain stream", {}, kResultOk, {}, 0, Stop::AtEnd};

struct Outcome {
    tresult verdict = kResultOk;
    std::vector<uint8_t> save;
    std::vector<double> values;
};

// What the instance saves and what its controller shows.
Outcome heldBy(PluginInstance& plugin) {
    Outcome outcome;
    outcome.save = plugin.getState();
    for (const ParamID id : kep::test::automatableParameters()) {
        outcome.values.push_back(plugin.controller()->getParamNormalized(id));
    }
    return outcome;
}

// The processor and the controller each given a stream of the behaviour, as a host hands them over
// (some show the controller a state the processor refused).
Outcome load(PluginInstance& plugin, const std::vector<uint8_t>& state, const Behaviour& b) {
    const tresult verdict = plugin.component()->setState(streamOf(state, b)->stream());
    EXPECT_EQ(plugin.controller()->setComponentState(streamOf(state, b)->stream()), kResultOk);
    Outcome outcome = heldBy(plugin);
    outcome.verdict = verdict;
    return outcome;
}

// The main output with slots 1 and 2 struck at once.
std::vector<float> render(PluginInstance& plugin) {
    plugin.startProcessing(48000.0, kBlock, 1 /* offline */);
    HostProcessData& process = plugin.processData();
    process.inputEvents().addNoteOn(0, 0, 60, 0.8f);
    process.inputEvents().addNoteOn(0, 1, 60, 0.8f);
    std::vector<float> audio;
    for (int block = 0; block < kBlocks; ++block) {
        EXPECT_EQ(plugin.processBlock(kBlock), kResultOk);
        for (int c = 0; c < 2; ++c) {
            const float* channel = process.channel(kOutput, 0, c);
            audio.insert(audio.end(), channel, channel + kBlock);
        }
    }
    plugin.stopProcessing();
    return audio;
}

// Slots without samples, some settings changed, on the second scene, behind a whole sequencer block.
std::vector<uint8_t> smallState() {
    std::ifstream file(test::sampleBundle() + "/Contents/Resources/Presets/Default.json");
    nlohmann::json sampler = nlohmann::json::parse(file);
    sampler["slots"][0]["output_pan"] = 20;
    sampler["slots"][1]["coarse"] = 5;
    sampler["slots"][2]["filter_lpf"] = 30;
    nlohmann::json steps = nlohmann::json::parse(test::twoSceneDocument());
    steps["current_scene_index"] = 1;
    const nlohmann::json blob = {{"format_version", 1}, {"use_sequencer", true}, {"kep_sample", sampler},
                                 {"kep_steps", steps}};
    return test::writtenState(blob.dump(), 800, 600);
}

} // namespace

TEST(StateStream, EveryHostsStreamGivesTheProjectAPlainStreamGivesOrLeavesTheInstanceAsItWas) {
    PluginModule module(test::sampleBundle());
    // The project each instance holds first, and what it plays.
    const std::vector<uint8_t> previous =
        demo::makeDemoState(test::sampleBundle() + "/Contents/Resources/Presets/Drums/Kit 2 Dusty.json");
    std::vector<float> previousSound;
    {
        PluginInstance plugin(module);
        plugin.setState(previous);
        previousSound = render(plugin);
        ASSERT_GT(*std::max_element(previousSound.begin(), previousSound.end()), 0.01f) << "the kit sounds";
    }
    const Behaviour behaviours[] = {
        kPlain,
        {"kResultFalse on every short read", {}, kResultFalse, {}, 0, Stop::AtEnd},
        {"kResultFalse on short reads, no seek or tell", {}, kResultFalse, kNotImplemented, 0, Stop::AtEnd},
        {"one byte a read", 1, kResultOk, {}, 0, Stop::AtEnd},
        {"4093 bytes a read, kResultFalse on the short ones", 4093, kResultFalse, {}, 0, Stop::AtEnd},
        {"told more than it holds", 4093, kResultFalse, {}, 3000, Stop::AtEnd},
        {"broke off inside the header", {}, kResultFalse, {}, 0, Stop::InsideHeader},
        {"broke off inside the blob", 4093, kResultFalse, {}, 0, Stop::InsideBlob},
        {"broke off right after the blob", {}, kResultOk, {}, 0, Stop::AfterBlob},
        {"broke off inside the sequencer block", 1000, kResultFalse, {}, 0, Stop::InsideSequencerBlock},
        {"no seek or tell, ending inside the blob", {}, kResultFalse, kResultFalse, 0, Stop::InsideBlob},
    };
    // What an instance holding the previous project holds after a plain stream of the same bytes.
    std::map<std::vector<uint8_t>, Outcome> plainOutcomes;
    const auto plainOutcome = [&](const std::vector<uint8_t>& bytes) -> const Outcome& {
        auto found = plainOutcomes.find(bytes);
        if (found == plainOutcomes.end()) {
            PluginInstance plugin(module);
            plugin.setState(previous);
            found = plainOutcomes.emplace(bytes, load(plugin, bytes, kPlain)).first;
        }
        return found->second;
    };

    for (const auto& [size, state] : {std::pair{"small", smallState()}, std::pair{"large", test::shapedKitState()}}) {
        for (const Behaviour& b : behaviours) {
            SCOPED_TRACE(std::string(size) + " state, " + b.label);
            PluginInstance plugin(module);
            plugin.setState(previous);
            const Outcome before = heldBy(plugin);
            const Outcome given = load(plugin, state, b);
            if (b.brokeOff()) {
                EXPECT_EQ(given.verdict, kResultFalse);
                EXPECT_TRUE(given.save == before.save) << "the save changed";
                EXPECT_TRUE(given.values == before.values) << "the controller's values changed";
                EXPECT_TRUE(render(plugin) == previousSound) << "the instance plays another project";
                continue;
            }
            const auto end = state.begin() + static_cast<std::ptrdiff_t>(stopAt(state, b.stop));
            const std::vector<uint8_t> came(state.begin(), end);
            const Outcome& expected = plainOutcome(came);
            // A state that all came is taken; a part of one, from a stream that could not tell its
            // length, is all the host has: refused and kept whole.
            EXPECT_EQ(expected.verdict, came == state ? kResultOk : kResultFalse);
            if (came != state) {
                EXPECT_TRUE(expected.save == came) << "a refused state is not kept whole";
            }
            EXPECT_EQ(given.verdict, expected.verdict);
            EXPECT_TRUE(given.save == expected.save) << "saves " << given.save.size() << " bytes, a plain stream "
                                                     << expected.save.size();
            EXPECT_TRUE(given.values == expected.values) << "the controller's values differ";
            EXPECT_TRUE(expected.values != before.values || came != state) << "the state changes no value";
        }
    }
}

} // namespace state_stream
