#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/ProcessorState.h"
#include "engine/Sequencer.h"
#include "engine/SequencerConfig.h"
#include "tests/support/StateParts.h"

using namespace kep;

namespace {

const std::string kCombined = R"({"format_version": 1, "kep_sample": {"slots": []},
  "kep_steps": {"version": "v14", "notesPoolInput": "internal_chord", "notesPool": [60],
    "current_scene_index": 3, "scene_launch_resolution": 8,
    "chordPresets": [[60], [62]], "tracks": []}})";

struct Rig {
    std::unique_ptr<Sequencer> sequencer = std::make_unique<Sequencer>();
    std::unique_ptr<ProcessorState> state = std::make_unique<ProcessorState>(*sequencer);
};

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

void putLe(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A state with a blob, a full sequencer block and an editor size.
std::vector<uint8_t> richState(Rig& rig) {
    SequencerConfig config = starterSequencerConfig();
    config.trackCount = 2;
    config.swingPercent = 61;
    const SequencerConfigBuffer buffer = encodeConfigBuffer(config);
    rig.sequencer->pushConfigBuffer(buffer.data(), static_cast<int64_t>(buffer.size()));
    const int32_t offsets[] = {10, -20, 0, 200, -200, 5};
    rig.sequencer->setTrackMIDIOutOffsetsMs(offsets, 6);
    const std::string document = "{\"scene\": \"doc\"}";
    rig.sequencer->storeSceneLaunchDocument(reinterpret_cast<const uint8_t*>(document.data()),
                                            static_cast<int64_t>(document.size()));
    rig.state->pushPresetBlob(reinterpret_cast<const uint8_t*>(kCombined.data()), static_cast<int32_t>(kCombined.size()));
    rig.state->setEditorSize(1100.0, 799.5);
    std::vector<uint8_t> out;
    rig.state->write(out);
    return out;
}

size_t sequencerBlockAt(const std::vector<uint8_t>& state) {
    const uint32_t n = state[8] | state[9] << 8 | state[10] << 16 | uint32_t(state[11]) << 24;
    return 12 + n;
}

// Lengths from first to end (exclusive) at which to cut: every one outside the configuration
// buffer's values, which start at payload; inside them only the edges and a stride, since one
// length check guards the whole run and a reader at every cut costs minutes under sanitizers.
std::vector<size_t> cutLengths(size_t first, size_t end, size_t payload) {
    const size_t payloadEnd = payload + 4 * kConfigBufferSize;
    std::vector<size_t> lengths;
    for (size_t length = first; length < end; ++length) {
        const bool edge = length < payload + 8 || length + 8 > payloadEnd;
        if (edge || (length - payload) % 509 == 0) lengths.push_back(length);
    }
    return lengths;
}

} // namespace

TEST(ProcessorStateTest, WriteReadWriteGivesIdenticalBytes) {
    Rig first;
    const std::vector<uint8_t> written = richState(first);
    EXPECT_EQ(written[0], 0x50);
    EXPECT_EQ(written[3], 0x4B);
    EXPECT_EQ(written[4], 2);
    // Editor height 799.5 is stored as 800.
    const size_t size = written.size();
    EXPECT_EQ(written[size - 4] | written[size - 3] << 8, 800);

    Rig second;
    const uint64_t generation = second.state->restoredBlobGeneration();
    ASSERT_TRUE(second.state->read(written.data(), static_cast<int64_t>(written.size())));
    EXPECT_EQ(second.state->restoredBlobGeneration(), generation + 1);
    std::vector<uint8_t> again;
    second.state->write(again);
    EXPECT_EQ(again, written);
    EXPECT_EQ(second.sequencer->trackMIDIOutOffsetMs(1), -20);
    EXPECT_EQ(second.sequencer->keptConfigBuffer(), first.sequencer->keptConfigBuffer());
    // The blob's sequencer half filled the scenes.
    EXPECT_EQ(second.sequencer->currentScene(), 3);
    EXPECT_EQ(second.sequencer->sceneLaunchResolution(), 8);
}

