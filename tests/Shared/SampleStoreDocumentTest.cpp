// The host document link: loading both document forms, the common reset, encoding, the host
// state snapshot, engine feedback, finished recordings and the input mode.

#include <atomic>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/Json.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "SampleStoreFixture.h"

namespace kep {
namespace {

using testing::SampleStoreTestBase;

// Copies bytes one for one into a string so encoded documents can be compared as text.
std::string text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Builds a preset whose name, master level, input settings, theme and slot 3 filter all differ
// from the defaults, so a test can tell whether a load took the document's values or kept the
// store's; inputMode 2 leaves the input on unless a caller passes 0.
SamplePreset namedPreset(const std::string& name, int64_t inputMode = 2) {
    SamplePreset p = makeDefaultSamplePreset();
    p.presetName = name;
    p.masterOutputDb = -7;
    p.recInputMode = inputMode;
    p.recInputGain = 55;
    p.recMonitorLevel = 44;
    p.themeId = "night";
    p.slots[3].filterLpf = 33;
    return p;
}

// Writes compact JSON with sorted keys, the text form the combined-document checks expect.
std::string combined(const nlohmann::json& members) {
    return platform::json::write(members, platform::json::WriteStyle::compactSorted());
}

nlohmann::json samplerHalf(const SamplePreset& p) { return samplePresetToJson(p); }

// A minimal sequencer half; the tests only compare it back and never interpret it.
const nlohmann::json kSteps = {{"version", "v14"}, {"tracks", nlohmann::json::array()}};

// Installs the hosted and drums fakes, then replaces the step-loading hook so a test can see the
// exact bytes handed over for the sequencer half.
class SampleStoreDocumentTest : public SampleStoreTestBase {
protected:
    std::vector<std::string> loadedSteps;

