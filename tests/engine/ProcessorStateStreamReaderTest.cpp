// A state read in pieces gives what inspect gives for it whole: the same refusals and the same
// sequencer block, editor size, scenes and document, the samples' texts judged instead of kept.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ProcessorState.h"
#include "engine/ProcessorStateStreamReader.h"
#include "engine/Sequencer.h"
#include "engine/SequencerConfig.h"
#include "engine/SequencerDocument.h"
#include "platform/Json.h"
#include "tests/support/JudgedSampleTexts.h"

namespace kep {
namespace {

const std::string kSteps = R"({"version": "v14", "notesPoolInput": "internal_chord", "notesPool": [60],
    "current_scene_index": 5, "scene_launch_resolution": 8, "chordPresets": [[60], [62]], "tracks": []})";

// Puts the sample text between JSON quotes without escaping, so a caller's "!" or "\x01" lands
// inside the sample_data string.
std::string combined(const std::string& sampleText) {
    return R"({"format_version": 1, "kep_sample": {"slots": [{"sample_data": ")" + sampleText +
           R"(", "root_key": 60}]}, "kep_steps": )" + kSteps + "}";
}

// A state as the processor writes it: the blob, a sequencer block with a whole configuration and
// a kept document, and an editor size.
std::vector<uint8_t> stateWith(const std::string& blob) {
    auto sequencer = std::make_unique<Sequencer>();
    const SequencerConfigBuffer buffer = encodeConfigBuffer(starterSequencerConfig());
    // A whole encoded configuration is pushed so that the written sequencer block carries a
    // configuration buffer for the reader to match.
    sequencer->pushConfigBuffer(buffer.data(), static_cast<int64_t>(buffer.size()));
    // kSteps is also the blob's kep_steps half, so the kept document and the blob's scenes come
    // from the same text.
    sequencer->storeSceneLaunchDocument(reinterpret_cast<const uint8_t*>(kSteps.data()),
                                        static_cast<int64_t>(kSteps.size()));
    ProcessorState state(*sequencer);
    state.pushPresetBlob(reinterpret_cast<const uint8_t*>(blob.data()), static_cast<int32_t>(blob.size()));
    // The editor size is written last, as two little-endian uint32s in the final eight bytes.
    // Width 1024 is 0x400, stored as 00 04 00 00.
    state.setEditorSize(1024, 700);
    std::vector<uint8_t> out;
    state.write(out);
    return out;
}

// Holds the magic, version 2 and the blob length: twelve bytes. With a zero length and nothing
// after it, these twelve bytes are the smallest state.
std::vector<uint8_t> header(uint32_t blobSize) {
    std::vector<uint8_t> bytes;
    appendUint32Le(bytes, kProcessorStateMagic);
    appendUint32Le(bytes, 2);
    appendUint32Le(bytes, blobSize);
    return bytes;
}

void expectSameReading(const std::vector<uint8_t>& state, size_t piece) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    // inspect takes its vector by value, so the state is copied here and stays available for the
    // pieces below.
    const std::optional<ProcessorState::Reading> whole = ProcessorState::inspect(std::vector<uint8_t>(state));
    ProcessorStateStreamReader reader;
    for (size_t at = 0; at < state.size(); at += piece) {
        // The last piece is cut short by the min. Ten bytes in pieces of 4 feed 4, 4 and 2. A
        // piece longer than the state feeds it once, and an empty state feeds nothing.
        reader.feed(std::span<const uint8_t>(state).subspan(at, std::min(piece, state.size() - at)));
    }
    // The controller judges a stream that broke off as the processor judges the bytes that came.
    EXPECT_EQ(reader.endsInsideItsParts(), ProcessorState::endsInsideItsParts(state));
    const std::optional<ProcessorState::Reading> streamed = reader.finish();
    // Both readings must refuse together or accept together. Fields are compared only when both
    // accepted.
    ASSERT_EQ(streamed.has_value(), whole.has_value());
    if (!whole) return;
    // inspect's reading may hold the state's bytes, but the streamed one must not, so only the
    // parsed fields are compared.
    EXPECT_TRUE(streamed->bytes.empty()) << "keeps none of the state";
    EXPECT_EQ(streamed->blobSize, whole->blobSize);
    EXPECT_EQ(streamed->editorWidth, whole->editorWidth);
    EXPECT_EQ(streamed->editorHeight, whole->editorHeight);
    ASSERT_EQ(streamed->sequencer.has_value(), whole->sequencer.has_value());
    if (whole->sequencer) {
        EXPECT_EQ(streamed->sequencer->offsetsMs, whole->sequencer->offsetsMs);
        EXPECT_EQ(streamed->sequencer->configBuffer, whole->sequencer->configBuffer);
        EXPECT_EQ(streamed->sequencer->document, whole->sequencer->document);
    }
    ASSERT_EQ(streamed->scenes != nullptr, whole->scenes != nullptr);
    if (whole->scenes) {
        EXPECT_EQ(streamed->scenes->currentScene, whole->scenes->currentScene);
        EXPECT_EQ(streamed->scenes->sceneLaunchResolution, whole->scenes->sceneLaunchResolution);
        EXPECT_EQ(streamed->scenes->buffers, whole->scenes->buffers);
    }
    ASSERT_EQ(streamed->document != nullptr, whole->document != nullptr);
    if (whole->document) {
        // Sample texts are compared through the support helper's judgement, since the stream
        // reader judges the texts instead of keeping them.
        EXPECT_EQ(test::judgedSampleTexts(*streamed->document), test::judgedSampleTexts(*whole->document));
    }
}

