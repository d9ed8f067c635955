// Moving playing material between tracks (copy, clear, the track clipboard payload and its paste into
// other tracks and scenes) and the patterns row's clipboard, swap and clear.

#include "SequencerStoreTestSupport.h"

#include "Shared/Sequencer/PresetJson.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace kep::testing {
namespace {

// Views the text's bytes in place, so the string must outlive the span; lets hand-built payload
// text reach pasteTrackClipboardPayload.
std::span<const uint8_t> clipboardBytesOf(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Patterns as the document writes them: one-note chords travel as plain steps, so compare this form.
std::string patternsJson(const Track& track)
{
    // Only the patterns member of the track's JSON is written, so names, ids and channels stay out
    // of the comparison.
    return PresetJson::writeCompact(PresetJson::trackToJson(track)["patterns"]);
}

// Three tracks: track 0 is the source, with a chord, two control targets and pattern 2 holding
// note 5 at resolution 8. Track 2 is a receiver with its own name, mute, octave and velocity step,
// so a copy can be seen to keep them.
class ClipboardTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        Preset document = documentWithTracks(3);
        Track& source = document.tracks[0];
        source.outputChord = {0, 4, 7};
        source.controlATarget = ControlTarget::lpf;
        source.controlBTarget = ControlTarget::pan;
        source.patterns[2].lanes[LaneKind::notes].steps[0] = 5;
        source.patterns[2].resolution = 8;
        Track& target = document.tracks[2];
        target.name = "Keys";
        target.mute = true;
        target.octave = 2;
        target.patterns[0].lanes[LaneKind::velocity].steps[0] = 1;
        // Each scene holds one slot per track column. A slot names a pattern from 1, so slot 3
        // selects pattern index 2. Column 0 reads 3, empty, 1 across scenes 0..2.
        document.chordPresets[0].patterns = {3, 2, 1, std::nullopt, std::nullopt, std::nullopt};
        document.chordPresets[1].patterns = {std::nullopt, 2, 6, std::nullopt, std::nullopt, std::nullopt};
        document.chordPresets[2].patterns = {1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
        makeStore(document);
        hostLikeTheBridge();
        engine.clearLog();
    }
    const Track& track(size_t index) const { return store->preset().tracks[index]; }
    std::optional<int64_t> slot(size_t scene, size_t column) const
    {
        return store->preset().chordPresets[scene].patterns[column];
    }
    // Takes a track index from 0 but asks by uuidFor(track + 1), which numbers tracks from 1.
    int64_t selected(int track) const { return store->selectedPatternIndexOfTrack(uuidFor(track + 1)); }
    // Each recorded edit adds one snapshot, so comparing counts tells whether a command made an
    // undo step.
    size_t steps() const { return store->history().snapshots.size(); }
    const std::string& lastLabel() const { return store->history().labels.back(); }
};

TEST_F(ClipboardTest, CopyingATracksPlayingMaterial)
{
    // Kept so that, after the copy, every field except the four copied ones can be checked against
    // the receiver's own values.
    const Track before = track(2);
    store->copyTrackPatterns(0, 2);
    const Track& copied = track(2);
    EXPECT_EQ(copied.patterns, track(0).patterns);
    EXPECT_EQ(copied.outputChord, (std::vector<int64_t>{0, 4, 7}));
    EXPECT_EQ(copied.controlATarget, ControlTarget::lpf);
    EXPECT_EQ(copied.controlBTarget, ControlTarget::pan);
    Track identity = copied; // everything else stays the receiving track's
    identity.patterns = before.patterns;
    identity.outputChord = before.outputChord;
    identity.controlATarget = before.controlATarget;
    identity.controlBTarget = before.controlBTarget;
    EXPECT_EQ(identity, before);

    EXPECT_EQ(slot(0, 2), 3); // column 2 takes column 0's slots, an empty slot clearing it
    EXPECT_EQ(slot(1, 2), std::nullopt);
    EXPECT_EQ(slot(2, 2), 1);
    EXPECT_EQ(slot(0, 1), 2); // other columns stay
    EXPECT_EQ(selected(2), 2); // the active scene's slot 3
    EXPECT_EQ(lastLabel(), "Copy track patterns");
    // One bit per track in the release mask: 1u << 2 releases only track 2, the receiver.
    EXPECT_EQ(engine.trackNotesOff, (std::vector<uint32_t>{1u << 2}));
    EXPECT_EQ(engine.count("pushConfigBuffer"), 1u);

    // Copying a track onto itself, onto index 3 (there are three tracks) or from -1 must record no
    // step.
    const size_t history = steps();
    store->copyTrackPatterns(1, 1);
    store->copyTrackPatterns(0, 3);
    store->copyTrackPatterns(-1, 0);
    EXPECT_EQ(steps(), history);
}

TEST_F(ClipboardTest, ClearingATrack)
{
    // Pattern 5 of track 0 is index 4. The page is set to 2 as well, and both must survive the
    // clear.
    store->selectTrackPattern(5, 0);
    store->selectPage(2);
    store->clearTrackPatterns(0);
    EXPECT_EQ(track(0).patterns, std::vector<Pattern>(8, Pattern::makeDefault()));
    EXPECT_TRUE(track(0).outputChord.empty());
    EXPECT_EQ(track(0).controlATarget, ControlTarget::off);
    EXPECT_EQ(track(0).controlBTarget, ControlTarget::off);
    // Clearing keeps the track's scene slots: column 0 still reads 3 in scene 0.
    EXPECT_EQ(slot(0, 0), 3);
    EXPECT_EQ(store->selections().at(uuidFor(1)), (TrackSelection{4, 2}));
    EXPECT_EQ(lastLabel(), "Clear track patterns");
    EXPECT_EQ(engine.trackNotesOff, (std::vector<uint32_t>{1}));
    const size_t history = steps();
    store->clearTrackPatterns(3);
    EXPECT_EQ(steps(), history);
}

TEST_F(ClipboardTest, PayloadJson)
{
    // Column 0 holds 3, empty, 1 in scenes 0..2 and nothing in the others.
    const auto bytes = store->trackClipboardPayload(0);
    // The payload is compact JSON: version 1, the track as the document writes it, then one
    // scene_patterns entry per scene, with null for an empty slot.
    ASSERT_TRUE(bytes);
    const std::string text(bytes->begin(), bytes->end());
    EXPECT_EQ(text, R"({"version":1,"track":)" + PresetJson::writeCompact(PresetJson::trackToJson(track(0)))
                        + R"(,"scene_patterns":[3,null,1,null,null,null,null,null]})");
    // Index 3 is past the three tracks and -1 is before them, so neither yields a payload.
    EXPECT_FALSE(store->trackClipboardPayload(3));
    EXPECT_FALSE(store->trackClipboardPayload(-1));
}

TEST_F(ClipboardTest, PastingIntoAnotherTrackAndItsScenes)
{
    const auto bytes = store->trackClipboardPayload(0);
    ASSERT_TRUE(bytes);
    const Track before = track(1);
    store->pasteTrackClipboardPayload(*bytes, 1);
    EXPECT_EQ(patternsJson(track(1)), patternsJson(track(0)));
    EXPECT_EQ(track(1).patterns[2].lanes.at(LaneKind::notes).steps[0], 5);
    EXPECT_EQ(track(1).outputChord, track(0).outputChord);
    EXPECT_EQ(track(1).name, before.name);
    EXPECT_EQ(track(1).id, before.id);
    // The paste brings material only; the receiver keeps its own output channel along with its
    // name and id.
    EXPECT_EQ(track(1).midiOutputChannel, 2);
    EXPECT_EQ(slot(0, 1), 3);
    EXPECT_EQ(slot(1, 1), std::nullopt);
    EXPECT_EQ(slot(2, 1), 1);
    // Column 1 now reads 3 in the active scene 0, so track 1 selects pattern index 2.
    EXPECT_EQ(selected(1), 2);
    EXPECT_EQ(lastLabel(), "Paste track patterns");
    EXPECT_EQ(engine.trackNotesOff, (std::vector<uint32_t>{1u << 1}));

    // Undo restores the material and the slots (the shared CC numbers the preferences applied
    // without an undo step are not part of the step).
    store->undo();
    EXPECT_EQ(track(1).patterns, before.patterns);
    EXPECT_EQ(track(1).outputChord, before.outputChord);
    // Column 1's slots were 2 and 2 in scenes 0 and 1 before the paste.
    EXPECT_EQ(slot(0, 1), 2);
    EXPECT_EQ(slot(1, 1), 2);
}

TEST_F(ClipboardTest, PastedPayloadsAreCompletedAndBounded)
{
    // Two patterns without control lanes and with a gate lane of two steps; slots beyond 1..8.
    Track pasted = track(0);
    // Only two patterns travel, so the paste must pad the track to eight with default patterns.
    pasted.patterns.resize(2);
    pasted.patterns[1].lanes.erase(LaneKind::ccA);
    pasted.patterns[1].lanes.erase(LaneKind::ccB);
    pasted.patterns[1].lanes[LaneKind::gate].steps = {1, 1};
    // Three scene entries: 99 and 0 fall outside 1..8, and only 5 is kept.
    const std::string text = R"({"version":1,"track":)" + PresetJson::writeCompact(PresetJson::trackToJson(pasted))
                             + R"(,"scene_patterns":[99,0,5]})";
    store->pasteTrackClipboardPayload(clipboardBytesOf(text), 2);
    const Track& result = track(2);
    ASSERT_EQ(result.patterns.size(), 8u);
    EXPECT_EQ(result.patterns[7], Pattern::makeDefault());
    // The two dropped control lanes come back as defaults, making ten lanes again. The two-step
    // gate lane is kept at its length, not filled out.
    EXPECT_EQ(result.patterns[1].lanes.size(), 10u);
    EXPECT_EQ(result.patterns[1].lanes.at(LaneKind::ccA), Lane::makeDefault(LaneKind::ccA));
    EXPECT_EQ(result.patterns[1].lanes.at(LaneKind::gate).steps, (std::vector<int64_t>{1, 1}));
    // Only the first three scenes are rewritten; values outside 1..8 read as empty.
    EXPECT_EQ(slot(0, 2), std::nullopt);
    EXPECT_EQ(slot(1, 2), std::nullopt);
    EXPECT_EQ(slot(2, 2), 5);
    EXPECT_EQ(slot(3, 2), std::nullopt);
    EXPECT_EQ(selected(2), 0); // the active scene's slot is empty: pattern 0

    // Ten patterns are cut to the eight a track can select.
    pasted.patterns.resize(10, Pattern::makeDefault());
    // Version 0 is accepted, while version 2 is rejected below. An empty scene_patterns leaves
    // every slot as it was.
    const std::string ten = R"({"version":0,"track":)" + PresetJson::writeCompact(PresetJson::trackToJson(pasted))
                            + R"(,"scene_patterns":[]})";
    store->pasteTrackClipboardPayload(clipboardBytesOf(ten), 2);
    EXPECT_EQ(track(2).patterns.size(), 8u);

    // An active scene slot outside 1..8 that the paste leaves alone selects nothing beyond the track.
    Preset document = store->preset();
    document.chordPresets[0].patterns[1] = 12;
    store->preset.set(document);
    // Track 1 first selects index 3, so the check below shows that the paste resets the selection
    // to 0 rather than keeping it.
    store->selectTrackPattern(4, 1);
    store->pasteTrackClipboardPayload(clipboardBytesOf(ten), 1);
    EXPECT_EQ(slot(0, 1), 12);
    EXPECT_EQ(selected(1), 0);
}

TEST_F(ClipboardTest, PayloadsThatDoNotReadChangeNothing)
{
    const std::string trackJson = PresetJson::writeCompact(PresetJson::trackToJson(track(0)));
    const Preset before = store->preset();
    const size_t history = steps();
    // Four unreadable payloads: an unknown version, a missing scene_patterns, text that is not
    // JSON, and an empty track object.
    for (const std::string& text : {R"({"version":2,"track":)" + trackJson + R"(,"scene_patterns":[]})",
                                    R"({"version":1,"track":)" + trackJson + "}", std::string("not json"),
                                    std::string(R"({"version":1,"track":{},"scene_patterns":[]})")})
        store->pasteTrackClipboardPayload(clipboardBytesOf(text), 1);
    // A valid payload aimed at track 3, which does not exist.
    store->pasteTrackClipboardPayload(*store->trackClipboardPayload(0), 3);
    EXPECT_EQ(store->preset(), before);
    EXPECT_EQ(steps(), history);
    EXPECT_TRUE(engine.trackNotesOff.empty());
}

TEST_F(ClipboardTest, CopyAndSwapArms)
{
    // The two arms exclude each other. Arming copy disarms swap and captures the selected pattern
    // into the clipboard.
    store->togglePatternSwapWithActive();
    EXPECT_TRUE(store->patternSwapWithActive());
    store->togglePatternCopyToActive();
    EXPECT_TRUE(store->patternCopyToActive());
    EXPECT_FALSE(store->patternSwapWithActive());
    ASSERT_TRUE(store->patternClipboard);
    EXPECT_EQ(*store->patternClipboard, track(0).patterns[0]);

    // Pattern 3 is index 2. Arming swap disarms copy but leaves the earlier clipboard as it was.
    store->selectTrackPattern(3, 0);
    store->togglePatternSwapWithActive();
    EXPECT_FALSE(store->patternCopyToActive());
    EXPECT_EQ(*store->patternClipboard, track(0).patterns[0]); // untouched
    store->togglePatternSwapWithActive();
    EXPECT_FALSE(store->patternSwapWithActive());
    // Re-arming copy captures again, now from index 2.
    store->togglePatternCopyToActive();
    EXPECT_EQ(*store->patternClipboard, track(0).patterns[2]);
    store->togglePatternCopyToActive();
    EXPECT_FALSE(store->patternCopyToActive());

    store->togglePatternCopyToActive();
    // An armed copy does not stay armed: after 10.5 s of the loop it is off.
    loop.advance(10.5);
    EXPECT_FALSE(store->patternCopyToActive());
}

TEST_F(ClipboardTest, PastingPatterns)
{
    // The arguments are track, pattern index and whether to select it. With an empty clipboard
    // nothing is pasted and the call returns false.
    EXPECT_FALSE(store->pastePattern(0, 1, true)); // nothing copied
    store->selectTrackPattern(3, 0);
    store->togglePatternCopyToActive(); // pattern 2 of track 0
    const Pattern copied = track(0).patterns[2];

    // Into the selected pattern of the active track.
    store->activeTrackIndex.set(2);
    engine.clearLog();
    EXPECT_TRUE(store->pastePattern(2, 0, false));
    EXPECT_EQ(track(2).patterns[0], copied);
    EXPECT_EQ(lastLabel(), "Paste pattern");
    EXPECT_EQ(engine.trackNotesOff, (std::vector<uint32_t>{1u << 2}));

    // Into another slot, selecting it: the active scene's slot follows.
    EXPECT_TRUE(store->pastePattern(1, 6, true));
    EXPECT_EQ(store->activeTrackIndex(), 1);
    EXPECT_EQ(selected(1), 6);
    EXPECT_EQ(slot(0, 1), 7);
    EXPECT_EQ(track(1).patterns[6], copied);
    // A paste does not consume the clipboard, so it can be pasted again into another slot.
    EXPECT_TRUE(store->pastePattern(1, 5, false));
    EXPECT_EQ(track(1).patterns[5], track(1).patterns[6]);
    EXPECT_TRUE(store->patternClipboard);

    // Track 3, pattern 8 and pattern -1 are all out of range.
    EXPECT_FALSE(store->pastePattern(3, 0, true));
    EXPECT_FALSE(store->pastePattern(1, 8, true));
    EXPECT_FALSE(store->pastePattern(1, -1, false));
}

TEST_F(ClipboardTest, SwappingPatterns)
{
    // Pattern 2 of track 0 is index 1.
    store->selectTrackPattern(2, 0); // pattern index 1
    Preset document = store->preset();
    document.tracks[0].patterns[1].resolution = 4;
    document.tracks[0].patterns[4].resolution = 32;
    document.chordPresets[0].patterns[0] = 2; // the active scene names index 1
    document.chordPresets[3].patterns[0] = 2; // another scene too
    store->preset.set(document);
    const Pattern one = document.tracks[0].patterns[1];
    const Pattern four = document.tracks[0].patterns[4];

    const size_t history = steps();
    // Swapping the selected pattern with itself succeeds without recording a step. Index 8 is out
    // of range.
    EXPECT_TRUE(store->swapPatterns(1));
    EXPECT_FALSE(store->swapPatterns(8));
    EXPECT_EQ(steps(), history);

    // The selection follows the moved pattern to index 4, and the active scene's slot is rewritten
    // to 5. Scene 3's slot stays 2, which now points at what was pattern 4.
    EXPECT_TRUE(store->swapPatterns(4));
    EXPECT_EQ(store->selectedPatternIndex(), 4);
    EXPECT_EQ(track(0).patterns[4], one);
    EXPECT_EQ(track(0).patterns[1], four);
    EXPECT_EQ(slot(0, 0), 5);
    EXPECT_EQ(slot(3, 0), 2); // now names the former pattern 4
    EXPECT_EQ(lastLabel(), "Swap patterns");
    EXPECT_EQ(steps(), history + 1);
}

TEST_F(ClipboardTest, ClearingThePatternBehindAConfirmation)
{
    // This only raises a confirmation; nothing is cleared until its callback runs.
    store->confirmClearPattern();
    ASSERT_TRUE(store->dialog());
    // Copied out so the callback can still be called after the dialog is dismissed and after the
    // store is destroyed.
    const StepsDialogRequest request = *store->dialog();
    EXPECT_EQ(request.kind, StepsDialogRequest::Kind::confirm);
    EXPECT_EQ(request.title, "Clear pattern");
    EXPECT_EQ(request.message, "Clear the pattern ?");
    EXPECT_EQ(request.confirmLabel, "Clear");
    EXPECT_EQ(request.cancelLabel, "Cancel");
    EXPECT_FALSE(request.prefersGlobalAccent);
    EXPECT_FALSE(request.accentColorHexOverride);

    const size_t history = steps();
    // Dismissing the dialog without calling onConfirm counts as cancelling.
    store->dialog.set(std::nullopt); // cancelled
    EXPECT_EQ(steps(), history);

    // Confirming clears the selected pattern (track 0, index 0) as one labelled step, and releases
    // track 0 (mask 1).
    request.onConfirm("");
    EXPECT_EQ(track(0).patterns[0], Pattern::makeDefault());
    EXPECT_EQ(lastLabel(), "Clear pattern");
    EXPECT_EQ(steps(), history + 1);
    EXPECT_EQ(engine.trackNotesOff, (std::vector<uint32_t>{1}));

    store.reset();
    request.onConfirm(""); // the store is gone: nothing happens
}

TEST_F(ClipboardTest, EmptyPatternSlots)
{
    Preset document = store->preset();
    // Gate steps all off while notes and velocity hold non-default values: the pattern still
    // counts as empty.
    Pattern& pattern = document.tracks[1].patterns[3];
    pattern.lanes[LaneKind::gate].steps.assign(64, 0);
    pattern.lanes[LaneKind::notes].steps.assign(64, 9);
    pattern.lanes[LaneKind::velocity].steps.assign(64, 3);
    store->preset.set(document);
    EXPECT_TRUE(store->isPatternEmpty(1, 3));
    document.tracks[1].patterns[3].lanes[LaneKind::gate].steps[20] = 1; // past its last step
    store->preset.set(document);
    EXPECT_TRUE(store->isPatternEmpty(1, 3));
    // A non-default control-lane step inside the lane's length makes the pattern count as in use.
    document.tracks[1].patterns[3].lanes[LaneKind::ccB].steps[2] = 4;
    store->preset.set(document);
    EXPECT_FALSE(store->isPatternEmpty(1, 3));
    EXPECT_FALSE(store->isPatternEmpty(1, 0)); // gate step 0 is on
    // Pattern index 8 and track 4 do not exist, and both read as empty.
    EXPECT_TRUE(store->isPatternEmpty(1, 8));
    EXPECT_TRUE(store->isPatternEmpty(4, 0));
}

} // namespace
} // namespace kep::testing