    void SetUp() override {
        installHostedFakes();
        installDrumsFakes();
        // Keeps both the text and a call entry, so tests can check the content and its order
        // against other fake calls such as "adopt".
        store.drumsLoadStepsHalf = [this](const std::vector<uint8_t>& bytes) {
            loadedSteps.push_back(text(bytes));
            calls.push_back("drumsLoadStepsHalf");
        };
    }
};

// ---------------------------------------------------------------- loading

TEST_F(SampleStoreDocumentTest, PlainPresetLoadsWithoutTouchingTheSequencer) {
    const SamplePreset p = namedPreset("Plain");
    // Loaded with both flags true, the same form PresetDialogLoadKeepsDialogsAndInput uses; a
    // plain preset must neither switch nor reload the sequencer.
    const auto outcome = store.loadDocument(encodeSamplePreset(p), true, true);
    EXPECT_EQ(outcome, PresetLoadOutcome::success());
    EXPECT_EQ(store.preset().presetName, "Plain");
    EXPECT_EQ(slot(3).filterLpf, 33);
    EXPECT_EQ(countCalls("drumsSetSequencerEnabled(1)") + countCalls("drumsSetSequencerEnabled(0)"), 0u);
    EXPECT_EQ(countCalls("drumsLoadStepsHalf"), 0u);
    // The loaded preset reaches the adopt fake exactly once and equals what the store then holds.
    EXPECT_EQ(countCalls("adopt"), 1u);
    EXPECT_EQ(adopted.back(), store.preset());
}

TEST_F(SampleStoreDocumentTest, CombinedDocumentSwitchesTheSequencerByItsFlag) {
    struct Case {
        std::optional<bool> flag;
        std::string expected;
    };
    // A missing use_sequencer member counts the same as true and enables the sequencer.
    for (const Case& c : {Case{std::nullopt, "drumsSetSequencerEnabled(1)"}, Case{true, "drumsSetSequencerEnabled(1)"},
                          Case{false, "drumsSetSequencerEnabled(0)"}}) {
        nlohmann::json document = {{"kep_sample", samplerHalf(namedPreset("Both"))}, {"kep_steps", kSteps}};
        // The member is written only when the case has a flag; otherwise the document leaves it
        // out.
        if (c.flag) document["use_sequencer"] = *c.flag;
        // Calls and steps are cleared each round so the counts cover this load only.
        calls.clear();
        loadedSteps.clear();
        ASSERT_EQ(store.loadDocument(combined(document), false, false), PresetLoadOutcome::success());
        EXPECT_EQ(countCalls(c.expected), 1u);
        ASSERT_EQ(loadedSteps.size(), 1u);
        // Compared as parsed JSON so key order and spacing in the passed bytes do not matter.
        EXPECT_EQ(nlohmann::json::parse(loadedSteps[0]), kSteps);
        // The sampler half is applied before the sequencer half.
        const auto adoptAt = std::find(calls.begin(), calls.end(), "adopt");
        const auto stepsAt = std::find(calls.begin(), calls.end(), "drumsLoadStepsHalf");
        // loadedSteps was checked to hold one entry, so stepsAt is a real position, while a
        // missing adopt would leave adoptAt at end and fail this check.
        EXPECT_LT(adoptAt, stepsAt);
    }
}

TEST_F(SampleStoreDocumentTest, SequencerOnlyDocumentKeepsTheSamplerAndItsHistory) {
    // With pause called first, the edit below leaves the single undo step the load must keep.
    pause();
    store.setMasterOutputDb(-20);
    const SamplePreset before = store.preset();
    calls.clear();
    // A document with only kep_steps leaves the sampler alone: no adopt and no history reset.
    const auto outcome = store.loadDocument(combined({{"kep_steps", kSteps}, {"use_sequencer", false}}), false, false);
    EXPECT_EQ(outcome, PresetLoadOutcome::success());
    EXPECT_EQ(store.preset(), before);
    EXPECT_EQ(store.undoStack().size(), 1u);
    // The steps are loaded before the enable flag is sent.
    EXPECT_EQ(calls, (std::vector<std::string>{"drumsLoadStepsHalf", "drumsSetSequencerEnabled(0)"}));
}

// Every refused document must leave preset, selection, dialog and history as they were and make no
// fake calls, so both halves are checked before anything is applied.
TEST_F(SampleStoreDocumentTest, RefusedDocumentsChangeNothing) {
    SamplePreset newer = namedPreset("Newer");
    nlohmann::json newerJson = samplerHalf(newer);
    newerJson["version"] = "v9";
    // The fake refuses any steps half whose text holds the quoted "v99" and accepts all others.
    store.drumsValidateStepsHalf = [](const std::vector<uint8_t>& bytes) {
        return text(bytes).find("\"v99\"") != std::string::npos ? PresetLoadOutcome::unsupportedVersion("v99")
                                                                : PresetLoadOutcome::success();
    };
    const nlohmann::json stepsV99 = {{"version", "v99"}};

    struct Case {
        std::string name;
        std::string document;
        PresetLoadOutcome expected;
    };
    // Covers text that is not JSON, JSON of the wrong shape, combined documents with a refused
    // format_version, a sampler half that is not an object, and halves whose own version is
    // refused; the expected outcome names the refused version, e.g. "format 2" or "v9".
    const std::vector<Case> cases{
        {"not JSON", "this is not JSON", PresetLoadOutcome::corruptData()},
        {"an array", "[]", PresetLoadOutcome::corruptData()},
        {"an object of neither kind", R"({"name":"x","tracks":[]})", PresetLoadOutcome::corruptData()},
        {"combined format 2", combined({{"kep_sample", samplerHalf(namedPreset("F2"))}, {"format_version", 2}}),
         PresetLoadOutcome::unsupportedVersion("format 2")},
        {"combined format 17", combined({{"kep_steps", kSteps}, {"format_version", 17}}),
         PresetLoadOutcome::unsupportedVersion("format 17")},
        {"sampler half not a preset", combined({{"kep_sample", 5}, {"kep_steps", kSteps}}),
         PresetLoadOutcome::corruptData()},
        {"plain preset of another version", combined(newerJson), PresetLoadOutcome::unsupportedVersion("v9")},
        {"combined with a newer sampler half", combined({{"kep_sample", newerJson}}),
         PresetLoadOutcome::unsupportedVersion("v9")},
        {"refused sequencer half", combined({{"kep_sample", samplerHalf(namedPreset("S"))}, {"kep_steps", stepsV99}}),
         PresetLoadOutcome::unsupportedVersion("v99")},
    };

    // Slot 4 selected, one undo step and an open alert are the state every case must leave
    // untouched.
    store.selectSlot(4);
    pause();
    store.setMasterOutputDb(-9);
    store.dialog.set(DialogRequest::alert("Keep", "me open"));
    // The id lets the checks below prove it is the same dialog, not a new one with the same text.
    const std::string dialogID = store.dialog()->id;
    const SamplePreset before = store.preset();
    for (const Case& c : cases) {
        calls.clear();
        adopted.clear();
        EXPECT_EQ(store.loadDocument(c.document, false, false), c.expected) << c.name;
        EXPECT_EQ(store.preset(), before) << c.name;
        EXPECT_EQ(store.selectedSlotIndex(), 4) << c.name;
        ASSERT_TRUE(store.dialog()) << c.name;
        EXPECT_EQ(store.dialog()->id, dialogID) << c.name;
        EXPECT_EQ(store.undoStack().size(), 1u) << c.name;
        EXPECT_TRUE(calls.empty()) << c.name;
    }
}

// With both flags true the load keeps open dialogs and the store's own input mode, gain and theme,
// and takes everything else, such as the name, from the document.
TEST_F(SampleStoreDocumentTest, PresetDialogLoadKeepsDialogsAndInput) {
    SamplePreset current = store.preset();
    current.recInputMode = 1;
    current.recInputGain = 10;
    current.themeId = "day";
    store.preset.set(current);
    store.isPresetDialogPresented.set(true);
    store.dialog.set(DialogRequest::alert("Still", "here"));

    ASSERT_EQ(store.loadDocument(encodeSamplePreset(namedPreset("Lib")), true, true), PresetLoadOutcome::success());
    EXPECT_TRUE(store.isPresetDialogPresented());
    EXPECT_TRUE(store.dialog());
    EXPECT_EQ(store.preset().recInputMode, 1);
    EXPECT_EQ(store.preset().recInputGain, 10);
    EXPECT_EQ(store.preset().themeId, "day");
    EXPECT_EQ(store.preset().presetName, "Lib");
}

// With both flags false every dialog flag and the alert are closed, input settings come from the
// document, and the host is asked once to apply the document's theme.
TEST_F(SampleStoreDocumentTest, HostRestoreClosesDialogsAndTakesTheDocumentsInputAndTheme) {
    std::vector<std::optional<std::string>> appliedThemes;
    store.hostedApplyPresetTheme = [&](const std::optional<std::string>& id) { appliedThemes.push_back(id); };
    store.isPresetDialogPresented.set(true);
    store.isLoadDialogPresented.set(true);
    store.isAboutPresented.set(true);
    store.dialog.set(DialogRequest::alert("Gone", "soon"));

    ASSERT_EQ(store.loadDocument(encodeSamplePreset(namedPreset("Host")), false, false), PresetLoadOutcome::success());
    EXPECT_FALSE(store.isPresetDialogPresented());
    EXPECT_FALSE(store.isLoadDialogPresented());
    EXPECT_FALSE(store.isAboutPresented());
    EXPECT_FALSE(store.dialog());
    EXPECT_EQ(store.preset().recInputMode, 2);
    EXPECT_EQ(store.preset().recInputGain, 55);
    EXPECT_EQ(appliedThemes, (std::vector<std::optional<std::string>>{"night"}));
    EXPECT_EQ(store.preset().themeId, "night");  // no theme library to ask: the document's id stays
}

TEST_F(SampleStoreDocumentTest, AfterALoadTheHistoryIsFreshAndTheSelectionValid) {
    pause();
    store.setMasterOutputDb(-4);
    // Undoing the edit moves it to the redo stack, which the load must then empty.
    store.undo();
    store.currentPresetName.set("Old");
    store.currentPresetFolderName.set("Folder");
    // Index 7 lies past the six slots; after the load the selection is back at 0.
    store.selectedSlotIndex.set(7);
    calls.clear();
    ASSERT_EQ(store.loadDocument(encodeSamplePreset(namedPreset("Fresh")), true, true), PresetLoadOutcome::success());
    EXPECT_EQ(store.currentPresetName(), "");
    EXPECT_FALSE(store.currentPresetFolderName());
    EXPECT_TRUE(store.undoStack().empty());
    EXPECT_TRUE(store.redoStack().empty());
    EXPECT_EQ(store.lastEditDate(), SampleStore::kDistantPast);
    EXPECT_EQ(store.selectedSlotIndex(), 0);
    // A whole-document load tells the drums side the document was replaced, not merely that
    // history was cleared.
    EXPECT_EQ(countCalls("drumsDidReplaceDocument"), 1u);
    EXPECT_EQ(countCalls("drumsDidClearHistory"), 0u);
}

// Puts the store into many passing states (preview, capture, mute paint, MIDI and modulation
// activity, meter, bypass, copy source, waveform audition, dropdown) so the adopt can be shown to
// end each one.
TEST_F(SampleStoreDocumentTest, AdoptLoadedPresetResetsThePlayingStateInOrder) {
    putSample(1, testing::rampFrames(10), 8000);
    SamplePreset p = store.preset();
    p.recInputMode = 1;
    store.preset.set(p);
    store.beginSlotPreview(1);
    store.beginSlotCapture(2);
    store.beginMutePaint(3);
    // Mask 0b101 lights slots 0 and 2.
    store.updateSlotMIDIActivity(0b101);
    store.updateSlotControlModulation(std::vector<int>(66, 9));
    store.updateRecInputMeter(-20.0f);
    store.toggleBypassIndividualOutputs();
    store.copySourceSlotIndex.set(1);
    store.isWaveformDialogPresented.set(true);
    store.waveformAuditionPlaying.set(true);
    store.waveformAuditionStartedAt.set(1.0);
    store.dropdown.set(DropdownRequest{});
    // The theme the host reports as active replaces the adopted preset's own theme id.
    store.hostedActiveThemeLibraryID = [] { return std::optional<std::string>("01.Default"); };
    calls.clear();
    adopted.clear();

    // Input mode 0 is passed, so the input config below reads mode 0 with the preset's gain 55 and
    // monitor 44; the final true is the form that sends the replace notice, unlike the false in
    // the next test.
    store.adoptLoadedPreset(namedPreset("Adopted", 0), false, false, true);

    // The order is fixed: slot 1's preview ends with its note 60 and slot 2's capture ends before
    // pitch bend, bypass and auditions are reset, and the input config and replace notice come
    // last.
    EXPECT_EQ(calls, (std::vector<std::string>{"endPreview(1,60)", "endCapture(2)", "resetPitchBend", "bypass(0)",
                                               "endAudition", "endWaveformAudition", "inputConfig(0,55,44)",
                                               "drumsDidReplaceDocument"}));
    EXPECT_TRUE(adopted.empty());  // the caller passes the preset on
    EXPECT_FALSE(store.copySourceSlotIndex());
    EXPECT_TRUE(store.activeSlotPreviewNotes.empty());
    EXPECT_TRUE(store.activeSlotCaptureIndexes.empty());
    EXPECT_FALSE(store.slotRecordActivity()[2]);
    EXPECT_FALSE(store.slotMutePaintTarget);
    EXPECT_TRUE(store.slotMutePaintTouched.empty());
    EXPECT_EQ(store.slotMIDIActivity(), (std::array<bool, 6>{}));
    EXPECT_EQ(store.slotControlModulation(), SampleStore::ModulationRows{});
    // The meter falls back to -96 dB, the same floor the input-off cases store.
    EXPECT_EQ(store.recInputMeterDb(), -96.0f);
    EXPECT_FALSE(store.bypassIndividualOutputs());
    EXPECT_FALSE(store.isWaveformDialogPresented());
    EXPECT_FALSE(store.waveformAuditionPlaying());
    EXPECT_FALSE(store.waveformAuditionStartedAt());
    EXPECT_FALSE(store.dropdown());
    EXPECT_EQ(store.preset().presetName, "Adopted");
    EXPECT_EQ(store.preset().themeId, "01.Default");  // the theme on screen
}

// With the last argument false the undo step stays and the drums side gets no replace notice.
TEST_F(SampleStoreDocumentTest, AdoptWithoutHistoryResetKeepsTheStepsAndTheJointStoreQuiet) {
    pause();
    store.setMasterOutputDb(-4);
    calls.clear();
    // No active library theme, so themeId ends up absent even though namedPreset sets "night".
    store.hostedActiveThemeLibraryID = [] { return std::optional<std::string>(); };
    store.adoptLoadedPreset(namedPreset("Kept"), true, true, false);
    EXPECT_EQ(store.undoStack().size(), 1u);
    EXPECT_EQ(countCalls("drumsDidReplaceDocument"), 0u);
    EXPECT_FALSE(store.preset().themeId);  // no library theme matches what is on screen
}

// ---------------------------------------------------------------- encoding

TEST_F(SampleStoreDocumentTest, EncodedSamplerDocumentIsThePresetJson) {
    putSample(2, testing::rampFrames(40), 16000);
    // The encoded theme comes from the active library theme rather than the stored preset.
    store.hostedActiveThemeLibraryID = [] { return std::optional<std::string>("02.Night"); };
    const SamplePreset before = store.preset();
    const auto bytes = store.encodeDocument();
    ASSERT_TRUE(bytes);
    SamplePreset expected = store.preset();
    expected.themeId = "02.Night";
    // The bytes equal the plain preset encoding with that theme, parse back to it, and leave the
    // stored preset unchanged.
    EXPECT_EQ(text(*bytes), encodeSamplePreset(expected));
    EXPECT_EQ(parseSamplePreset(text(*bytes)), expected);
    EXPECT_EQ(store.preset(), before);
    // Encoding again reuses the samples' text and gives the same bytes.
    EXPECT_EQ(store.encodeDocument(), bytes);
}

// Once a steps half is supplied the output becomes a combined document holding format_version 1,
// the sequencer flag and both halves as members.
TEST_F(SampleStoreDocumentTest, EncodedCombinedDocumentCarriesBothHalves) {
    putSample(0, testing::rampFrames(12), 32000);
    store.drumsEncodeStepsHalf = [] {
        const std::string steps = R"({"tracks":[],"version":"v14"})";
        return std::optional<std::vector<uint8_t>>(std::vector<uint8_t>(steps.begin(), steps.end()));
    };
    store.setDrumsSequencerEnabled(false);
    const auto bytes = store.encodeDocument();
    ASSERT_TRUE(bytes);
    const auto document = nlohmann::json::parse(text(*bytes));
    EXPECT_EQ(classifyPresetDocument(text(*bytes)), PresetDocumentKind::combined);
    EXPECT_EQ(document["format_version"], 1);
    EXPECT_EQ(document["use_sequencer"], false);
    EXPECT_EQ(document["kep_steps"], kSteps);
    EXPECT_EQ(parseSamplePreset(document["kep_sample"].dump()), store.preset());

    // And the document loads back as it was.
    SampleStore other(loop, &defaults);
    EXPECT_EQ(other.loadDocument(*bytes, false, false), PresetLoadOutcome::success());
    EXPECT_EQ(other.preset(), store.preset());
}

// ---------------------------------------------------------------- host state snapshot

TEST_F(SampleStoreDocumentTest, SnapshotFollowsEditsOnceTheLoopTurns) {
    // A new store already holds a snapshot equal to its encoding.
    ASSERT_TRUE(store.hostStateSnapshot());
    EXPECT_EQ(store.hostStateSnapshot()->bytes(), *store.encodeDocument());

    // An edit only schedules the refresh; it runs when the loop turns.
    store.setSelectedSlotKey(72);
    EXPECT_NE(store.hostStateSnapshot()->bytes(), *store.encodeDocument());  // not yet renewed
    loop.runPending();
    EXPECT_EQ(store.hostStateSnapshot()->bytes(), *store.encodeDocument());

    // A change outside the preset is announced by its owner.
    std::string steps = R"({"version":"v1"})";
    store.drumsEncodeStepsHalf = [&] { return std::optional<std::vector<uint8_t>>({steps.begin(), steps.end()}); };
    // documentDidChange asks for a new snapshot when data outside the preset changes; each call
    // still needs the loop to turn before the snapshot shows it.
    store.documentDidChange();
    loop.runPending();
    EXPECT_EQ(nlohmann::json::parse(text(store.hostStateSnapshot()->bytes()))["kep_steps"]["version"], "v1");
    steps = R"({"version":"v2"})";
    store.documentDidChange();
    loop.runPending();
    EXPECT_EQ(nlohmann::json::parse(text(store.hostStateSnapshot()->bytes()))["kep_steps"]["version"], "v2");
}

// Unlike an edit, a whole-document load renews the snapshot without the loop turning.
TEST_F(SampleStoreDocumentTest, SnapshotIsRenewedAtOnceAfterAWholeDocumentLoad) {
    ASSERT_EQ(store.loadDocument(encodeSamplePreset(namedPreset("Now")), false, false), PresetLoadOutcome::success());
    EXPECT_EQ(parseSamplePreset(text(store.hostStateSnapshot()->bytes())).presetName, "Now");
}

// A second thread reads snapshots while this thread edits and turns the loop 200 times; every read
// must be present and parse as JSON.
TEST_F(SampleStoreDocumentTest, SnapshotIsReadSafelyFromAnotherThread) {
    putSample(0, testing::rampFrames(2000), 32000);
    loop.runPending();
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::atomic<int> broken{0};
    std::thread host([&] {
        while (!stop) {
            const auto snapshot = store.hostStateSnapshot();
            if (!snapshot || !platform::json::parse(text(snapshot->bytes()))) ++broken;
            ++reads;
        }
    });
    for (int i = 0; i < 200; ++i) {
        store.setSelectedSlotKey(i % 128);
        loop.runPending();
    }
    while (reads < 10) std::this_thread::yield();
    stop = true;
    host.join();
    EXPECT_EQ(broken, 0);
    // The last edit set key 199 % 128 = 71.
    EXPECT_EQ(parseSamplePreset(text(store.hostStateSnapshot()->bytes())).slots[0].key, 199 % 128);
}

// The edit posts a refresh to the loop; with the store destroyed first, running it must do
// nothing, and SUCCEED records that the test got through.
TEST_F(SampleStoreDocumentTest, PostedRefreshOfAGoneStoreDoesNothing) {
    auto other = std::make_unique<SampleStore>(loop, &defaults);
    other->setSelectedSlotKey(70);
    other.reset();
    loop.runPending();
    SUCCEED();
}

// The pieces join in order and empty or null pieces add nothing, so the size is 6 + 0 + 3 + 2 =
// 11.
TEST(DocumentSnapshotTest, CopiesAcrossItsPieces) {
    const DocumentSnapshot snapshot(
        {std::make_shared<const std::string>("{\"a\":\""), std::make_shared<const std::string>(""), nullptr,
         std::make_shared<const std::string>("xyz"), std::make_shared<const std::string>("\"}")});
    EXPECT_EQ(snapshot.size(), 11u);
    EXPECT_EQ(text(snapshot.bytes()), R"({"a":"xyz"})");
    std::vector<uint8_t> small(8, '#');
    // copyTo writes at most the buffer's length and returns the count written, here 8 of the 11
    // bytes.
    EXPECT_EQ(snapshot.copyTo(small), 8u);
    EXPECT_EQ(text(small), R"({"a":"xy)");
    std::vector<uint8_t> large(20, '#');
    EXPECT_EQ(snapshot.copyTo(large), 11u);
    // Bytes past the eleventh stay as they were.
    EXPECT_EQ(text(large).substr(11), std::string(9, '#'));
    // An empty buffer takes nothing, and a default snapshot is empty.
    EXPECT_EQ(snapshot.copyTo({}), 0u);
    EXPECT_TRUE(DocumentSnapshot().empty());
}

// Two snapshots around one key edit are distinct objects, and the second still matches a full
// encoding byte for byte.
TEST_F(SampleStoreDocumentTest, SnapshotsShareTheSamplesText) {
    putSample(0, testing::rampFrames(3000), 32000);
    putSample(1, testing::rampFrames(3000, 3), 32000);
    loop.runPending();
    const auto first = store.hostStateSnapshot();
    store.setSelectedSlotKey(61);
    loop.runPending();
    const auto second = store.hostStateSnapshot();
    ASSERT_NE(first, second);
    EXPECT_EQ(second->bytes(), *store.encodeDocument());
    EXPECT_EQ(text(second->bytes()), encodeSamplePreset(store.preset()));
}

// A store built with HostSnapshots::none never builds a snapshot, yet once it holds the same
// document and edits, its encoding must match a snapshotting store's on the first and the second
// encoding.
TEST_F(SampleStoreDocumentTest, AStoreNoHostSavesFromEncodesTheSameDocumentWithoutSnapshots) {
    // The samples' text is then made by the first encoding, not by a snapshot before it.
    SampleStore unsaved(loop, &defaults, SampleStore::HostSnapshots::none);
    putSample(0, testing::rampFrames(3000), 32000);
    putSample(1, testing::rampFrames(3000, 3), 32000);
    store.setSelectedSlotKey(61);
    const std::string steps = R"({"tracks":[],"version":"v14"})";
    for (SampleStore* each : {&store, &unsaved}) {
        each->drumsEncodeStepsHalf = [&] { return std::optional<std::vector<uint8_t>>({steps.begin(), steps.end()}); };
    }
    loop.runPending();
    ASSERT_TRUE(store.hostStateSnapshot());
    const std::vector<uint8_t> saved = store.hostStateSnapshot()->bytes();
    // The unsaved store gets the document by loading the other store's snapshot bytes, then both
    // make the same key edit.
    ASSERT_EQ(unsaved.loadDocument(saved, false, false), PresetLoadOutcome::success());
    unsaved.setSelectedSlotKey(40);
    loop.runPending();
    // Even after the loop turns, a store built this way has no snapshot.
    EXPECT_FALSE(unsaved.hostStateSnapshot());
    store.setSelectedSlotKey(40);
    for (int encoding = 0; encoding < 2; ++encoding) EXPECT_EQ(unsaved.encodeDocument(), store.encodeDocument());
}

// ---------------------------------------------------------------- engine feedback

TEST_F(SampleStoreDocumentTest, MIDIActivityFollowsTheMaskBits) {
    int notified = 0;
    // The subscription is kept in s for the test's length; observers hear only real changes.
    auto s = store.slotMIDIActivity.observe([&](const auto&) { ++notified; });
    store.updateSlotMIDIActivity(0b100101);
    EXPECT_EQ(store.slotMIDIActivity(), (std::array<bool, 6>{true, false, true, false, false, true}));
    // Bit 6 is beyond the six slots, so the array is unchanged and no second notice is sent.
    store.updateSlotMIDIActivity(0b100101 | 0b1000000);  // bits past slot 6 mean nothing
    EXPECT_EQ(notified, 1);
    store.clearSlotMIDIActivity();
    EXPECT_EQ(store.slotMIDIActivity(), (std::array<bool, 6>{}));
}

// The feed must have 66 values, six slots of eleven, read as index 11 * slot + column; a shorter
// feed is ignored, and values are clamped to the range -100 to 100.
TEST_F(SampleStoreDocumentTest, ModulationNeedsSixtySixValuesAndIsClamped) {
    store.updateSlotControlModulation(std::vector<int>(65, 50));
    EXPECT_EQ(store.slotControlModulation(), SampleStore::ModulationRows{});
    std::vector<int> values(66, 0);
    // Index 26 is slot 2, column 4.
    values[11 * 2 + 4] = 250;
    values[11 * 5 + 10] = -250;
    values[0] = 37;
    store.updateSlotControlModulation(values);
    EXPECT_EQ(store.slotControlModulation()[2][4], 100);
    EXPECT_EQ(store.slotControlModulation()[5][10], -100);
    EXPECT_EQ(store.slotControlModulation()[0][0], 37);
    int notified = 0;
    auto s = store.slotControlModulation.observe([&](const auto&) { ++notified; });
    // The same values again change nothing and send no notice.
    store.updateSlotControlModulation(values);
    EXPECT_EQ(notified, 0);
}

// Mode 0 stores the -96 floor, modes 1 and 2 store the level clamped between -96 and 12, and an
// unknown mode such as 5 is read as off.
TEST_F(SampleStoreDocumentTest, InputMeterReadsOnlyWhileTheInputIsOn) {
    struct Case {
        int64_t mode;
        float reported;
        float stored;
    };
    for (const Case& c : {Case{0, -10.0f, -96.0f}, Case{1, -10.0f, -10.0f}, Case{2, 30.0f, 12.0f},
                          Case{2, -200.0f, -96.0f}, Case{5, -3.0f, -96.0f}}) {
        SamplePreset p = store.preset();
        p.recInputMode = c.mode;
        store.preset.set(p);
        store.updateRecInputMeter(c.reported);
        EXPECT_EQ(store.recInputMeterDb(), c.stored) << "mode " << c.mode << " level " << c.reported;
    }
}

TEST_F(SampleStoreDocumentTest, FinishedCaptureBecomesTheSlotsSampleAsItsOwnStep) {
    SamplePreset p = store.preset();
    p.recInputMode = 1;
    p.slots[2].loopMode = SlotLoopMode::forward;
    p.slots[2].sampleStartSmpl = 77;
    p.slots[2].sampleGainDb = 5;
    store.preset.set(p);
    const SampleSlot before = slot(2);
    store.beginSlotCapture(2);
    store.setMasterOutputDb(-2);  // an edit just before the recording lands
    int activityWrites = 0;
    auto s = store.slotRecordActivity.observe([&](const auto&) { ++activityWrites; });
    adopted.clear();

    // The frame count 1000 becomes the slot's length and end, and the final false means the take
    // was not cut short.
    store.importFinishedCapture(2, testing::wavOf(testing::rampFrames(1000), 32000), "REC-ID",
                                "REC S3 20260101-101010-123.wav", 1000, false);
    const SampleSlot& recorded = slot(2);
    // Start and gain are reset, the id and file names recorded with the display name losing
    // ".wav", the folder set to "recordings", and the loop mode kept.
    EXPECT_EQ(recorded.sampleLengthSmpl, 1000);
    EXPECT_EQ(recorded.sampleEndSmpl, 1000);
    EXPECT_EQ(recorded.sampleStartSmpl, 0);
    EXPECT_EQ(recorded.sampleGainDb, 0);
    EXPECT_EQ(recorded.sampleID, "REC-ID");
    EXPECT_EQ(recorded.sourceFolderID, "recordings");
    EXPECT_EQ(recorded.sourceFileName, "REC S3 20260101-101010-123.wav");
    EXPECT_EQ(recorded.displayFileName, "REC S3 20260101-101010-123");
    EXPECT_EQ(recorded.loopMode, SlotLoopMode::forward);
    // The import edits the preset through the store itself, with no adopt call and no dialog.
    EXPECT_TRUE(adopted.empty());
    EXPECT_FALSE(store.dialog());
    EXPECT_EQ(activityWrites, 1);
    EXPECT_TRUE(store.activeSlotCaptureIndexes.empty());

    // One undo restores slot 2 but keeps the master level at -2, so the import is a step of its
    // own.
    store.undo();
    EXPECT_EQ(slot(2), before);
    EXPECT_EQ(store.preset().masterOutputDb, -2);

    // Told even when the pad was already off.
    store.importFinishedCapture(2, testing::wavOf(testing::rampFrames(4), 32000), "B", "b.wav", 4, false);
    // Record activity is written again although slot 2 was not capturing.
    EXPECT_EQ(activityWrites, 2);
}

TEST_F(SampleStoreDocumentTest, TruncatedCaptureShowsTheLimitAfterTheSampleIsInPlace) {
    // The negative length is stored as 0, and with the truncated flag set the alert opens only
    // after the sample is in place.
    store.importFinishedCapture(0, testing::wavOf(testing::rampFrames(16), 32000), "T", "take.wav", -5, true);
    EXPECT_EQ(slot(0).sampleLengthSmpl, 0);
    EXPECT_EQ(slot(0).sampleID, "T");
    ASSERT_TRUE(store.dialog());
    EXPECT_EQ(store.dialog()->kind, DialogRequest::Kind::alert);
    EXPECT_EQ(store.dialog()->title, "Recording stopped");
    EXPECT_EQ(store.dialog()->message, "Slots are limited to 30 seconds each.");
    EXPECT_EQ(store.dialog()->confirmLabel, "OK");
    EXPECT_EQ(store.dialog()->cancelLabel, "Cancel");
    EXPECT_FALSE(store.dialog()->prefersGlobalAccent);
    store.dialog()->onConfirm("");  // does nothing

    const SamplePreset before = store.preset();
    // Slot indexes outside 0 to 5 are ignored and the preset is unchanged.
    store.importFinishedCapture(6, {1, 2}, "X", "x.wav", 1, false);
    store.importFinishedCapture(-1, {1, 2}, "X", "x.wav", 1, false);
    EXPECT_EQ(store.preset(), before);
}

TEST_F(SampleStoreDocumentTest, SwitchingTheInputOffEndsEveryCapture) {
    store.setRecInputMode(1);
    store.beginSlotCapture(1);
    store.beginSlotCapture(4);
    store.updateRecInputMeter(-12.0f);
    calls.clear();
    // Setting the mode the input already has makes no calls.
    store.setRecInputMode(1);
    EXPECT_TRUE(calls.empty());

    // Switching off ends captures in slot order, adopts the preset, and sends the input config
    // with the default preset's gain and monitor of 0.
    store.setRecInputMode(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"endCapture(1)", "endCapture(4)", "adopt", "inputConfig(0,0,0)"}));
    EXPECT_EQ(store.slotRecordActivity(), (std::array<bool, 6>{}));
    EXPECT_EQ(store.recInputMeterDb(), -96.0f);
    EXPECT_EQ(store.preset().recInputMode, 0);
    EXPECT_TRUE(store.undoStack().empty());  // the input mode is not an undo step

