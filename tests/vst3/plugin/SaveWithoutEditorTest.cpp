// A save made while no editor is open holds what plays: what the host's parameters, a learned
// controller and the host's scene changed since the project was stored is written into the stored
// document where it differs, and nothing else of the project moves. Each case compares the whole
// save with the project, the document field by field and the sequencer block byte for byte, and
// plays the save again beside what the instance played.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/SequencerDocument.h"
#include "engine/SlotSettings.h"
#include "tests/support/ProjectStates.h"
#include "tests/support/StateParts.h"
#include "tests/support/TestPaths.h"
#include "tests/tools/FourScenes.h"
#include "tests/tools/TestFolder.h"
#include "tools/demo-state/DemoState.h"
#include "tools/demo-state/SixSampleState.h"
#include "vst3/KepSampleIds.h"

// A namespace of its own: the suite's sources are compiled together with the other plug-in tests.
namespace save_without_editor {
namespace {

using namespace kep;
using namespace kep::vst3;

constexpr int32 kBlock = 256;

std::vector<uint8_t> kitProject() {
    return demo::makeDemoState(test::sampleBundle() + "/Contents/Resources/Presets/Drums/Kit 1.json");
}

// A host's change of a parameter before block `block` of the instance's playing.
struct HostMove {
    int block;
    ParamID id;
    double value;
};

// A setting the save must hold in place of the project's.
struct Held {
    int slot;
    const char* key;
    nlohmann::json value;
    ParamID id;
    double plain;  // the controller's value of it, after the save is restored
};

Held held(int slot, const char* key, nlohmann::json value, int32 kind, double plain) {
    return Held{slot, key, std::move(value), slotParameterId(slot, kind), plain};
}

void startPlaying(PluginInstance& plugin, bool transport) {
    plugin.startProcessing(48000.0, kBlock, kRealtime);
    plugin.processData().setTempo(120.0);
    plugin.processData().setTimeSignature(4, 4);
    plugin.processData().setPlaying(transport);
}

// The main output, left then right, over `blocks` blocks from one whose start strikes every channel.
std::vector<float> strike(PluginInstance& plugin, const std::vector<int16_t>& channels, int blocks) {
    for (const int16_t channel : channels) plugin.processData().inputEvents().addNoteOn(0, channel, 60, 0.8f);
    std::vector<float> left, right;
    for (int block = 0; block < blocks; ++block) {
        EXPECT_EQ(plugin.processBlock(kBlock), kResultOk);
        const float* l = plugin.processData().channel(kOutput, 0, 0);
        const float* r = plugin.processData().channel(kOutput, 0, 1);
        left.insert(left.end(), l, l + kBlock);
        right.insert(right.end(), r, r + kBlock);
    }
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// The controller shows these values.
void expectShown(IEditController* controller, const std::vector<Held>& shown) {
    for (const Held& h : shown) {
        EXPECT_EQ(controller->normalizedParamToPlain(h.id, controller->getParamNormalized(h.id)), h.plain)
            << "the controller shows slot " << h.slot + 1 << " " << h.key;
    }
}

// The project restored into a new instance, which plays a few blocks and then the strike.
std::vector<float> strikeRestored(PluginModule& module, const std::vector<uint8_t>& project,
                                  const std::vector<int16_t>& channels, const std::vector<Held>& shown = {}) {
    PluginInstance plugin(module);
    plugin.setState(project);
    expectShown(plugin.controller(), shown);
    startPlaying(plugin, false);
    for (int i = 0; i < 4; ++i) plugin.processBlock(kBlock);
    std::vector<float> audio = strike(plugin, channels, 40);
    EXPECT_TRUE(plugin.shutdown().empty());
    return audio;
}

float peakOf(const std::vector<float>& audio) {
    float peak = 0;
    for (const float sample : audio) peak = std::max(peak, std::abs(sample));
    return peak;
}

// The project's document with the held settings written in.
nlohmann::json expectedDocument(const std::vector<uint8_t>& project, const std::vector<Held>& changes) {
    nlohmann::json document = nlohmann::json::parse(test::blobOf(project));
    for (const Held& h : changes) document["kep_sample"]["slots"][static_cast<size_t>(h.slot)][h.key] = h.value;
    return document;
}

// What follows the sequencer block: the editor size.
std::vector<uint8_t> tailOf(const std::vector<uint8_t>& state) {
    const size_t at = 12 + test::le32(state, 8);
    const size_t end = at + 4 + test::le32(state, at);
    return std::vector<uint8_t>(state.begin() + static_cast<std::ptrdiff_t>(end), state.end());
}

struct Played {
    std::vector<uint8_t> save;
    std::vector<float> heard;  // the strike after the moves
};

// The project restored, played with the host's moves, saved; then the channels struck. With
// restoreAgain the host restores the project once more after its moves, and saves at once. Before
// the save the controller shows `shown`.
Played playAndSave(PluginModule& module, const std::vector<uint8_t>& project, const std::vector<HostMove>& moves,
                   const std::vector<int16_t>& channels, bool restoreAgain = false,
                   const std::vector<Held>& shown = {}) {
    PluginInstance plugin(module);
    plugin.setState(project);
    startPlaying(plugin, false);
    int last = 0;
    for (const HostMove& move : moves) last = std::max(last, move.block);
    for (int block = 0; block <= last + 2; ++block) {
        for (const HostMove& move : moves)
            if (move.block == block) plugin.automate(move.id, 0, move.value);
        plugin.processBlock(kBlock);
    }
    expectShown(plugin.controller(), shown);
    Played played;
    if (restoreAgain) plugin.setState(project);
    played.save = plugin.getState();
    if (!channels.empty()) played.heard = strike(plugin, channels, 40);
    EXPECT_TRUE(plugin.shutdown().empty());
    return played;
}

TEST(SaveWithoutEditor, HoldsWhatTheHostChangedAndKeepsEveryOtherByte) {
    PluginModule module(test::sampleBundle());
    const std::vector<uint8_t> kit = kitProject();
    const std::vector<uint8_t> newer = test::stateHolding(test::projectOnScene(test::samplerHalfOf(kit), 0, 2));
    const ParamID pan1 = slotParameterId(0, kKindPan);
    struct Case {
        const char* label;
        const std::vector<uint8_t>& project;
        std::vector<HostMove> moves;
        std::vector<Held> held;  // none: the save is the project, byte for byte
        bool restoreAgain = false;
        // A project the editors cannot read is kept as it came, whatever plays.
        bool playsAsSaved = true;
    };
    const Case cases[] = {
        {"parameters of several slots",
         kit,
         {{1, pan1, 0.20}, {1, slotParameterId(2, kKindLpf), 0.40}, {2, slotParameterId(5, kKindMute), 1.0},
          {3, slotParameterId(1, kKindCoarse), 0.75}, {3, slotParameterId(4, kKindStart), 0.25}, {5, pan1, 0.30}},
         {held(0, "output_pan", 30, kKindPan, 30), held(2, "filter_lpf", 40, kKindLpf, 40),
          held(5, "mute", true, kKindMute, 1), held(1, "coarse", 6, kKindCoarse, 6),
          held(4, "sample_start_pm", 250, kKindStart, 250)}},
        {"a change set back to what the project holds", kit, {{1, pan1, 0.30}, {4, pan1, 0.50}}, {}},
        {"changes, then the project restored again", kit, {{1, pan1, 0.30}, {2, slotParameterId(3, kKindLevel), 0.2}},
         {}, true},
        {"a project of a newer format", newer, {{1, pan1, 0.30}}, {}, false, false},
    };
    const std::vector<int16_t> channels = {0, 1, 2, 4, 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (!c.playsAsSaved) testing::internal::CaptureStderr();
        const Played played = playAndSave(module, c.project, c.moves, channels, c.restoreAgain);
        if (!c.playsAsSaved) {
            EXPECT_NE(testing::internal::GetCapturedStderr().find("without the host's changes"), std::string::npos)
                << "a save that cannot hold what plays says so";
        }
        if (c.held.empty()) {
            EXPECT_TRUE(played.save == c.project) << "the save is the project as it came";
        } else {
            EXPECT_EQ(nlohmann::json::parse(test::blobOf(played.save)), expectedDocument(c.project, c.held));
            EXPECT_TRUE(test::sequencerBlockOf(played.save) == test::sequencerBlockOf(c.project));
            EXPECT_TRUE(tailOf(played.save) == tailOf(c.project));
        }
        ASSERT_GT(peakOf(played.heard), 0.01f) << "the kit sounds";
        // The save plays as the instance played, and the controller shows what it holds.
        if (c.playsAsSaved) {
            EXPECT_TRUE(strikeRestored(module, played.save, channels, c.held) == played.heard);
        }
    }
    // The host's moves did change the sound: a save that lost them would not play alike.
    EXPECT_FALSE(strikeRestored(module, kit, channels) == playAndSave(module, kit, cases[0].moves, channels).heard);
}

// The document with one setting's number written as `text` in place of its own: the document is
// written compactly, so the setting stands as "key":number.
std::string withSettingText(const std::string& document, int slot, const std::string& key, const std::string& text) {
    const std::string member = "\"" + key + "\":";
    size_t at = 0;
    for (int found = 0; found <= slot; ++found) at = document.find(member, found == 0 ? 0 : at + 1);
    const size_t value = at + member.size();
    return document.substr(0, value) + text + document.substr(document.find_first_of(",}", value));
}

// Documents framed and written in every way the parser reads them. A setting the host sets plays
// and is saved, whatever the text held before; a setting it does not touch keeps its text.
TEST(SaveWithoutEditor, ReadsEveryDocumentTheParserReadsAsTheEnginePlaysIt) {
    PluginModule module(test::sampleBundle());
    const std::vector<uint8_t> kit = kitProject();
    const std::string document = test::blobOf(kit);
    const std::string bom = "\xEF\xBB\xBF";
    const std::string belowRange = "-9223372036854775809";
    const std::string underflow = "1e-400";
    const auto normalized = [](int32 kind, int plain) {
        const SlotParameterRange range = slotParameterRange(kind);
        return static_cast<double>(plain - range.min) / (range.max - range.min);
    };
    const HostMove panLeft{1, slotParameterId(0, kKindPan), normalized(kKindPan, 0)};
    const HostMove levelFull{1, slotParameterId(1, kKindLevel), normalized(kKindLevel, 100)};
    const HostMove lpfDown{1, slotParameterId(2, kKindLpf), normalized(kKindLpf, 40)};
    struct Case {
        const char* label;
        std::string before;  // bytes before the document and after it, which the save keeps
        std::string document;
        std::string after;
        HostMove move;
        Held held;
        std::string keptText;  // a setting's text the host did not touch, held as it came
    };
    const Case cases[] = {
        {"a byte-order mark", bom, document, "", panLeft, held(0, "output_pan", 0, kKindPan, 0), ""},
        {"a zero byte after the document", "", document, std::string(1, '\0'), panLeft,
         held(0, "output_pan", 0, kKindPan, 0), ""},
        {"a zero byte and more bytes after it", "", document, std::string("\0{\"slots\": [\"", 13), panLeft,
         held(0, "output_pan", 0, kKindPan, 0), ""},
        {"an integer below the 64-bit range, set to the default", "",
         withSettingText(document, 1, "output_level", belowRange), "", levelFull,
         held(1, "output_level", 100, kKindLevel, 100), ""},
        {"a float that underflows, set to the default", "", withSettingText(document, 1, "output_level", underflow), "",
         levelFull, held(1, "output_level", 100, kKindLevel, 100), ""},
        {"an integer below the 64-bit range, untouched", "", withSettingText(document, 0, "output_pan", belowRange), "",
         lpfDown, held(2, "filter_lpf", 40, kKindLpf, 40), "\"output_pan\":" + belowRange},
        {"a float that underflows, untouched", "", withSettingText(document, 0, "output_pan", underflow), "", lpfDown,
         held(2, "filter_lpf", 40, kKindLpf, 40), "\"output_pan\":" + underflow},
    };
    const std::vector<int16_t> channels = {0, 1, 2};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<uint8_t> project = test::withBlob(kit, c.before + c.document + c.after);
        const Played played = playAndSave(module, project, {c.move}, channels);
        ASSERT_GT(peakOf(played.heard), 0.01f) << "the kit sounds";
        EXPECT_FALSE(strikeRestored(module, project, channels) == played.heard) << "the host's move changed the sound";
        EXPECT_TRUE(strikeRestored(module, played.save, channels, {c.held}) == played.heard)
            << "the save plays what the instance played";

        const std::string blob = test::blobOf(played.save);
        ASSERT_GE(blob.size(), c.before.size() + c.after.size());
        EXPECT_EQ(blob.substr(0, c.before.size()), c.before) << "the bytes before the document stay";
        EXPECT_EQ(blob.substr(blob.size() - c.after.size()), c.after) << "the bytes after it stay";
        const std::string saved = blob.substr(c.before.size(), blob.size() - c.before.size() - c.after.size());
        nlohmann::json expected = nlohmann::json::parse(c.document);
        expected["kep_sample"]["slots"][static_cast<size_t>(c.held.slot)][c.held.key] = c.held.value;
        EXPECT_TRUE(nlohmann::json::parse(saved) == expected)
            << "the save holds the host's setting and every other as it came";
        if (!c.keptText.empty()) {
            EXPECT_NE(saved.find(c.keptText), std::string::npos) << "the untouched text stays";
        }
        EXPECT_TRUE(test::sequencerBlockOf(played.save) == test::sequencerBlockOf(project));
        EXPECT_TRUE(tailOf(played.save) == tailOf(project));
    }
}

TEST(SaveWithoutEditor, HoldsALearnedControllersMove) {
    // Controller 10 is learned on PAN in the user's settings, which the instance reads as it starts.
    TestFolder folder;
    std::filesystem::create_directories(folder.file("config/kep-sample"));
    folder.write("config/kep-sample/defaults.json", R"({"midi_mappings_v1": {"output_pan": 10}})");
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", folder.file("config").c_str(), 1);

    {
        PluginModule module(test::sampleBundle());
        const std::vector<uint8_t> kit = kitProject();
        PluginInstance probe(module);
        const std::optional<ParamID> controller10 = probe.midiMapping(0, 10);
        ASSERT_TRUE(controller10.has_value());
        EXPECT_TRUE(probe.shutdown().empty());

        // 0.1 is controller value 13, which puts slot 1's PAN at 10; the host's parameter follows.
        const std::vector<Held> held = {{0, "output_pan", 10, slotParameterId(0, kKindPan), 10}};
        const Played played = playAndSave(module, kit, {{1, *controller10, 0.1}}, {0}, false, held);
        EXPECT_EQ(nlohmann::json::parse(test::blobOf(played.save)), expectedDocument(kit, held));
        EXPECT_TRUE(test::sequencerBlockOf(played.save) == test::sequencerBlockOf(kit));
        EXPECT_TRUE(strikeRestored(module, played.save, {0}, held) == played.heard);
        EXPECT_FALSE(strikeRestored(module, kit, {0}) == played.heard) << "the controller moved PAN";
    }
    if (previous) ::setenv("XDG_CONFIG_HOME", previous->c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
}

// A project of four scenes standing on the first; the transport runs and the host sets "Scene" to
// the fourth. The save holds the fourth as the current scene and as the pattern the sequencer
// plays, and plays as a project stored on the fourth scene plays.
TEST(SaveWithoutEditor, HoldsTheScenesTheHostLaunched) {
    PluginModule module(test::sampleBundle());
    const std::string kitFile = test::sampleBundle() + "/Contents/Resources/Presets/Drums/Kit 1.json";
    std::string steps = test::fourScenes();
    const std::string onFourth = "\"current_scene_index\": 3";
    steps.replace(steps.find(onFourth), onFourth.size(), "\"current_scene_index\": 0");
    const std::vector<uint8_t> project = demo::makeDemoState(kitFile, steps, 0);
    const std::vector<uint8_t> onScene4 = demo::makeDemoState(kitFile, test::fourScenes(), 3);

    PluginInstance plugin(module);
    plugin.setState(project);
    startPlaying(plugin, true);
    for (int block = 0; block < 200; ++block) {
        if (block == 20) plugin.automate(kSceneParameterId, 0, 0.45);
        plugin.processBlock(kBlock);
    }
    const std::vector<uint8_t> save = plugin.getState();
    EXPECT_TRUE(plugin.shutdown().empty());

    nlohmann::json expected = nlohmann::json::parse(test::blobOf(project));
    expected["kep_steps"]["current_scene_index"] = 3;
    EXPECT_EQ(nlohmann::json::parse(test::blobOf(save)), expected);
    // The sequencer block: the fourth scene's pattern in place of the first's, the rest as it came.
    SceneLaunchSet scenes;
    ASSERT_TRUE(parseSceneLaunchDocument(expected["kep_steps"], scenes));
    std::vector<uint8_t> block = test::sequencerBlockOf(project);
    ASSERT_EQ(test::le32(block, 32), scenes.buffers[3].size());
    for (size_t i = 0; i < scenes.buffers[3].size(); ++i)
        for (int b = 0; b < 4; ++b) block[36 + 4 * i + b] = static_cast<uint8_t>(static_cast<uint32_t>(scenes.buffers[3][i]) >> (8 * b));
    EXPECT_TRUE(test::sequencerBlockOf(save) == block);
    EXPECT_TRUE(tailOf(save) == tailOf(project));

    // Restored, each plays the transport from the start.
    const auto play = [&module](const std::vector<uint8_t>& state, double* scene) {
        PluginInstance restored(module);
        restored.setState(state);
        IEditController* controller = restored.controller();
        *scene = controller->normalizedParamToPlain(kSceneParameterId, controller->getParamNormalized(kSceneParameterId));
        startPlaying(restored, true);
        std::vector<float> audio = strike(restored, {}, 190);
        EXPECT_TRUE(restored.shutdown().empty());
        return audio;
    };
    double scene = -1;
    double reference = -1;
    const std::vector<float> saved = play(save, &scene);
    EXPECT_EQ(scene, 3) << "the controller shows the fourth scene";
    ASSERT_GT(peakOf(saved), 0.01f);
    EXPECT_TRUE(saved == play(onScene4, &reference)) << "the save plays the fourth scene";
    EXPECT_FALSE(saved == play(project, &reference)) << "the fourth scene plays otherwise than the first";
}

// Six samples of 30 seconds: a change of one slot leaves the samples' megabytes as they came.
TEST(SaveWithoutEditor, HoldsAChangeOfALargeProjectAndItsSamplesWhole) {
    PluginModule module(test::sampleBundle());
    const std::vector<uint8_t> large = demo::makeSixSampleState();
    const Played played = playAndSave(module, large, {{1, slotParameterId(3, kKindPan), 0.70}}, {3});
    const std::vector<Held> held = {{3, "output_pan", 70, slotParameterId(3, kKindPan), 70}};
    EXPECT_EQ(nlohmann::json::parse(test::blobOf(played.save)), expectedDocument(large, held));
    EXPECT_TRUE(test::sequencerBlockOf(played.save) == test::sequencerBlockOf(large));
    EXPECT_TRUE(strikeRestored(module, played.save, {3}, held) == played.heard);
}

// The host automates every slot's PAN to one value per block on its audio thread while it saves on
// another: each save holds the six values of one block, never a mix of two.
TEST(SaveWithoutEditor, SavesBesideTheAudioThreadHoldTheSettingsOfOneBlock) {
    PluginModule module(test::sampleBundle());
    PluginInstance plugin(module);
    plugin.setState(kitProject());
    startPlaying(plugin, false);
    const auto automatedBlock = [&plugin](int block) {
        const double value = (block % 101) / 100.0;
        for (int slot = 0; slot < kSlotCount; ++slot)
            plugin.processData().inputChanges().addPoint(slotParameterId(slot, kKindPan), 0, value);
        plugin.processBlock(kBlock);
    };
    // From the first block on, the six PANs are one value (the project's differ).
    automatedBlock(0);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (int block = 1; !done.load(); ++block) automatedBlock(block);
    });
    std::set<int> seen;
    bool whole = true;
    for (int save = 0; save < 300 && whole; ++save) {
        const nlohmann::json slots = nlohmann::json::parse(test::blobOf(plugin.getState()))["kep_sample"]["slots"];
        const int pan = slots[0]["output_pan"].get<int>();
        for (int slot = 1; slot < kSlotCount; ++slot) {
            const int other = slots[static_cast<size_t>(slot)]["output_pan"].get<int>();
            if (other != pan) whole = false;
            EXPECT_EQ(other, pan) << "save " << save << ", slot " << slot + 1;
        }
        seen.insert(pan);
    }
    done = true;
    audio.join();
    EXPECT_GT(seen.size(), 2u) << "the saves followed the automation";
    EXPECT_TRUE(plugin.shutdown().empty());
}

} // namespace
} // namespace save_without_editor