TEST(ProcessorStateTest, MalformedContainersAreRefusedWithoutChange) {
    Rig source;
    const std::vector<uint8_t> good = richState(source);
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"eleven bytes", std::vector<uint8_t>(good.begin(), good.begin() + 11)});
    std::vector<uint8_t> swapped = good;
    swapped[0] = 0x4B, swapped[1] = 0x45, swapped[2] = 0x53, swapped[3] = 0x50;
    cases.push_back({"magic in the wrong order", swapped});
    std::vector<uint8_t> longBlob = good;
    putLe(longBlob, 8, static_cast<uint32_t>(good.size()));
    cases.push_back({"blob past the end", longBlob});
    std::vector<uint8_t> hugeBlob = good;
    putLe(hugeBlob, 8, 0xFFFFFFF8u); // would wrap a 32-bit sum
    cases.push_back({"blob length that wraps", hugeBlob});
    for (const Case& c : cases) {
        Rig rig;
        rig.state->pushPresetBlob(reinterpret_cast<const uint8_t*>("keep"), 4);
        EXPECT_FALSE(rig.state->read(c.bytes.data(), static_cast<int64_t>(c.bytes.size()))) << c.label;
        EXPECT_EQ(rig.state->presetBlobSize(), 4) << c.label;
        EXPECT_EQ(rig.state->restoredBlobGeneration(), 0u) << c.label;
    }
    Rig rig;
    EXPECT_FALSE(rig.state->read(nullptr, 100));
}

TEST(ProcessorStateTest, EveryTruncationReadsOnlyWhatIsWhole) {
    Rig source;
    const std::vector<uint8_t> good = richState(source);
    const size_t blobEnd = sequencerBlockAt(good);
    const size_t sequencerEnd = good.size() - 8;
    for (const size_t length : cutLengths(12, good.size(), blobEnd + 4 + 36)) {
        Rig rig;
        rig.state->setEditorSize(5, 6);
        // An exact copy of the prefix, so reading past it would be caught by sanitizers.
        std::unique_ptr<uint8_t[]> copy(new uint8_t[length]);
        std::memcpy(copy.get(), good.data(), length);
        const bool accepted = rig.state->read(copy.get(), static_cast<int64_t>(length));
        // A cut inside the blob or inside an announced sequencer block refuses the state; a few
        // bytes where the block's length would stand, or a cut trailer, are left unread.
        EXPECT_EQ(accepted, (length >= blobEnd && length < blobEnd + 4) || length >= sequencerEnd) << length;
        // The sequencer block and editor size are taken only when whole.
        EXPECT_EQ(rig.sequencer->keptConfigBuffer().empty(), length < sequencerEnd) << length;
        EXPECT_EQ(rig.state->editorWidth(), 5.0) << length;
    }
}