    calls.clear();
    store.setRecInputMode(9);  // read as off: no change
    EXPECT_TRUE(calls.empty());
}

// Each active preview ends in slot order with note 60; a second call finds none and makes no
// calls.
TEST_F(SampleStoreDocumentTest, EndingPreviewsAndMIDILearn) {
    putSample(0, testing::rampFrames(4), 8000);
    putSample(5, testing::rampFrames(4), 8000);
    store.beginSlotPreview(0);
    store.beginSlotPreview(5);
    calls.clear();
    store.endAllSlotPreviews();
    EXPECT_EQ(calls, (std::vector<std::string>{"endPreview(0,60)", "endPreview(5,60)"}));
    store.endAllSlotPreviews();
    EXPECT_EQ(calls.size(), 2u);

    store.isMIDILearnActive.set(true);
    store.midiLearnSelection.set(MIDILearnElement::filterLpf);
    // Ending MIDI learn clears both the active flag and the selection.
    store.endMIDILearn();
    EXPECT_FALSE(store.isMIDILearnActive());
    EXPECT_FALSE(store.midiLearnSelection());
}

// ---------------------------------------------------------------- document helpers

TEST(PresetDocumentTest, ClassifiesAndReadsTheMembers) {
    // Either kep_sample or kep_steps makes a document combined, even beside slots; a non-integer
    // format_version reads as 1 and a non-bool use_sequencer as true; a plain preset has neither
    // value; anything else, including arrays and non-JSON, is other.
    struct Case {
        std::string document;
        PresetDocumentKind kind;
        std::optional<int64_t> version;
        std::optional<bool> useSequencer;
    };
    const std::vector<Case> cases{
        {R"({"kep_sample":{},"format_version":3,"use_sequencer":false})", PresetDocumentKind::combined, 3, false},
        {R"({"kep_steps":{},"slots":[]})", PresetDocumentKind::combined, 1, true},
        {R"({"kep_sample":{},"format_version":2.0,"use_sequencer":"no"})", PresetDocumentKind::combined, 1, true},
        {R"({"slots":[]})", PresetDocumentKind::plainSamplerPreset, std::nullopt, std::nullopt},
        {R"({"other":1})", PresetDocumentKind::other, std::nullopt, std::nullopt},
        {R"([1,2])", PresetDocumentKind::other, std::nullopt, std::nullopt},
        {"nope", PresetDocumentKind::other, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classifyPresetDocument(c.document), c.kind) << c.document;
        EXPECT_EQ(readFormatVersion(c.document), c.version) << c.document;
        EXPECT_EQ(readUseSequencerFlag(c.document), c.useSequencer) << c.document;
    }
    // The member comes back rewritten with sorted keys, and nothing comes back when it is missing
    // or the document is not an object.
    EXPECT_EQ(extractPresetMember("kep_sample", R"({"kep_sample":{"b":1,"a":[2]}})"), R"({"a":[2],"b":1})");
    EXPECT_FALSE(extractPresetMember("kep_steps", R"({"kep_sample":{}})"));
    EXPECT_FALSE(extractPresetMember("kep_sample", "[]"));
}

TEST(PresetDocumentTest, CombinedDocumentHasSortedMembersAndAFormatVersion) {
    // Keys are written sorted with format_version 1, the colour 0x00FF00 comes out as 65280, and
    // the two trailing numbers become cc_a and cc_b.
    EXPECT_EQ(makeCombinedPresetDocument(std::string_view(R"({"slots":[]})"), std::string_view(R"({"version":"v14"})"),
                                         true, 0x00FF00, 20, 21),
              R"({"cc_a":20,"cc_b":21,"format_version":1,"kep_sample":{"slots":[]},"kep_steps":{"version":"v14"},)"
              R"("sequencer_color":65280,"use_sequencer":true})");
    // Halves that are not JSON objects are left out; with no member at all there is no document.
    EXPECT_EQ(makeCombinedPresetDocument(std::string_view("[1]"), std::string_view("broken"), false),
              R"({"format_version":1,"use_sequencer":false})");
    // With the sampler half not an object and neither steps nor flag given, no member remains, so
    // no document is made.
    EXPECT_FALSE(makeCombinedPresetDocument(std::string_view("[1]"), std::nullopt, std::nullopt));
}

} // namespace
} // namespace kep
