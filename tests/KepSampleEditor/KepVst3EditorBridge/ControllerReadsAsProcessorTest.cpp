// The controller reads a restored state as it streams in, keeping none of its samples; the
// processor reads it whole. For every damaged state and for states made to meet the streaming
// reader's edges (escapes and bad Base64 across the pieces a host stream hands out, sample texts
// the parser refuses, "sample_data" members elsewhere, deep nesting), the controller refuses what
// the processor refuses and otherwise takes the slot settings and the scene the processor's
// reading gives the engine.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ProcessorState.h"
#include "engine/SamplerSettings.h"
#include "engine/SequencerDocument.h"
#include "engine/SlotSettings.h"
#include "platform/Base64.h"
#include "tests/support/AutomatableParameters.h"
#include "tests/support/DamagedStates.h"
#include "tests/support/StateParts.h"
#include "tests/support/TestPaths.h"
#include "tools/demo-state/DemoState.h"
#include "vst3/KepSampleController.h"
#include "vst3/KepSampleIds.h"
#include "vst3/KepSampleProcessor.h"
#include "vst3/KepVst3EditorBridge.h"
#include "vst3/support/HostApplication.h"
#include "vst3/support/MemoryStream.h"

namespace kep::testing {
namespace {

using vst3::IPtr;
using vst3::KepSampleController;
using vst3::KepSampleProcessor;
using vst3::MemoryStream;
using vst3::ParamID;

// No state gives a parameter this value: no step count divides it evenly.
constexpr double kUntouched = 0.50037;

// One state to feed to both readers; the label goes to SCOPED_TRACE so a failing expectation names
// the state it came from.
struct Case {
    std::string label;
    std::vector<uint8_t> bytes;
};

// The plain values the processor's reading hands the engine, by parameter; none for a state the
// processor refuses, and no entry for a parameter the reading leaves as it is.
std::optional<std::vector<std::optional<double>>> processorsValues(const std::vector<uint8_t>& bytes) {
    // Empty bytes count as refused without calling setState. Otherwise the processor's own
    // setState result decides first, and only a state it accepts is looked at further.
    auto processor = IPtr<KepSampleProcessor>::adopt(new KepSampleProcessor);
    auto stream = IPtr<MemoryStream>::adopt(new MemoryStream(bytes));
    if (bytes.empty() || processor->setState(stream->stream()) != vst3::kResultOk) return std::nullopt;
    // The accepted bytes are inspected again to get the document and the scenes the processor
    // read. A failed inspection, or an engine config that cannot be read out of the document, also
    // counts as refused.
    const std::optional<ProcessorState::Reading> reading = ProcessorState::inspect(std::vector<uint8_t>(bytes));
    if (!reading) return std::nullopt;
    const std::optional<std::vector<int32_t>> config = KepVst3ReadRestoredEngineConfig(reading->document.get());
    if (!config) return std::nullopt;
    std::optional<SamplerSettings> settings;
    // A config that does not decode leaves settings empty, so every slot-setting entry below is
    // nullopt and the controller must leave those parameters at kUntouched. A config that does
    // decode is clamped first, so the expected values are the clamped ones.
    if (SamplerSettings decoded; SamplerSettings::decode(config->data(), config->size(), decoded)) {
        decoded.clampAll();
        settings = decoded;
    }
    std::vector<std::optional<double>> values;
    // Entries run slot by slot, with the setting kinds inside each slot, and the scene comes last.
    // The test pairs entry i with the i-th id from automatableParameters, so the two orders must
    // agree.
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        for (int32_t kind = 0; kind < kSlotParameterKinds; ++kind) {
            if (!isSlotSettingKind(kind)) continue;
            if (settings) values.push_back(settings->slots[static_cast<size_t>(slot)].valueForKind(kind));
            else values.push_back(std::nullopt);
        }
    }
    // Without scenes in the reading, the scene entry is nullopt and the scene parameter must stay
    // untouched.
    if (reading->scenes) values.push_back(reading->scenes->currentScene);
    else values.push_back(std::nullopt);
    return values;
}

// Bytes are i*131+7 kept to their low eight bits, so i=0 gives 7, i=1 gives 138 and i=2 gives 13.
// They are then Base64-encoded, so 90000 bytes give 120000 characters and 120000 bytes give
// 160000.
std::string sampleText(size_t bytes) {
    std::vector<uint8_t> data(bytes);
    for (size_t i = 0; i < bytes; ++i) data[i] = static_cast<uint8_t>(i * 131 + 7);
    return platform::base64Encode(data);
}

class ControllerReadsAsProcessor : public ::testing::Test {
protected:
    // Builds the good state from the staged Kit 1 preset, edits the pan of slot 0, the coarse
    // tuning of slot 2 and the current scene, then wraps the edited text back in. Every case below
    // starts from document_ and good_, so the two must stay in step.
    void SetUp() override {
        const std::filesystem::path presets = std::filesystem::path(test::buildDir()) / "resources-staging" / "Presets";
        good_ = demo::makeDemoState(presets / "Drums" / "Kit 1.json");
        document_ = nlohmann::json::parse(test::blobOf(good_));
        nlohmann::json& slots = document_["kep_sample"]["slots"];
        slots[0]["output_pan"] = 10;
        slots[2]["coarse"] = -5;
        document_["kep_steps"]["current_scene_index"] = 6;
        good_ = test::withBlob(good_, document_.dump());
    }