TEST(ProcessorStateTest, ContainerEdgeCases) {
    {
        // No blob and nothing after it: accepted, blob emptied, nothing else touched.
        Rig rig;
        rig.state->pushPresetBlob(reinterpret_cast<const uint8_t*>("old"), 3);
        rig.state->setEditorSize(900, 700);
        std::vector<uint8_t> bytes;
        appendUint32Le(bytes, kProcessorStateMagic);
        appendUint32Le(bytes, 2);
        appendUint32Le(bytes, 0);
        ASSERT_TRUE(rig.state->read(bytes.data(), static_cast<int64_t>(bytes.size())));
        EXPECT_EQ(rig.state->presetBlobSize(), 0);
        EXPECT_EQ(rig.state->editorWidth(), 900.0);
        EXPECT_EQ(rig.state->restoredBlobGeneration(), 1u);
    }
    struct SizeCase {
        uint32_t width, height;
        double expectedWidth;
    };
    for (const SizeCase& c : {SizeCase{0, 600, 1.0}, SizeCase{640, 480, 640.0}, SizeCase{20000, 600, 1.0},
                              SizeCase{600, 16385, 1.0}, SizeCase{16384, 16384, 16384.0}}) {
        Rig rig;
        rig.state->setEditorSize(1, 1);
        std::vector<uint8_t> bytes;
        appendUint32Le(bytes, kProcessorStateMagic);
        appendUint32Le(bytes, 2);
        appendUint32Le(bytes, 0);
        appendUint32Le(bytes, 0); // empty sequencer block
        appendUint32Le(bytes, c.width);
        appendUint32Le(bytes, c.height);
        ASSERT_TRUE(rig.state->read(bytes.data(), static_cast<int64_t>(bytes.size())));
        EXPECT_EQ(rig.state->editorWidth(), c.expectedWidth) << c.width << "x" << c.height;
    }
    // A sequencer length past the end, a block that does not read, or a blob that is no preset
    // document: refused, and nothing of the state is taken.
    std::vector<uint8_t> badBlock = {0x31, 0x53, 0x45, 0x4B, 0, 0, 0, 0};  // version 0
    struct RefusedCase {
        const char* label;
        std::string blob;
        std::vector<uint8_t> sequencer;
        uint32_t sequencerLength;
    };
    for (const RefusedCase& c : {RefusedCase{"sequencer length past the end", kCombined, {}, 0xFFFFFFFFu},
                                 RefusedCase{"sequencer block that does not read", kCombined, badBlock, 8},
                                 RefusedCase{"blob that is not JSON", "not json", {}, 0},
                                 RefusedCase{"blob of JSON that is no preset", R"({"name": "x"})", {}, 0},
                                 RefusedCase{"blob nested without end", std::string(600, '['), {}, 0}}) {
        Rig rig;
        rig.state->setEditorSize(1, 1);
        rig.state->pushPresetBlob(reinterpret_cast<const uint8_t*>("keep"), 4);
        std::vector<uint8_t> bytes;
        appendUint32Le(bytes, kProcessorStateMagic);
        appendUint32Le(bytes, 2);
        appendUint32Le(bytes, static_cast<uint32_t>(c.blob.size()));
        bytes.insert(bytes.end(), c.blob.begin(), c.blob.end());
        appendUint32Le(bytes, c.sequencerLength);
        bytes.insert(bytes.end(), c.sequencer.begin(), c.sequencer.end());
        appendUint32Le(bytes, 640);
        appendUint32Le(bytes, 480);
        EXPECT_FALSE(rig.state->read(bytes.data(), static_cast<int64_t>(bytes.size()))) << c.label;
        EXPECT_EQ(rig.state->presetBlob(), bytesOf("keep")) << c.label;
        EXPECT_EQ(rig.state->editorWidth(), 1.0) << c.label;
        EXPECT_EQ(rig.sequencer->currentScene(), -1) << c.label;
        EXPECT_EQ(rig.state->restoredBlobGeneration(), 0u) << c.label;
    }
}

