// The play configuration derived from the document and sent to the engine, and the store's
// immediate MIDI.

#include "Shared/SequencerStore/SequencerStore.h"

#include "Shared/SampleEnumerations.h"

#include <algorithm>

namespace kep {

namespace {

using Steps = AppPlayTrackConfig::Steps;
// Fixed length of every per-step array in a track config; lane steps past this count are ignored.
constexpr size_t kConfigSteps = AppPlayTrackConfig::kSteps;

// Gives the lane's loop end within 1 to 64, so 0 becomes 1 and 100 becomes 64.
int64_t clampedLastStep(const Lane& lane)
{
    return std::clamp<int64_t>(lane.lastStep, 1, 64);
}

// The lane's first 64 steps, a shorter lane filled with `fill`, each value mapped.
template <class Map>
Steps laneSteps(const Lane& lane, int64_t fill, Map map)
{
    Steps out{};
    for (size_t s = 0; s < kConfigSteps; ++s)
        out[s] = map(s < lane.steps.size() ? lane.steps[s] : fill);
    return out;
}

Steps clampedSteps(const Lane& lane, int64_t fill, int64_t low, int64_t high)
{
    return laneSteps(lane, fill, [=](int64_t v) { return std::clamp(v, low, high); });
}

// An off target sends all zeros. Otherwise each value is clamped to -100 to 100 and shifted by
// 101, so -100 gives 1, 0 gives 101 and 100 gives 201. An encoded step is therefore never 0, which
// is the value an off target sends.
Steps encodeControlLaneSteps(const Lane& lane, ControlTarget target)
{
    if (target == ControlTarget::off)
        return Steps{};
    return laneSteps(lane, 0, [](int64_t v) { return std::clamp<int64_t>(v, -100, 100) + 101; });
}

int64_t clampedNote(int64_t note)
{
    return std::clamp<int64_t>(note, -12, 12);
}

// A step's chord comes from noteStepChords when that entry exists and is non-empty; otherwise it
// is the step's single note. Every note is clamped to -12 to 12, and the chord's first note also
// goes to notesSteps. For example, step value 20 with no chord gives {12}, and the chord {-15, 3}
// gives {-12, 3} with notesSteps -12.
void fillNotesAndChords(const Lane& lane, AppPlayTrackConfig& config)
{
    const size_t stored = lane.steps.size();
    for (size_t s = 0; s < kConfigSteps; ++s) {
        const int64_t base = clampedNote(s < stored ? lane.steps[s] : 0);
        NoteChord chord;
        if (s < stored) {
            const bool hasChord = lane.noteStepChords && s < lane.noteStepChords->size() &&
                                  !(*lane.noteStepChords)[s].empty();
            chord = hasChord ? (*lane.noteStepChords)[s] : NoteChord{lane.steps[s]};
        }
        for (int64_t& note : chord)
            note = clampedNote(note);
        // The chord is empty only for steps past the stored ones, which then play the base note 0.
        if (chord.empty())
            chord = NoteChord{base};
        config.notesSteps[s] = chord.front();
        config.noteStepChords[s] = std::move(chord);
    }
}

} // namespace

// A valid scene index supplies the scene's chord as the note pool and its pattern slots; any other
// index uses the document's notesPool and no slots. Only the first effectiveTrackCount tracks are
// built, and the code relies on that count not exceeding tracks.size(). Solo is checked among
// those tracks only.
SequencerStore::AppPlayBuild SequencerStore::buildAppPlayTrackConfigs(
    std::optional<int64_t> sceneIndex, const std::map<TrackID, int64_t>& patternOverrides) const
{
    const Preset& document = preset();
    AppPlayBuild build;
    const ScenePatternSlots* scenePatterns = nullptr;
    if (sceneIndex && *sceneIndex >= 0 && *sceneIndex < static_cast<int64_t>(document.chordPresets.size())) {
        const ChordPreset& scene = document.chordPresets[static_cast<size_t>(*sceneIndex)];
        scenePatterns = &scene.patterns;
        build.notePool = scene.chord;
    } else {
        build.notePool = document.notesPool;
    }
    const auto inUse = static_cast<size_t>(effectiveTrackCount());
    const bool anySolo = std::any_of(document.tracks.begin(), document.tracks.begin() + static_cast<ptrdiff_t>(inUse),
                                     [](const Track& track) { return track.solo; });
    for (size_t i = 0; i < inUse; ++i)
        build.configs.push_back(makeAppPlayTrackConfig(static_cast<int64_t>(i), document.tracks[i], patternOverrides,
                                                       scenePatterns, anySolo));
    build.swingPercent = std::clamp<int64_t>(document.swingPercent, Preset::kMinSwing, Preset::kMaxSwing);
    return build;
}

// The pattern index is chosen in this order: the override for the track ID, then the scene slot,
// then the track's selected pattern. The result is clamped into the existing patterns, so index 10
// with 8 patterns plays the last one.
AppPlayTrackConfig SequencerStore::makeAppPlayTrackConfig(int64_t trackIndex, const Track& track,
                                                          const std::map<TrackID, int64_t>& patternOverrides,
                                                          const ScenePatternSlots* scenePatterns, bool anySolo) const
{
    int64_t patternIndex = 0;
    if (const auto it = patternOverrides.find(track.id); it != patternOverrides.end()) {
        patternIndex = it->second;
    } else if (scenePatterns && trackIndex >= 0 && trackIndex < static_cast<int64_t>(scenePatterns->size())) {
        const auto& slot = (*scenePatterns)[static_cast<size_t>(trackIndex)];
        // Scene slots are 1-based, so slot 3 gives index 2; a slot below 1 also falls back to
        // index 0.
        patternIndex = slot && *slot >= 1 ? *slot - 1 : 0; // an empty slot plays pattern 1
    } else {
        patternIndex = selectedPatternIndexOfTrack(track.id);
    }
    // A track without patterns plays a default one (adoption gives every track eight).
    const Pattern fallback = Pattern::makeDefault();
    const Pattern* pattern = &fallback;
    if (!track.patterns.empty()) {
        const auto last = static_cast<int64_t>(track.patterns.size()) - 1;
        pattern = &track.patterns[static_cast<size_t>(std::clamp<int64_t>(patternIndex, 0, last))];
    }

    AppPlayTrackConfig config;
    config.trackID = track.id;
    config.resolution = std::max<int64_t>(pattern->resolution, 1);
    config.direction = static_cast<int64_t>(caseIndex(pattern->direction));
    config.midiChannel = std::clamp<int64_t>(track.midiOutputChannel, 1, 16);
    config.midiOutOffsetMs = std::clamp<int64_t>(track.midiOutOffsetMs, -200, 200);
    // When any track in use is soloed, solo decides muting, and a soloed track plays even if its
    // mute flag is set.
    config.mute = anySolo ? !track.solo : track.mute;
    config.trackOctave = std::clamp<int64_t>(track.octave, -3, 3);
    config.trackTranspose = std::clamp<int64_t>(track.transpose, -12, 12);
    config.outputChord = track.outputChord;
    config.ccAController = engineCode(track.controlATarget);
    config.ccBController = engineCode(track.controlBTarget);
    config.portamentoCC = 0; // the track's own portamento controller is not sent
    config.portamentoOnValue = std::clamp<int64_t>(track.portamentoOnValue, 0, 127);
    config.portamentoOffValue = std::clamp<int64_t>(track.portamentoOffValue, 0, 127);
    config.fillEmpty = track.fillEmpty;

    const Lane gate = pattern->lane(LaneKind::gate);
    const Lane tie = pattern->lane(LaneKind::tie);
    const Lane notes = pattern->lane(LaneKind::notes);
    const Lane fix = pattern->lane(LaneKind::fix);
    const Lane octave = pattern->lane(LaneKind::octave);
    const Lane velocity = pattern->lane(LaneKind::velocity);
    const Lane length = pattern->lane(LaneKind::length);
    const Lane probability = pattern->lane(LaneKind::probability);
    const Lane ccA = pattern->lane(LaneKind::ccA);
    const Lane ccB = pattern->lane(LaneKind::ccB);

    // Each lane loops on its own last step; the gate lane's last step becomes the track's main
    // lastStep. The fix lane has no loop end in the config.
    config.lastStep = clampedLastStep(gate);
    config.tieLastStep = clampedLastStep(tie);
    config.notesLastStep = clampedLastStep(notes);
    config.octaveLastStep = clampedLastStep(octave);
    config.velocityLastStep = clampedLastStep(velocity);
    config.lengthLastStep = clampedLastStep(length);
    config.probabilityLastStep = clampedLastStep(probability);
    config.ccALastStep = clampedLastStep(ccA);
    config.ccBLastStep = clampedLastStep(ccB);

    // Gate values pass through unclamped and fix is reduced to 0 or 1. Steps past a lane's stored
    // length default to velocity 100, length 75 and 0 for the other lanes.
    config.gateSteps = laneSteps(gate, 0, [](int64_t v) { return v; });
    config.tieSteps = clampedSteps(tie, 0, 0, 2);
    fillNotesAndChords(notes, config);
    config.fixSteps = laneSteps(fix, 0, [](int64_t v) -> int64_t { return v != 0 ? 1 : 0; });
    config.octaveSteps = clampedSteps(octave, 0, -3, 3);
    config.velocitySteps = clampedSteps(velocity, 100, 0, 127);
    config.lengthSteps = clampedSteps(length, 75, 0, 100);
    config.probabilitySteps = clampedSteps(probability, 0, 0, 6);
    config.ccASteps = encodeControlLaneSteps(ccA, track.controlATarget);
    config.ccBSteps = encodeControlLaneSteps(ccB, track.controlBTarget);
    return config;
}

HostedAppPlayPayload SequencerStore::makeHostedAppPlayPayload(const std::vector<AppPlayTrackConfig>& configs,
                                                              const std::vector<int64_t>& notePool,
                                                              int64_t swingPercent)
{
    return HostedAppPlayPayload::make(configs, notePool, swingPercent);
}

// Bumps sceneLaunchDocumentRevision on every push. Offsets go to the engine first, one per config
// in config order, before the configure payload is sent.
void SequencerStore::pushAppPlayConfiguration(const std::vector<AppPlayTrackConfig>& configs,
                                              const std::vector<int64_t>& notePool, int64_t swingPercent)
{
    sceneLaunchDocumentRevision += 1;
    if (hostedAppPlaySetTrackMIDIOutOffsets) {
        std::vector<int64_t> offsets;
        for (const AppPlayTrackConfig& config : configs)
            offsets.push_back(config.midiOutOffsetMs);
        hostedAppPlaySetTrackMIDIOutOffsets(offsets);
    }
    if (hostedAppPlayConfigure)
        hostedAppPlayConfigure(makeHostedAppPlayPayload(configs, notePool, swingPercent));
}

// Merges the caller's release requests with any pending ones and clears the pending ones, and
// drops indices outside the preset's tracks. After that, the engine gets per-track notes off, then
// all notes off, then the track limit, the new configuration, rescheduled launches and the enabled
// flag.
void SequencerStore::refreshAppPlayConfiguration(bool releaseAllNotes, const std::set<int64_t>& releaseTrackIndices)
{
    // std::exchange reads the pending global release and clears it in one step.
    const bool releaseAll = releaseAllNotes || std::exchange(pendingAppPlayGlobalNoteRelease, false);
    std::set<int64_t> requested = releaseTrackIndices;
    requested.merge(pendingAppPlayTrackNoteReleaseIndices);
    pendingAppPlayTrackNoteReleaseIndices.clear();
    const auto trackCount = static_cast<int64_t>(preset().tracks.size());
    std::vector<int64_t> indices; // ascending, as the set keeps them
    for (const int64_t index : requested) {
        if (index >= 0 && index < trackCount)
            indices.push_back(index);
    }

    // The consumed requests are gone even when nothing reaches the engine.
    if (!isHostedUI() || hostedStartupConfigDeferred)
        return;
    if (!indices.empty() && hostedAppPlayForceNotesOffForTracks)
        hostedAppPlayForceNotesOffForTracks(indices);
    if (releaseAll && hostedAppPlayForceNotesOff)
        hostedAppPlayForceNotesOff();
    if (hostedAppPlaySetTrackLimit)
        hostedAppPlaySetTrackLimit(kTrackLimit);
    const AppPlayBuild build = buildAppPlayTrackConfigs(std::nullopt, {});
    pushAppPlayConfiguration(build.configs, build.notePool, build.swingPercent);
    rescheduleHostedPendingLaunches();
    if (hostedAppPlaySetEnabled)
        hostedAppPlaySetEnabled(useSequencer());
}

// Runs a full hosted start-up in order: push the configuration, enable playback, send every
// track's live CC values, and start the playhead timer. It does nothing unless the sequencer is in
// use and both the configure and enable closures exist.
void SequencerStore::configureHostedAppPlay()
{
    if (!isHostedUI() || hostedStartupConfigDeferred || !useSequencer() || !hostedAppPlayConfigure ||
        !hostedAppPlaySetEnabled)
        return;
    if (hostedAppPlaySetTrackLimit)
        hostedAppPlaySetTrackLimit(kTrackLimit);
    const AppPlayBuild build = buildAppPlayTrackConfigs(std::nullopt, {});
    pushAppPlayConfiguration(build.configs, build.notePool, build.swingPercent);
    hostedAppPlaySetEnabled(true);
    sendTrackLiveControlValues();
    hostedPlayheadTimerStart();
}

// Pushes the current configuration and marks playback running; it returns at once if playback is
// already running.
void SequencerStore::startAppPlay()
{
    if (appPlayRunning() || !useSequencer())
        return;
    if (!isHostedUI() || !hostedAppPlayConfigure || !hostedAppPlaySetEnabled)
        return;
    const AppPlayBuild build = buildAppPlayTrackConfigs(std::nullopt, {});
    pushAppPlayConfiguration(build.configs, build.notePool, build.swingPercent);
    hostedAppPlaySetEnabled(true);
    appPlayRunning.set(true);
}

// Each scheduled flag is replaced by the result of its reschedule call, so a failed reschedule
// leaves that launch unscheduled in the engine.
void SequencerStore::rescheduleHostedPendingLaunches()
{
    // A launch waiting in the engine carries a whole configuration, which the push just outdated.
    if (pendingSceneSelectionScheduledInHostedEngine && pendingSceneSelectionIndex &&
        pendingSceneSelectionTargetSixteenthStep)
        pendingSceneSelectionScheduledInHostedEngine =
            hostedScheduleSceneLaunch(*pendingSceneSelectionIndex, *pendingSceneSelectionTargetSixteenthStep);
    if (pendingPatternSelectionScheduledInHostedEngine && pendingPatternSelectionTrackID &&
        pendingPatternSelectionPatternIndex && pendingPatternSelectionTargetSixteenthStep)
        pendingPatternSelectionScheduledInHostedEngine =
            hostedSchedulePatternLaunch(*pendingPatternSelectionTrackID, *pendingPatternSelectionPatternIndex,
                                        *pendingPatternSelectionTargetSixteenthStep);
}

// Sends both live CC values of every track in the preset, including tracks beyond
// effectiveTrackCount, each on its own output channel.
void SequencerStore::sendTrackLiveControlValues()
{
    if (hostedStartupConfigDeferred)
        return;
    for (const Track& track : preset().tracks) {
        sendControlChangeBytes(track.ccA, track.liveCCA, track.midiOutputChannel);
        sendControlChangeBytes(track.ccB, track.liveCCB, track.midiOutputChannel);
    }
}

namespace {

// Adds the zero-based channel to the status nibble after clamping the channel to 1 to 16. For
// example, 0xB0 on channel 3 gives 0xB2, channel 0 gives 0xB0 and channel 20 gives 0xBF.
uint8_t statusByte(uint8_t type, int64_t channel)
{
    return static_cast<uint8_t>(type + (std::clamp<int64_t>(channel, 1, 16) - 1));
}

// Clamps to the 7-bit MIDI data range, so 200 gives 127 and -5 gives 0.
uint8_t dataByte(int64_t value)
{
    return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 127));
}

} // namespace