    // The good state with the blob's text edited: the sample text of slot 1 replaced, or any member.
    std::vector<uint8_t> withSample(const std::string& text) const {
        // The mark's first hit is the first string-valued sample_data. The replacement runs from
        // after its opening quote to the next quote, which in Base64 text is the closing one.
        std::string blob = document_.dump();
        const std::string mark = "\"sample_data\":\"";
        const size_t first = blob.find(mark) + mark.size();
        const size_t end = blob.find('"', first);
        blob.replace(first, end - first, text);
        return test::withBlob(good_, blob);
    }
    std::vector<uint8_t> edited(const std::function<void(nlohmann::json&)>& edit) const {
        nlohmann::json document = document_;
        edit(document);
        return test::withBlob(good_, document.dump());
    }

    std::vector<Case> cases() const {
        std::vector<Case> all;
        // Every state from the shared damaged-state set, each built from the edited good state.
        for (test::DamagedState& damaged : test::damagedStates(good_)) all.push_back({damaged.label, damaged.bytes});
        all.push_back({"as it came", good_});
        all.push_back({"empty", {}});
        all.push_back({"no blob", std::vector<uint8_t>{0x50, 0x53, 0x45, 0x4B, 2, 0, 0, 0, 0, 0, 0, 0}});
        // The pretty writer's "\/" in a long sample text, good and then damaged past an escape.
        std::string slashed;
        // "\/" is a valid JSON escape for '/', so this text means the same as the plain one while
        // making the reader decode escapes throughout a long text.
        for (const char c : sampleText(90000)) slashed += c == '/' ? std::string("\\/") : std::string(1, c);
        all.push_back({"a sample text with \\/ escapes", withSample(slashed)});
        std::string damagedSlashed = slashed;
        // The character right after the first "\/" becomes '.', which is not a Base64 character,
        // so the damage sits just past an escape.
        damagedSlashed[damagedSlashed.find("\\/") + 2] = '.';
        all.push_back({"a damaged sample text with \\/ escapes", withSample(damagedSlashed)});
        // Bad Base64, or a character spelled as an escape, on either side of where the stream's
        // pieces end (the controller asks 64 KiB at a time).
        const std::string long64 = sampleText(120000);
        // textAt is the state offset of the sample text's first character: the blob is taken as
        // starting 12 bytes in, then comes the mark's place in the dump, then the mark's own 15
        // characters. withSample only changes text after the mark, so this offset holds for every
        // case built with it.
        const size_t textAt = 12 + document_.dump().find("\"sample_data\":\"") + 15;
        for (const size_t boundary : {size_t{4096}, size_t{65536}, size_t{131072}}) {
            for (const size_t before : {0u, 1u, 2u, 5u, 6u}) {
                // The changed character lands at state offset boundary - before. With boundary
                // 65536 and before 1 it is byte 65535, the last of the first 64 KiB piece; with
                // before 0 it is the first byte of the next piece. The 160000-character text
                // reaches past 131072.
                const size_t at = boundary - textAt - before;
                std::string bad = long64;
                bad[at] = '*';
                const std::string where = std::to_string(before) + " before " + std::to_string(boundary);
                all.push_back({"bad Base64 " + where, withSample(bad)});
                std::string spelled = long64;
                spelled.replace(at, 1, "\\u00" + std::string(spelled[at] == 'A' ? "41" : "2f"));
                all.push_back({"an escape " + where, withSample(spelled)});
            }
        }
        all.push_back({"padding spelled as escapes", withSample("QUI\\u003d")});
        // C3 is a UTF-8 lead byte and 28 is no continuation byte. Placed 70000 characters into the
        // text, the pair lies in the second 64 KiB piece.
        all.push_back({"invalid UTF-8 in a sample text",
                       withSample(long64.substr(0, 70000) + "\xC3\x28" + long64.substr(70000))});
        all.push_back({"a lone surrogate in a sample text", withSample("QUJD\\udc00")});
        all.push_back({"a control character in a sample text", withSample("QUJD\x1F")});
        // The slot keeps a sample_data member, but its value is a JSON number instead of a string.
        all.push_back({"a sample text that is a number",
                       edited([](nlohmann::json& d) { d["kep_sample"]["slots"][0]["sample_data"] = 12; })});
        // These are members named sample_data outside any slot: one in the sequencer half, one at
        // the top level holding an object with its own sample_data, and one as a string inside an
        // array in the sampler half. None of the "!!" values is Base64.
        all.push_back({"sample texts elsewhere that are no Base64", edited([](nlohmann::json& d) {
                           d["kep_steps"]["sample_data"] = "!!";
                           d["sample_data"] = {{"sample_data", "!!"}};
                           d["kep_sample"]["extra"] = {"sample_data", "!!"};
                       })});
        all.push_back({"a key that spells sample_data with an escape", [this] {
                           std::string blob = document_.dump();
                           const size_t at = blob.find("\"sample_data\":\"") + 7;
                           blob.replace(at, 1, "\\u005f");
                           blob.replace(blob.find("\"sample_data\":\"") + 15, 1, "!");  // the next slot's text, damaged
                           return test::withBlob(good_, blob);
                       }()});
        // Copies of slot 0 pad the slots out to seven, and only the seventh's sample text is
        // damaged.
        all.push_back({"a damaged sample text in a seventh slot", edited([](nlohmann::json& d) {
                           nlohmann::json& slots = d["kep_sample"]["slots"];
                           while (slots.size() < 7) slots.push_back(slots[0]);
                           slots[6]["sample_data"] = "!!";
                       })});
        // The 21-character good member goes before the first sample_data. The damaged one goes
        // before the first sample_data found from 30 characters past that point.
        all.push_back({"two sample_data members, the last damaged", [this] {
                           std::string blob = document_.dump();
                           const size_t at = blob.find("\"sample_data\":");
                           blob.insert(at, "\"sample_data\":\"QUJD\",");
                           const std::string damaged = "\"sample_data\":\"!!\",";
                           blob.insert(blob.find("\"sample_data\":", at + 30), damaged);
                           return test::withBlob(good_, blob);
                       }()});
        all.push_back({"a sampler half of a newer version",
                       edited([](nlohmann::json& d) { d["kep_sample"]["version"] = "v99"; })});
        all.push_back({"a sequencer half that does not read",
                       edited([](nlohmann::json& d) { d["kep_steps"] = {{"tracks", 1}}; })});
        // 600 nested arrays are added as a member just before the dump's closing brace, so the
        // text stays well-formed JSON.
        all.push_back({"nesting beyond what is read", [this] {
                           std::string blob = document_.dump();
                           blob.insert(blob.size() - 1, ",\"deep\":" + std::string(600, '[') + std::string(600, ']'));
                           return test::withBlob(good_, blob);
                       }()});
        return all;
    }