TEST(ProcessorStateTest, SequencerBlockRefusesWhatDoesNotFit) {
    Rig source;
    const std::vector<uint8_t> good = richState(source);
    const size_t at = sequencerBlockAt(good) + 4;
    const std::vector<uint8_t> block(good.begin() + static_cast<long>(at), good.end() - 8);
    ASSERT_EQ(block[0], 0x31);
    const size_t lengthOfDocument = 36 + 4 * kConfigBufferSize;
    struct Case {
        const char* label;
        size_t at;
        uint32_t value;
        bool accepted;
    };
    const Case cases[] = {
        {"version 0", 4, 0, false},
        {"version 7", 4, 7, true},
        {"wrong magic", 0, 0x4B455350, false},
        {"buffer count that wraps", 32, 0x40000001u, false},
        {"buffer count past the end", 32, 20000, false},
        {"document length past the end", lengthOfDocument, 0xFFFFFFFFu, false},
        {"whole buffer that is no configuration", 36, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = block;
        putLe(bytes, c.at, c.value);
        Sequencer sequencer;
        EXPECT_EQ(sequencer.readState(bytes.data(), static_cast<int64_t>(bytes.size())), c.accepted) << c.label;
        EXPECT_EQ(sequencer.keptConfigBuffer().empty(), !c.accepted) << c.label;
    }
    for (const size_t length : cutLengths(0, block.size(), 36)) {
        Sequencer sequencer;
        EXPECT_FALSE(sequencer.readState(block.data(), static_cast<int64_t>(length))) << length;
    }
}

TEST(ProcessorStateTest, SequencerBlockClampsOffsetsAndPushesOnlyWholeBuffers) {
    std::vector<uint8_t> block;
    appendUint32Le(block, 0x4B455331);
    appendUint32Le(block, 1);
    for (const int32_t offset : {250, -300, 0, 0, 0, 0}) appendUint32Le(block, static_cast<uint32_t>(offset));
    appendUint32Le(block, 100);
    for (int i = 0; i < 100; ++i) appendUint32Le(block, i == 0 ? kConfigBufferMagic : 0);
    appendUint32Le(block, 3);
    block.insert(block.end(), {'a', 'b', 'c'});
    auto sequencer = std::make_unique<Sequencer>();
    ASSERT_TRUE(sequencer->readState(block.data(), static_cast<int64_t>(block.size())));
    EXPECT_EQ(sequencer->trackMIDIOutOffsetMs(0), 200);
    EXPECT_EQ(sequencer->trackMIDIOutOffsetMs(1), -200);
    EXPECT_TRUE(sequencer->keptConfigBuffer().empty());
    EXPECT_EQ(sequencer->keptSceneLaunchDocument(), (std::vector<uint8_t>{'a', 'b', 'c'}));
}

TEST(ProcessorStateTest, BlobClassesAndTheirScenes) {
    const std::pair<std::string, int32_t> cases[] = {
        {kCombined, 0},
        {R"({"kep_sample": {}})", 0},
        {R"({"slots": []})", 1},
        {R"({"slots": [], "kep_steps": {}})", 0},
        {R"([1, 2])", 2},
        {"not json", 2},
        {"", 2},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(classifyPresetBlob(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int64_t>(text.size())),
                  expected)
            << text;

    Rig rig;
    const std::string plain = R"({"slots": []})";
    EXPECT_FALSE(rig.state->applyPresetBlob(reinterpret_cast<const uint8_t*>(plain.data()), static_cast<int64_t>(plain.size())));
    EXPECT_EQ(rig.sequencer->currentScene(), -1);
    const std::string broken = R"({"kep_steps": {"tracks": []}})";
    EXPECT_FALSE(rig.state->applyPresetBlob(reinterpret_cast<const uint8_t*>(broken.data()), static_cast<int64_t>(broken.size())));
    EXPECT_TRUE(rig.state->applyPresetBlob(reinterpret_cast<const uint8_t*>(kCombined.data()), static_cast<int64_t>(kCombined.size())));
    EXPECT_EQ(rig.sequencer->currentScene(), 3);
    const std::optional<std::string> steps =
        extractStepsDocument(reinterpret_cast<const uint8_t*>(kCombined.data()), static_cast<int64_t>(kCombined.size()));
    ASSERT_TRUE(steps.has_value());
    EXPECT_EQ(steps->find(' '), std::string::npos); // compact
}

namespace {
struct Provider {
    std::string bytes;
    int32_t sizeAnswer = 0;
    int32_t copyAnswer = -1;
};
int32_t providerSize(void* user) { return static_cast<Provider*>(user)->sizeAnswer; }
int32_t providerCopy(void* user, uint8_t* destination, int32_t capacity) {
    auto* provider = static_cast<Provider*>(user);
    const int32_t n = std::min<int32_t>(capacity, static_cast<int32_t>(provider->bytes.size()));
    std::memcpy(destination, provider->bytes.data(), static_cast<size_t>(n));
    return provider->copyAnswer >= 0 ? provider->copyAnswer : n;
}
} // namespace

TEST(ProcessorStateTest, BlobProviderIsAskedAtSaveTime) {
    Rig rig;
    Provider provider{"fresh", 5};
    rig.state->pushPresetBlob(reinterpret_cast<const uint8_t*>("pushed"), 6);
    rig.state->setBlobProvider(&provider, providerSize, providerCopy);
    std::vector<uint8_t> out;
    rig.state->write(out);
    EXPECT_EQ(rig.state->presetBlob(), bytesOf("fresh"));

    provider.sizeAnswer = 0; // keeps what is there
    rig.state->pushPresetBlob(reinterpret_cast<const uint8_t*>("pushed"), 6);
    rig.state->write(out);
    EXPECT_EQ(rig.state->presetBlob(), bytesOf("pushed"));

    provider.sizeAnswer = 5;
    provider.copyAnswer = 0; // empties it
    rig.state->write(out);
    EXPECT_EQ(rig.state->presetBlobSize(), 0);

    rig.state->setBlobProvider(nullptr, providerSize, providerCopy); // unset
    rig.state->pushPresetBlob(reinterpret_cast<const uint8_t*>("pushed"), 6);
    rig.state->write(out);
    EXPECT_EQ(rig.state->presetBlob(), bytesOf("pushed"));

    uint8_t small[3];
    EXPECT_EQ(rig.state->copyPresetBlob(small, 3), 3);
    EXPECT_EQ(small[2], 's');
    EXPECT_EQ(rig.state->copyPresetBlob(nullptr, 3), 0);
    rig.state->pushPresetBlob(reinterpret_cast<const uint8_t*>("x"), 0);
    EXPECT_EQ(rig.state->presetBlobSize(), 0);
}

// A blob the editor could not load keeps the whole state as the host gave it: saves write its
// header, blob and sequencer block unchanged whatever the sequencer plays since, pushes and the
// provider cannot replace it, and only the user's replacement or another restore ends that. A report
// on an older restore keeps nothing.
TEST(ProcessorStateTest, AStateWhoseBlobTheEditorCouldNotLoadIsKeptWholeUntilReplacedOrRestoredOver) {
    Rig rig;
    std::vector<uint8_t> state = richState(rig);
    putLe(state, 4, 7);  // another header version, kept as it came
    ASSERT_TRUE(rig.state->read(state.data(), static_cast<int64_t>(state.size())));
    const uint64_t generation = rig.state->restoredBlobGeneration();
    Provider provider{"editor", 6};
    rig.state->setBlobProvider(&provider, providerSize, providerCopy);
    std::vector<uint8_t> out;

    rig.state->editorReadPresetBlob(generation - 1, false);
    EXPECT_EQ(rig.state->keptState().number, 0u) << "stale";
    rig.state->editorReadPresetBlob(generation, false);
    const ProcessorState::KeptState kept = rig.state->keptState();
    EXPECT_NE(kept.number, 0u);
    EXPECT_FALSE(kept.refused);
    rig.state->editorReadPresetBlob(generation, false);
    EXPECT_EQ(rig.state->keptState().number, kept.number) << "kept once";
    // The editor's edits reach the sequencer; the save is still the project as it came.
    SequencerConfig edited = starterSequencerConfig();
    edited.swingPercent = 70;
    const SequencerConfigBuffer buffer = encodeConfigBuffer(edited);
    rig.sequencer->pushConfigBuffer(buffer.data(), static_cast<int64_t>(buffer.size()));
    rig.state->setEditorSize(640, 480);
    rig.state->pushPresetBlob(reinterpret_cast<const uint8_t*>("pushed"), 6);
    rig.state->write(out);
    EXPECT_EQ(out, state);

    EXPECT_FALSE(rig.state->replaceKeptState(kept.number + 1)) << "another keeping";
    EXPECT_TRUE(rig.state->replaceKeptState(kept.number));  // the user chose "Replace"
    EXPECT_EQ(rig.state->keptState().number, 0u);
    rig.state->write(out);
    EXPECT_EQ(rig.state->presetBlob(), bytesOf("editor"));
    EXPECT_EQ(test::le32(out, 4), 2u);
    EXPECT_NE(out, state) << "the sequencer block is the one playing";

    rig.state->setBlobProvider(nullptr, nullptr, nullptr);
    ASSERT_TRUE(rig.state->read(state.data(), static_cast<int64_t>(state.size())));
    rig.state->editorReadPresetBlob(rig.state->restoredBlobGeneration(), false);
    ASSERT_NE(rig.state->keptState().number, 0u);
    ASSERT_TRUE(rig.state->read(state.data(), static_cast<int64_t>(state.size())));  // restored over
    EXPECT_EQ(rig.state->keptState().number, 0u);
    rig.state->editorReadPresetBlob(rig.state->restoredBlobGeneration(), true);
    rig.state->pushPresetBlob(reinterpret_cast<const uint8_t*>("pushed"), 6);
    EXPECT_EQ(rig.state->presetBlob(), bytesOf("pushed"));
}

// After a restore, an editor that has not read the restored blob holds a document from before it:
// saves do not ask it and its pushes are ignored, until it reports the restore read. A state the
// processor refused is kept under its own number and text, even when the editor also could not load
// the blob it holds.
TEST(ProcessorStateTest, AnEditorThatHasNotReadTheLatestRestoreCannotReplaceIt) {
    Rig rig;
    const std::vector<uint8_t> state = richState(rig);
    Provider provider{"before", 6};
    rig.state->setBlobProvider(&provider, providerSize, providerCopy);
    ASSERT_TRUE(rig.state->read(state.data(), static_cast<int64_t>(state.size())));
    std::vector<uint8_t> out;
    rig.state->write(out);
    EXPECT_EQ(rig.state->presetBlob(), bytesOf(kCombined)) << "saved at once after the restore";
    rig.state->pushPresetBlob(reinterpret_cast<const uint8_t*>("closing"), 7);
    EXPECT_EQ(rig.state->presetBlob(), bytesOf(kCombined)) << "pushed on close before the next tick";

    rig.state->editorReadPresetBlob(rig.state->restoredBlobGeneration(), true);
    rig.state->write(out);
    EXPECT_EQ(rig.state->presetBlob(), bytesOf("before"));

    rig.state->keepRefusedState(bytesOf("not ours"));
    rig.state->editorReadPresetBlob(rig.state->restoredBlobGeneration(), false);
    const ProcessorState::KeptState kept = rig.state->keptState();
    EXPECT_TRUE(kept.refused);
    rig.state->write(out);
    EXPECT_EQ(out, bytesOf("not ours"));
    ASSERT_TRUE(rig.state->replaceKeptState(kept.number));
    rig.state->write(out);
    EXPECT_EQ(rig.state->presetBlob(), bytesOf("before")) << "both keepings end with the one choice";
}

namespace {

// What a save holds when the editor's document is the project: the header this version writes,
// the blob, the sequencer block the engine plays now and the editor size.
std::vector<uint8_t> editorsSave(Rig& rig, const std::string& blob) {
    std::vector<uint8_t> out = {0x50, 0x53, 0x45, 0x4B};
    appendUint32Le(out, 2);
    appendUint32Le(out, static_cast<uint32_t>(blob.size()));
    out.insert(out.end(), blob.begin(), blob.end());
    std::vector<uint8_t> block;
    rig.sequencer->writeState(block);
    appendUint32Le(out, static_cast<uint32_t>(block.size()));
    out.insert(out.end(), block.begin(), block.end());
    appendUint32Le(out, static_cast<uint32_t>(std::lround(rig.state->editorWidth())));
    appendUint32Le(out, static_cast<uint32_t>(std::lround(rig.state->editorHeight())));
    return out;
}

} // namespace

// Whatever an editor reports, a save is the state as the host gave it or the editor's document with
// the sequencer block the engine plays, never the one's blob with the other's rest: a "could not
// load" report keeps only the latest restore's state, and only when it is the first report on it.
TEST(ProcessorStateTest, EveryReportSequenceSavesTheHostsStateOrTheEditorsDocumentWhole) {
    enum Step { restore, loaded, notLoaded, staleNotLoaded, push, replace };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool keepsHostsState;
    };
    const Case cases[] = {
        {"a report with nothing restored", {push, notLoaded}, false},
        {"could not load a restore", {restore, notLoaded, push}, true},
        {"a second report, loaded", {restore, notLoaded, loaded, push}, true},
        {"a report after a loaded read and a push", {restore, loaded, push, notLoaded}, false},
        {"a report on an older restore", {restore, restore, staleNotLoaded, loaded, push}, false},
        {"replaced", {restore, notLoaded, replace, push}, false},
        {"replaced, then reported again", {restore, notLoaded, replace, push, notLoaded}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        std::vector<uint8_t> given = richState(rig);
        putLe(given, 4, 7);  // a header version this one does not write
        // The engine plays another pattern than the state's from here on.
        SequencerConfig edited = starterSequencerConfig();
        edited.swingPercent = 70;
        const SequencerConfigBuffer buffer = encodeConfigBuffer(edited);
        const std::string document = "editor's document";
        for (const Step step : c.steps) {
            const uint64_t generation = rig.state->restoredBlobGeneration();
            switch (step) {
            case restore:
                ASSERT_TRUE(rig.state->read(given.data(), static_cast<int64_t>(given.size())));
                rig.sequencer->pushConfigBuffer(buffer.data(), static_cast<int64_t>(buffer.size()));
                break;
            case loaded: rig.state->editorReadPresetBlob(generation, true); break;
            case notLoaded: rig.state->editorReadPresetBlob(generation, false); break;
            case staleNotLoaded: rig.state->editorReadPresetBlob(generation - 1, false); break;
            case push:
                rig.state->pushPresetBlob(reinterpret_cast<const uint8_t*>(document.data()),
                                          static_cast<int32_t>(document.size()));
                break;
            case replace: rig.state->replaceKeptState(rig.state->keptState().number); break;
            }
        }
        std::vector<uint8_t> saved;
        rig.state->write(saved);
        if (c.keepsHostsState) {
            EXPECT_EQ(saved, given);
            EXPECT_NE(rig.state->keptState().number, 0u);
        } else {
            EXPECT_EQ(saved, editorsSave(rig, document));
            EXPECT_EQ(rig.state->keptState().number, 0u);
        }
    }
}
