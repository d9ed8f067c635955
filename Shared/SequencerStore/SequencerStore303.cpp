// The 303 pattern generator's commands: editing its rows at the cursor, writing them into the active
// track's selected pattern, auditioning pitches, and the undo session that makes one stay in its
// dialog one undo step.

#include "Shared/SequencerStore/SequencerStore.h"

#include "Shared/Sequencer/PresetJson.h"
#include "platform/Json.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace kep {

namespace {

// Takes a 128-bit value so that 60 plus a pitch class plus twelve times any int64 octave cannot
// overflow before the result is clamped into the MIDI range 0..127. For example, pitch 72 with
// octave -1 gives 60, and a very large octave gives 127.
int64_t clampedWideNote(__int128 note)
{
    return note < 0 ? 0 : note > 127 ? 127 : static_cast<int64_t>(note);
}

} // namespace

// ---------------------------------------------------------------------------------------------------- cursor

int64_t SequencerStore::cursor303Limit() const
{
    // The last valid cursor index is the generated step count for the selected gate lane's last
    // step, minus one.
    return PatternGenerator303State::generatedStepCount(selectedPatternLane(LaneKind::gate).lastStep) - 1;
}

// Pulls a stored stepIndex that is out of range back to a valid step. For example, stepIndex 20
// with a limit of 15 reads as 15, so a stale index left after the lane shrinks still addresses a
// real step.
int64_t SequencerStore::cursor303Position() const
{
    return std::clamp<int64_t>(patternGenerator303().stepIndex, 0, cursor303Limit());
}

// Edits a copy of the state at the clamped cursor and optionally advances the cursor. It stores
// the copy with a single set, so observers see one change, then regenerates the pattern so the
// track reflects the edit.
void SequencerStore::edit303AtCursor(const std::function<void(PatternGenerator303State&, size_t)>& edit,
                                     bool advance)
{
    PatternGenerator303State state = patternGenerator303();
    const int64_t position = cursor303Position();
    edit(state, static_cast<size_t>(position));
    if (advance)
        state.stepIndex = std::min(cursor303Limit(), position + 1);
    patternGenerator303.set(std::move(state));
    generate303Pattern();
}

// ---------------------------------------------------------------------------------------------------- rows

void SequencerStore::set303Mode(PatternGenerator303Mode mode)
{
    // Releases any held audition note before the mode switch and resets the cursor to step 0. The
    // pattern is not regenerated here.
    stop303Audition();
    PatternGenerator303State state = patternGenerator303();
    state.mode = mode;
    state.stepIndex = 0;
    patternGenerator303.set(std::move(state));
}

void SequencerStore::set303PitchAtCursor(int64_t pitchClass, bool advance)
{
    edit303AtCursor(
        [pitchClass](PatternGenerator303State& state, size_t i) {
            // The cursor limit comes from the gate lane, and the row may be shorter. An
            // out-of-range cursor makes the edit a no-op, but the pattern is still regenerated.
            if (i < state.pitch.size())
                state.pitch[i].pitch = 60 + std::clamp<int64_t>(pitchClass, 0, 12);
        },
        advance);
}

void SequencerStore::set303TimeAtCursor(int64_t kind, bool advance)
{
    edit303AtCursor(
        [kind](PatternGenerator303State& state, size_t i) {
            if (i < state.time.size())
                state.time[i] = std::clamp<int64_t>(kind, PatternGenerator303State::kRest, PatternGenerator303State::kTie);
        },
        advance);
}

void SequencerStore::toggle303AccentAtCursor()
{
    edit303AtCursor(
        [](PatternGenerator303State& state, size_t i) {
            if (i < state.pitch.size())
                state.pitch[i].accent = !state.pitch[i].accent;
        },
        false);
}

void SequencerStore::toggle303SlideAtCursor()
{
    edit303AtCursor(
        [](PatternGenerator303State& state, size_t i) {
            if (i < state.pitch.size())
                state.pitch[i].slide = !state.pitch[i].slide;
        },
        false);
}

void SequencerStore::toggle303OctaveDownAtCursor()
{
    edit303AtCursor(
        [](PatternGenerator303State& state, size_t i) {
            if (i < state.pitch.size())
                state.pitch[i].octave = state.pitch[i].octave == -1 ? 0 : -1;
        },
        false);
}