void SequencerStore::sendControlChangeBytes(int64_t controller, int64_t value, int64_t channel)
{
    if (isHostedUI() && hostedSendImmediateMIDI)
        hostedSendImmediateMIDI(statusByte(0xB0, channel), dataByte(controller), dataByte(value));
}

void SequencerStore::sendImmediateNoteOn(int64_t note, int64_t velocity, int64_t channel)
{
    if (isHostedUI() && hostedSendImmediateMIDI)
        hostedSendImmediateMIDI(statusByte(0x90, channel), dataByte(note), dataByte(velocity));
}

void SequencerStore::sendImmediateNoteOff(int64_t note, int64_t channel)
{
    // Note off is sent with velocity 0.
    if (isHostedUI() && hostedSendImmediateMIDI)
        hostedSendImmediateMIDI(statusByte(0x80, channel), dataByte(note), 0);
}

void SequencerStore::sendImmediateControlChange(int64_t controller, int64_t value, int64_t channel)
{
    sendControlChangeBytes(controller, value, channel);
}

// The closure is stored even outside the hosted UI. In the hosted UI, setting it starts the
// playhead timer and clearing it stops the timer.
void SequencerStore::setHostedAppPlayState(std::function<TrackPlayState(int64_t trackIndex)> closure)
{
    hostedAppPlayState_ = std::move(closure);
    if (!isHostedUI())
        return;
    if (hostedAppPlayState_)
        hostedPlayheadTimerStart();
    else
        hostedPlayheadTimerStop();
}

} // namespace kep