    std::vector<uint8_t> good_;
    nlohmann::json document_;
};

// One controller serves every case and chunk size. Before each read, every automatable parameter
// is set to kUntouched, so any parameter the read leaves alone still shows that value afterwards.
TEST_F(ControllerReadsAsProcessor, RefusesWhatTheProcessorRefusesAndTakesWhatItTakes) {
    const std::vector<ParamID> ids = test::automatableParameters();
    auto host = IPtr<vst3::HostApplication>::adopt(new vst3::HostApplication("test"));
    auto controller = IPtr<KepSampleController>::adopt(new KepSampleController);
    ASSERT_EQ(controller->initialize(host->unknown()), vst3::kResultOk);
    int refused = 0;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.label);
        const std::optional<std::vector<std::optional<double>>> expected = processorsValues(c.bytes);
        if (!expected) ++refused;
        // The stream hands out pieces of 7 bytes, then 4093 bytes, then has no limit. Neither 7
        // nor 4093 divides 4096 or 65536, so the stream's pieces never line up with the
        // controller's requests.
        for (const std::optional<int32_t> chunk : {std::optional<int32_t>{7}, std::optional<int32_t>{4093},
                                                   std::optional<int32_t>{}}) {
            SCOPED_TRACE(chunk ? "pieces of " + std::to_string(*chunk) : std::string("whole"));
            for (const ParamID id : ids) controller->setParamNormalized(id, kUntouched);
            auto stream = IPtr<MemoryStream>::adopt(new MemoryStream(c.bytes));
            stream->setChunkLimit(chunk);
            // setComponentState must report kResultOk for every case, refused ones included; a
            // refusal shows only as parameters left at kUntouched.
            ASSERT_EQ(controller->setComponentState(stream->stream()), vst3::kResultOk);
            for (size_t i = 0; i < ids.size(); ++i) {
                const std::optional<double> value = expected ? (*expected)[i] : std::nullopt;
                if (value) {
                    const double normalized = controller->getParamNormalized(ids[i]);
                    // A taken parameter is checked as a plain value, converting the controller's
                    // normalized value back, and must match exactly.
                    EXPECT_EQ(controller->normalizedParamToPlain(ids[i], normalized), *value) << ids[i];
                } else {
                    EXPECT_EQ(controller->getParamNormalized(ids[i]), kUntouched) << ids[i];
                }
            }
        }
    }
    // More than 15 cases must be refused by the processor, so the refusal path is really
    // exercised.
    EXPECT_GT(refused, 15);
    controller->terminate();
}

} // namespace
} // namespace kep::testing