void SequencerStore::toggle303OctaveUpAtCursor()
{
    edit303AtCursor(
        [](PatternGenerator303State& state, size_t i) {
            if (i < state.pitch.size())
                state.pitch[i].octave = state.pitch[i].octave == 1 ? 0 : 1;
        },
        false);
}

void SequencerStore::set303NoAccentVelocity(int64_t value)
{
    const int64_t v = std::clamp<int64_t>(value, 0, 127);
    // Returns early when the clamped value is unchanged, which skips the set, the regeneration and
    // the undo-session change flag.
    if (patternGenerator303().noAccentVelocity == v)
        return;
    PatternGenerator303State state = patternGenerator303();
    state.noAccentVelocity = v;
    patternGenerator303.set(std::move(state));
    generate303Pattern();
}

void SequencerStore::set303AccentVelocity(int64_t value)
{
    const int64_t v = std::clamp<int64_t>(value, 0, 127);
    if (patternGenerator303().accentVelocity == v)
        return;
    PatternGenerator303State state = patternGenerator303();
    state.accentVelocity = v;
    patternGenerator303.set(std::move(state));
    generate303Pattern();
}

void SequencerStore::move303CursorBack()
{
    PatternGenerator303State state = patternGenerator303();
    // An index above the limit is pulled down to the limit, and index 0 stays at 0.
    state.stepIndex = std::min(cursor303Limit(), state.stepIndex > 0 ? state.stepIndex - 1 : 0);
    patternGenerator303.set(std::move(state));
}

void SequencerStore::move303CursorForward()
{
    PatternGenerator303State state = patternGenerator303();
    const int64_t limit = cursor303Limit();
    // An index at or beyond the limit stays at the limit. A negative index such as -5 becomes
    // max(-4, 0), which is 0.
    state.stepIndex = state.stepIndex >= limit ? limit : std::max<int64_t>(state.stepIndex + 1, 0);
    patternGenerator303.set(std::move(state));
}

void SequencerStore::clear303Pattern()
{
    const PatternGenerator303State& current = patternGenerator303();
    // Rebuilds the state, keeping the mode and both velocities, with stepIndex 0 and empty values
    // for the remaining arguments.
    patternGenerator303.set(PatternGenerator303State::make(current.mode, 0, {}, {}, current.noAccentVelocity,
                                                           current.accentVelocity));
    generate303Pattern();
}

// ---------------------------------------------------------------------------------------------------- generation

void SequencerStore::generate303Pattern()
{
    // Any regeneration while the dialog is open marks the undo session as changed. This happens
    // even if the track or pattern lookup below then returns early.
    if (activeModal() == KepModal::patternGenerator303)
        patternGenerator303UndoSessionHasChanges = true;
    const int64_t t = effectiveActiveTrackIndex();
    const int64_t p = selectedPatternIndex();
    // Works on a copy of the preset, which is published only if both the track and the pattern
    // exist.
    Preset next = preset();
    if (t >= static_cast<int64_t>(next.tracks.size()))
        return;
    Pattern* pattern = next.tracks[static_cast<size_t>(t)].patternAt(p);
    if (!pattern)
        return;
    patternGenerator303().generateInto(*pattern);
    preset.set(std::move(next));
    // If the regenerated pattern no longer produces notes, notes are released on that track.
    if (!patternProducesNotes(t, p))
        requestNoteRelease(t, false);
    refreshAppPlayConfiguration(false, {});
}

// ---------------------------------------------------------------------------------------------------- audition

bool SequencerStore::isPlaybackRunningFor303()
{
    // A hosted UI follows the host transport, while a standalone UI follows the app's own play
    // state.
    return isHostedUI() ? hostedTransportIsMoving() : appPlayRunning();
}