TEST(ProcessorStateStreamReader, ReadsAndRefusesAsInspectWhateverThePieces) {
    const std::string base64(8000, 'Q');
    const std::vector<uint8_t> good = stateWith(combined(base64));
    // Reads the blob length from bytes 8 to 10, little-endian. Byte 11 is zero because the blob is
    // about 8000 bytes. A length of 0x2008 would give a blobEnd of 12 + 8200 = 8212, where the
    // sequencer block's length begins.
    const size_t blobEnd = 12 + (good[8] | good[9] << 8 | good[10] << 16);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases = {
        {"whole", good},
        {"a sample text that is no Base64", stateWith(combined(base64 + "!"))},
        {"a sample text the parser refuses", stateWith(combined(base64 + "\x01"))},
        {"a plain sampler preset", stateWith(R"({"slots": [{"sample_data": "QUJD"}]})")},
        {"a blob that is no JSON", stateWith("not json")},
        {"a blob that is no preset", stateWith(R"({"name": "x"})")},
        {"a sequencer half that does not read", stateWith(R"({"kep_steps": {"tracks": []}})")},
        {"no blob, nothing after", header(0)},
        {"no blob, an empty sequencer block, a size", [] {
             std::vector<uint8_t> bytes = header(0);
             for (const uint32_t v : {0u, 640u, 480u}) appendUint32Le(bytes, v);
             return bytes;
         }()},
        {"editor sizes out of range", [&] {
             std::vector<uint8_t> bytes = good;
             // Sets the second byte of the width. 1024 becomes 0x5000, which is 20480.
             bytes[bytes.size() - 7] = 0x50;  // width above 16384
             return bytes;
         }()},
        {"bytes after the editor size", [&] {
             std::vector<uint8_t> bytes = good;
             bytes.insert(bytes.end(), 100, 0xEE);
             return bytes;
         }()},
        {"a sequencer length past the end", [&] {
             std::vector<uint8_t> bytes = good;
             // This is the top byte of the sequencer block's length. Setting it to 0x7F makes the
             // length at least 0x7F000000, far past the end.
             bytes[blobEnd + 3] = 0x7F;
             return bytes;
         }()},
        {"a sequencer block of another magic", [&] {
             std::vector<uint8_t> bytes = good;
             // Flips the low bit of the sequencer block's first magic byte.
             bytes[blobEnd + 4] ^= 1;
             return bytes;
         }()},
        {"the magic in the wrong order", [&] {
             std::vector<uint8_t> bytes = good;
             std::copy_n("KESP", 4, bytes.begin());
             return bytes;
         }()},
        {"a blob length past the end", [&] {
             std::vector<uint8_t> bytes = good;
             // The blob length's third byte set to 0x7F announces more than eight megabytes, past
             // the end.
             bytes[10] = 0x7F;
             return bytes;
         }()},
        {"empty", {}},
    };
    // Cut at every place around the blob's end, the sequencer block's length and the editor size:
    // cut anywhere before the sequencer block's end, the bytes end inside the state's parts.
    EXPECT_FALSE(ProcessorState::endsInsideItsParts(good));
    // The cuts are: empty, one byte short of the header, the bare header, one blob byte, around
    // the blob's end and the four length bytes, inside the block, and around and inside the
    // trailing editor size.
    for (const size_t length : {size_t{0}, size_t{11}, size_t{12}, size_t{13}, blobEnd - 1, blobEnd, blobEnd + 3,
                                blobEnd + 4, blobEnd + 40, good.size() - 9, good.size() - 8, good.size() - 4,
                                good.size() - 1}) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        // good.size() - 8 is the sequencer block's end. A cut there has a whole block and no size,
        // so it no longer ends inside the parts.
        EXPECT_EQ(ProcessorState::endsInsideItsParts(cut), length < good.size() - 8) << "cut at " << length;
        cases.push_back({"cut at " + std::to_string(length), std::move(cut)});
    }
    for (const auto& [label, state] : cases) {
        SCOPED_TRACE(label);
        // A piece of 3 splits the four-byte fields across feeds. state.size() + 1 gives a single
        // feed.
        for (const size_t piece : {size_t{1}, size_t{3}, size_t{4096}, state.size() + 1}) {
            expectSameReading(state, piece);
        }
    }
}

} // namespace
} // namespace kep
