// Track commands: adding, duplicating, deleting and renaming tracks, one track's settings, and the
// channels the tracks take from the sampler's slots.

#include "Shared/SequencerStore/SequencerStore.h"

#include "Shared/Sequencer/Skin.h"
#include "Shared/SequencerStore/PatternEditing.h"
#include "platform/Text.h"
#include "platform/Uuid.h"

#include <algorithm>
#include <set>

namespace kep {

namespace {

// A name is cut to this many graphemes, not bytes, by prefixGraphemes in renameActiveTrack.
constexpr size_t kMaxTrackNameCharacters = 30;
constexpr std::string_view kCopySuffix = " copy";

// The size check comes first, so the substr offset cannot wrap below zero when the text is shorter
// than the suffix.
bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

} // namespace

// ---------------------------------------------------------------------------------------------------- helpers

bool SequencerStore::hasActiveTrack() const
{
    // Only the upper bound is compared, against the current track count, so an active index left
    // over from a longer track list counts as no active track.
    return effectiveActiveTrackIndex() < static_cast<int64_t>(preset().tracks.size());
}

// Runs the edit on a copy of the preset's active track, then stores the whole preset inside one
// labelled undo transaction. Without an active track it does nothing and opens no transaction.
void SequencerStore::editActiveTrack(const std::string& label, const std::function<void(Track&)>& edit)
{
    if (!hasActiveTrack())
        return;
    beginUndoTransaction(label);
    Preset next = preset();
    edit(next.tracks[static_cast<size_t>(effectiveActiveTrackIndex())]);
    preset.set(std::move(next));
    endUndoTransaction();
}

// Picks the first colour of the default skin's palette that no track already uses, comparing
// clamped values on both sides. When every palette colour is taken, it falls back to the default
// accent for the track count.
int64_t SequencerStore::nextTrackAccentHex(int64_t trackCount) const
{
    std::set<int64_t> used;
    for (const Track& track : preset().tracks)
        used.insert(clampedColorHex(track.accentColorHex));
    for (int64_t colour : Skin::defaultSkin().trackAccents) {
        if (!used.count(clampedColorHex(colour)))
            return clampedColorHex(colour);
    }
    return Skin::defaultTrackAccentHex(trackCount);
}

// ---------------------------------------------------------------------------------------------------- add, duplicate

bool SequencerStore::canAddTrack() const
{
    return preset().tracks.size() < static_cast<size_t>(kTrackLimit);
}

// At the limit only an alert is shown. Otherwise the mutation runs on a copy inside one undo
// transaction, and the last track becomes active, because both callers append their new track at
// the end.
void SequencerStore::requestTrackAddition(const std::string& label, const std::function<void(Preset&)>& mutation)
{
    if (!canAddTrack()) {
        dialog.set(StepsDialogRequest::alert("Track limit", "6 tracks limit reached."));
        return;
    }
    beginUndoTransaction(label);
    Preset next = preset();
    mutation(next);
    preset.set(std::move(next));
    endUndoTransaction();
    // The index is read from the stored preset after the mutation, then clamped.
    activeTrackIndex.set(static_cast<int64_t>(preset().tracks.size()) - 1);
    clampActiveTrackIndex();
}

void SequencerStore::addTrack()
{
    // Count and accent are worked out before the closure runs and captured by value, so they
    // describe the tracks as they were before the addition.
    const auto count = static_cast<int64_t>(preset().tracks.size());
    const int64_t accent = nextTrackAccentHex(count);
    requestTrackAddition("Add track", [count, accent](Preset& document) {
        Track track;
        track.id = platform::newUuidString();
        track.name = "Track " + std::to_string(count + 1);
        track.accentColorHex = accent;
        // With three tracks the new one is "Track 4" on channel 4. From the sixteenth track on,
        // the channel stays at 16.
        track.midiOutputChannel = std::min<int64_t>(count + 1, 16);
        track.patterns.assign(Track::kPatternCount, Pattern::makeDefault());
        document.tracks.push_back(std::move(track));
    });
}

void SequencerStore::duplicateActiveTrack()
{
    if (!hasActiveTrack())
        return;
    const auto count = static_cast<int64_t>(preset().tracks.size());
    const int64_t accent = nextTrackAccentHex(count);
    // Only the index is captured; the track itself is copied inside the mutation, from the
    // document copy it edits.
    const auto source = static_cast<size_t>(effectiveActiveTrackIndex());
    requestTrackAddition("Duplicate track", [source, accent](Preset& document) {
        Track copy = document.tracks[source];
        copy.id = platform::newUuidString();
        // The suffix is added once, so duplicating "Bass copy" again gives another "Bass copy",
        // not "Bass copy copy".
        if (!endsWith(copy.name, kCopySuffix))
            copy.name += kCopySuffix;
        copy.accentColorHex = accent;
        document.tracks.push_back(std::move(copy));
    });
}

// ---------------------------------------------------------------------------------------------------- delete

void SequencerStore::confirmDeleteTrack(int64_t index)
{
    const auto& tracks = preset().tracks;
    // These are the same guards as in deleteTrack, so no confirmation is offered for the last
    // remaining track or for an index out of range.
    if (tracks.size() < 2 || index < 0 || index >= static_cast<int64_t>(tracks.size()))
        return;
    const Track& track = tracks[static_cast<size_t>(index)];
    StepsDialogRequest request = StepsDialogRequest::make(StepsDialogRequest::Kind::confirm, "Delete track",
                                                          "Delete \"" + track.name + "\" ?", "Delete", "Cancel");
    request.accentColorHexOverride = track.accentColorHex;
    // The closure holds the index, and deleteTrack checks it again when the user confirms.
    request.onConfirm = weaklyWithText([index](SequencerStore& store, const std::string&) { store.deleteTrack(index); });
    dialog.set(std::move(request));
}

void SequencerStore::deleteTrack(int64_t n)
{
    const auto& tracks = preset().tracks;
    if (tracks.size() < 2 || n < 0 || n >= static_cast<int64_t>(tracks.size()))
        return;
    // The id is read before the erase, because the selection cleanup below needs it once the track
    // is gone.
    const TrackID removed = tracks[static_cast<size_t>(n)].id;
    const int64_t active = activeTrackIndex();

    beginUndoTransaction("Delete track");
    Preset next = preset();
    next.tracks.erase(next.tracks.begin() + n);
    // The later tracks' slots move one column left with their tracks; the list keeps its length.
    for (ChordPreset& scene : next.chordPresets) {
        // A scene with no slot for column n is left unchanged.
        if (static_cast<int64_t>(scene.patterns.size()) > n) {
            scene.patterns.erase(scene.patterns.begin() + n);
            scene.patterns.push_back(std::nullopt);
        }
    }
    preset.set(std::move(next));
    endUndoTransaction();

    // Selections are keyed by track id, so only the removed track's entry is dropped and the other
    // tracks keep theirs.
    auto selection = selections();
    selection.erase(removed);
    selections.set(std::move(selection));

    // The active track keeps pointing at the same track where it can. Deleting the active track 2
    // selects 1, deleting track 0 while it is active keeps 0, and deleting track 1 while track 3
    // is active selects 2. The result is then capped at the last index.
    int64_t index = active;
    if (n == active)
        index = n == 0 ? 0 : n - 1;
    else if (n < active)
        index = active - 1;
    activeTrackIndex.set(std::min<int64_t>(index, static_cast<int64_t>(preset().tracks.size()) - 1));
}

// ---------------------------------------------------------------------------------------------------- rename

void SequencerStore::promptRenameActiveTrack(std::function<void()> completion)
{
    StepsDialogRequest request = StepsDialogRequest::make(StepsDialogRequest::Kind::prompt, "Rename track",
                                                          "Track name:", "Rename", "Cancel");
    request.placeholder = "Track name";
    if (hasActiveTrack())
        request.initialText = preset().tracks[static_cast<size_t>(effectiveActiveTrackIndex())].name;
    request.promptRequiresNonEmptyInput = true;
    request.prefersFullscreen = true;
    // The completion moves into the confirm closure and is passed to renameActiveTrack, which runs
    // it after a successful rename.
    request.onConfirm = weaklyWithText([completion = std::move(completion)](SequencerStore& store,
                                                                             const std::string& text) {
        store.renameActiveTrack(text, completion);
    });
    dialog.set(std::move(request));
}

void SequencerStore::renameActiveTrack(const std::string& text, const std::function<void()>& completion)
{
    // Whitespace is trimmed before the cut, so a name of only spaces comes out empty and is
    // refused with an alert. In that case the completion does not run.
    const std::string name = platform::prefixGraphemes(platform::trimmed(text), kMaxTrackNameCharacters);
    if (name.empty()) {
        dialog.set(StepsDialogRequest::alert("Rename track", "Track name cannot be empty."));
        return;
    }
    // An unchanged name makes no undo step, but the completion still runs.
    if (hasActiveTrack() && preset().tracks[static_cast<size_t>(effectiveActiveTrackIndex())].name != name)
        editActiveTrack("Rename track", [&name](Track& track) { track.name = name; });
    if (completion)
        completion();
}

// ---------------------------------------------------------------------------------------------------- queries

bool SequencerStore::isTrackNoteActive(int64_t index) const
{
    const auto& tracks = preset().tracks;
    if (index < 0 || index >= static_cast<int64_t>(tracks.size()))
        return false;
    // The set is filled by pollHostedPlayhead from the engine's note masks, so it is empty when
    // nothing is being polled.
    return appPlayNoteActiveTrackIDs().count(tracks[static_cast<size_t>(index)].id) > 0;
}

int64_t SequencerStore::trackAccentColorHex(int64_t index) const
{
    const auto& tracks = preset().tracks;
    if (index < 0 || index >= static_cast<int64_t>(tracks.size()))
        return Skin::defaultTrackAccentHex(index);
    return clampedColorHex(tracks[static_cast<size_t>(index)].accentColorHex);
}

int64_t SequencerStore::liveCCValue(int64_t index, LaneKind lane) const
{
    const auto& tracks = preset().tracks;
    if (index < 0 || index >= static_cast<int64_t>(tracks.size()))
        return 0;
    const Track& track = tracks[static_cast<size_t>(index)];
    if (lane == LaneKind::ccA)
        return track.liveCCA;
    if (lane == LaneKind::ccB)
        return track.liveCCB;
    // Lanes other than the two CC lanes have no live value and read as 0.
    return 0;
}

// ---------------------------------------------------------------------------------------------------- settings

void SequencerStore::setActiveTrackOctave(int64_t value)
{
    // These three setters store the value unclamped, each in its own undo step, and make one even
    // when the value is unchanged.
    editActiveTrack("Octave", [value](Track& track) { track.octave = value; });
}

void SequencerStore::setActiveTrackTranspose(int64_t value)
{
    editActiveTrack("Transpose", [value](Track& track) { track.transpose = value; });
}

void SequencerStore::setActiveTrackMIDIChannel(int64_t value)
{
    editActiveTrack("Channel", [value](Track& track) { track.midiOutputChannel = value; });
}

// An absent optional keeps the track's current value. CC numbers and portamento values are clamped
// to 0..127, and the colour goes through clampedColorHex.
void SequencerStore::applyTrackSettings(FillEmpty fillEmpty, int64_t ccA, int64_t ccB,
                                        std::optional<int64_t> portamentoCC, std::optional<int64_t> portamentoOnValue,
                                        std::optional<int64_t> portamentoOffValue,
                                        std::optional<int64_t> accentColorHex)
{
    if (!hasActiveTrack())
        return;
    const Track& current = preset().tracks[static_cast<size_t>(effectiveActiveTrackIndex())];
    Track wanted = current;
    wanted.fillEmpty = fillEmpty;
    wanted.ccA = std::clamp<int64_t>(ccA, 0, 127);
    wanted.ccB = std::clamp<int64_t>(ccB, 0, 127);
    wanted.portamentoCC = std::clamp<int64_t>(portamentoCC.value_or(current.portamentoCC), 0, 127);
    wanted.portamentoOnValue = std::clamp<int64_t>(portamentoOnValue.value_or(current.portamentoOnValue), 0, 127);
    wanted.portamentoOffValue = std::clamp<int64_t>(portamentoOffValue.value_or(current.portamentoOffValue), 0, 127);
    wanted.accentColorHex = clampedColorHex(accentColorHex.value_or(current.accentColorHex));
    // Comparing the whole track means a call that changes nothing makes no undo step.
    if (wanted == current)
        return;
    editActiveTrack("Track settings", [&wanted](Track& track) { track = wanted; });
}

void SequencerStore::setActiveTrackPortamentoValue(int64_t value, bool isOn)
{
    if (!hasActiveTrack())
        return;
    // The value is clamped to 0..127, isOn picks which of the two fields it goes to, and an
    // unchanged value writes nothing.
    const int64_t v = std::clamp<int64_t>(value, 0, 127);
    Preset next = preset();
    Track& track = next.tracks[static_cast<size_t>(effectiveActiveTrackIndex())];
    int64_t& field = isOn ? track.portamentoOnValue : track.portamentoOffValue;
    if (field == v)
        return;
    field = v; // the scrub gesture around it makes the undo step
    preset.set(std::move(next));
}

void SequencerStore::setActiveTrackMIDIOutOffset(int64_t ms)
{
    if (!hasActiveTrack())
        return;
    // The offset is held to -200..200 ms, so a drag to 350 stores 200.
    const int64_t v = std::clamp<int64_t>(ms, -200, 200);
    Preset next = preset();
    Track& track = next.tracks[static_cast<size_t>(effectiveActiveTrackIndex())];
    if (track.midiOutOffsetMs == v)
        return;
    track.midiOutOffsetMs = v; // the drag around it makes the undo step
    preset.set(std::move(next));
}

void SequencerStore::setActiveTrackOutputChord(const std::vector<int64_t>& notes)
{
    if (!hasActiveTrack())
        return;
    // The track's note release is asked for before its chord memory is replaced.
    requestNoteRelease(effectiveActiveTrackIndex(), false);
    editActiveTrack("Chord memory", [&notes](Track& track) { track.outputChord = notes; });
}

void SequencerStore::setActiveTrackPoly(bool on)
{
    if (!hasActiveTrack() || preset().tracks[static_cast<size_t>(effectiveActiveTrackIndex())].poly == on)
        return;
    // Notes are released only when switching to mono, and before the chords are collapsed in the
    // edit.
    if (!on)
        requestNoteRelease(effectiveActiveTrackIndex(), false);
    editActiveTrack("Poly", [on](Track& track) {
        track.poly = on;
        if (!on)
            PatternEditing::collapseChords(track); // a mono track plays one note per step
    });
}

void SequencerStore::setControlTarget(LaneKind lane, ControlTarget target)
{
    // Only the two CC lanes have a control target, and an unchanged target makes no undo step.
    if ((lane != LaneKind::ccA && lane != LaneKind::ccB) || !hasActiveTrack())
        return;
    const Track& track = preset().tracks[static_cast<size_t>(effectiveActiveTrackIndex())];
    if ((lane == LaneKind::ccA ? track.controlATarget : track.controlBTarget) == target)
        return;
    editActiveTrack("Control target", [lane, target](Track& edited) {
        (lane == LaneKind::ccA ? edited.controlATarget : edited.controlBTarget) = target;
    });
}

// The pointer to a member lets mute, solo or any other bool field of Track flip through the same
// undo-wrapped copy and set.
void SequencerStore::toggleTrackFlag(int64_t index, const std::string& label, bool Track::*flag)
{
    if (index < 0 || index >= static_cast<int64_t>(preset().tracks.size()))
        return;
    beginUndoTransaction(label);
    Preset next = preset();
    Track& track = next.tracks[static_cast<size_t>(index)];
    track.*flag = !(track.*flag);
    preset.set(std::move(next));
    endUndoTransaction();
}

void SequencerStore::toggleTrackMute(int64_t index)
{
    toggleTrackFlag(index, "Mute", &Track::mute);
}

void SequencerStore::toggleTrackSolo(int64_t index)
{
    toggleTrackFlag(index, "Solo", &Track::solo);
}

// Updates the live value of a track's CC A or CC B lane, without an undo step, and sends that
// value at once as a control change on the track's CC number and output channel. An unchanged
// value sends nothing.
void SequencerStore::setLiveCCValue(int64_t value, int64_t index, LaneKind lane)
{
    if (index < 0 || index >= static_cast<int64_t>(preset().tracks.size())
        || (lane != LaneKind::ccA && lane != LaneKind::ccB))
        return;
    const int64_t v = std::clamp<int64_t>(value, 0, 127);
    Preset next = preset();
    Track& track = next.tracks[static_cast<size_t>(index)];
    int64_t& stored = lane == LaneKind::ccA ? track.liveCCA : track.liveCCB;
    if (stored == v)
        return;
    stored = v;
    // Controller and channel are read from the copy before the move below leaves it unspecified.
    const int64_t controller = lane == LaneKind::ccA ? track.ccA : track.ccB;
    const int64_t channel = track.midiOutputChannel;
    preset.set(std::move(next));
    sendImmediateControlChange(controller, v, channel);
}

// Channels apply by position to the tracks, each clamped to 1..16. Extra channels or extra tracks
// are ignored, and the hosted playback is configured again only when a channel really changed.
void SequencerStore::syncTrackMIDIChannels(const std::vector<int64_t>& channels)
{
    Preset next = preset();
    bool changed = false;
    for (size_t i = 0; i < channels.size() && i < next.tracks.size(); ++i) {
        const int64_t c = std::clamp<int64_t>(channels[i], 1, 16);
        if (next.tracks[i].midiOutputChannel != c) {
            next.tracks[i].midiOutputChannel = c;
            changed = true;
        }
    }
    if (!changed)
        return;
    preset.set(std::move(next));
    refreshAppPlayConfiguration(true, {});
}

} // namespace kep