void SequencerStore::start303Audition(int64_t note)
{
    const auto& tracks = preset().tracks;
    const int64_t t = effectiveActiveTrackIndex();
    if (t >= static_cast<int64_t>(tracks.size()))
        return;
    const int64_t channel = tracks[static_cast<size_t>(t)].midiOutputChannel;
    // Stops any earlier audition first, so at most one audition note is held. The note and channel
    // are recorded so the matching note-off can be sent.
    stop303Audition();
    patternGenerator303AuditioningNote = note;
    patternGenerator303AuditioningChannel = channel;
    sendImmediateNoteOn(note, 100, channel);
}

void SequencerStore::audition303Pitch(int64_t pitchClass)
{
    // Auditions are suppressed while playback is running.
    if (isPlaybackRunningFor303())
        return;
    const int64_t i = cursor303Position();
    const auto& row = patternGenerator303().pitch;
    if (i >= static_cast<int64_t>(row.size()))
        return;
    const int64_t octave = row[static_cast<size_t>(i)].octave;
    // For example, pitch class 3 at octave -1 gives 60 + 3 - 12 = 51.
    start303Audition(clampedWideNote(__int128(60) + std::clamp<int64_t>(pitchClass, 0, 12) + __int128(12) * octave));
}

void SequencerStore::audition303CursorStep()
{
    // Time mode and steps without a pitch have nothing to audition.
    if (patternGenerator303().mode == PatternGenerator303Mode::time || isPlaybackRunningFor303())
        return;
    const int64_t i = cursor303Position();
    const auto& row = patternGenerator303().pitch;
    if (i >= static_cast<int64_t>(row.size()) || !row[static_cast<size_t>(i)].pitch)
        return;
    const PatternGenerator303PitchStep& step = row[static_cast<size_t>(i)];
    start303Audition(clampedWideNote(__int128(*step.pitch) + __int128(12) * step.octave));
}

void SequencerStore::stop303Audition()
{
    // A note-off is sent only when both the note and the channel were recorded, but both are
    // cleared either way.
    if (patternGenerator303AuditioningNote && patternGenerator303AuditioningChannel)
        sendImmediateNoteOff(*patternGenerator303AuditioningNote, *patternGenerator303AuditioningChannel);
    patternGenerator303AuditioningNote = std::nullopt;
    patternGenerator303AuditioningChannel = std::nullopt;
}

// ---------------------------------------------------------------------------------------------------- undo session

void SequencerStore::close303Generator()
{
    // Does nothing unless the 303 dialog is the active modal.
    if (activeModal() != KepModal::patternGenerator303)
        return;
    stop303Audition();
    activeModal.set(std::nullopt); // its observer commits the session
}

void SequencerStore::open303UndoSession()
{
    // Snapshots the preset as canonical bytes so that commit can compare against it, and clears
    // the change flag.
    patternGenerator303UndoSessionBaselinePresetData = encodeDocumentSortedKeys();
    patternGenerator303UndoSessionHasChanges = false;
}

void SequencerStore::commit303UndoSession()
{
    if (patternGenerator303UndoSessionHasChanges) {
        const std::optional<Bytes> now = encodeDocumentSortedKeys();
        const auto& baseline = patternGenerator303UndoSessionBaselinePresetData;
        // Skips the undo step only when both encodings exist and are byte-equal. For example,
        // toggling an accent twice yields identical bytes, so no step is recorded. A failed
        // encoding counts as a change.
        if (!(baseline && now && *baseline == *now)) {
            beginUndoTransaction("303 pattern generator");
            endUndoTransaction();
        }
    }
    // Resets the session state so the next session starts from a fresh baseline.
    patternGenerator303UndoSessionBaselinePresetData = std::nullopt;
    patternGenerator303UndoSessionHasChanges = false;
}

std::optional<SequencerStore::Bytes> SequencerStore::encodeDocumentSortedKeys() const
{
    // Round-trips the preset through nlohmann::json so equal presets encode to equal bytes
    // regardless of key order. Invalid UTF-8 is replaced instead of throwing, and any exception
    // returns nullopt.
    try {
        // nlohmann::json keeps object keys in a sorted map; the writer's order is dropped on the way.
        const nlohmann::json sorted = nlohmann::json::parse(
            PresetJson::toJson(preset()).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
        const std::string text = platform::json::write(sorted, platform::json::WriteStyle::compactSorted());
        return Bytes(text.begin(), text.end());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace kep
