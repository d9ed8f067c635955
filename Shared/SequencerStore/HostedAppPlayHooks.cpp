/*
 * Connects a sequencer store to an engine by filling the store's hosted closures with lambdas that
 * call a copied table of C function pointers. Each call passes the engine handle first. The
 * configure and launch closures pack the payload into the fixed-size configuration buffer before
 * each call, and integer arguments are saturated to int32. A missing function makes its closure do
 * nothing or return a neutral value: false, 0.0, four beats, or a default mask or state. Clearing
 * resets every closure to null, and both functions set the track state closure last.
 */
#include "Shared/SequencerStore/HostedAppPlayHooks.h"

#include "Shared/SequencerStore/SequencerStore.h"

#include <algorithm>
#include <limits>

namespace kep {

namespace {

// Saturates instead of wrapping: 2^40 becomes INT32_MAX, so a large value never reaches the engine
// with a flipped sign.
int32_t toInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace

void installHostedAppPlayHooks(SequencerStore& store, const HostedAppPlayHooks& hooks)
{
    // Each closure captures this copy by value, so the caller's table may go away after
    // installation. The closures keep using the engine pointer stored inside it.
    const HostedAppPlayHooks h = hooks;
    // The packed buffer always holds exactly this many words, so the count passed on is fixed
    // rather than read from each vector.
    constexpr auto kWords = static_cast<int32_t>(kSequencerConfigBufferWords);

    store.hostedAppPlayConfigure = [h](const HostedAppPlayPayload& payload) {
        if (!h.pushConfigBuffer)
            return;
        // The buffer is rebuilt on every call. The engine function receives a pointer into this
        // local vector, which lives only until the closure returns.
        const std::vector<int32_t> words = packSequencerConfigBuffer(payload);
        h.pushConfigBuffer(h.engine, words.data(), kWords);
    };
    store.hostedAppPlayScheduleSceneLaunch = [h](const HostedAppPlayPayload& payload, double beat) {
        if (!h.scheduleSceneLaunch)
            return;
        const std::vector<int32_t> words = packSequencerConfigBuffer(payload);
        h.scheduleSceneLaunch(h.engine, words.data(), kWords, beat);
    };
    store.hostedAppPlaySchedulePatternLaunch = [h](const HostedAppPlayPayload& payload, double beat, int64_t track) {
        if (!h.schedulePatternLaunch)
            return;
        const std::vector<int32_t> words = packSequencerConfigBuffer(payload);
        // The engine takes the launch beat before the track index.
        h.schedulePatternLaunch(h.engine, words.data(), kWords, beat, toInt32(track));
    };
    store.hostedAppPlaySetTrackLimit = [h](int64_t limit) {
        if (h.setTrackLimit)
            h.setTrackLimit(h.engine, toInt32(limit));
    };
    store.hostedAppPlaySetTrackMIDIOutOffsets = [h](const std::vector<int64_t>& offsets) {
        if (!h.setTrackMIDIOutOffsetsMs)
            return;
        // Offsets are saturated one by one in their original order, and the count passed is the
        // list's length.
        std::vector<int32_t> values;
        for (const int64_t offset : offsets)
            values.push_back(toInt32(offset));
        h.setTrackMIDIOutOffsetsMs(h.engine, values.data(), toInt32(static_cast<int64_t>(values.size())));
    };
    store.hostedAppPlayCancelPatternLaunch = [h] {
        if (h.cancelPatternLaunch)
            h.cancelPatternLaunch(h.engine);
    };
    store.hostedAppPlaySetResyncArmed = [h](bool armed) {
        if (h.setResyncArmed)
            h.setResyncArmed(h.engine, armed ? 1 : 0);
    };
    store.hostedAppPlayIsResyncArmed = [h] { return h.isResyncArmed ? h.isResyncArmed(h.engine) != 0 : false; };
    store.hostedAppPlaySetEnabled = [h](bool enabled) {
        if (h.setEnabled)
            h.setEnabled(h.engine, enabled ? 1 : 0);
    };
    store.hostedAppPlayForceNotesOff = [h] {
        if (h.forceAllNotesOff)
            h.forceAllNotesOff(h.engine);
    };
    store.hostedAppPlayForceNotesOffForTracks = [h](const std::vector<int64_t>& tracks) {
        // Only indices 0 through 5 become bits: tracks {0, 2, 9} give mask 0b101. When no index
        // qualifies, the engine is not called at all.
        uint32_t mask = 0;
        for (const int64_t track : tracks) {
            if (track >= 0 && track <= 5)
                mask |= 1u << track;
        }
        if (mask != 0 && h.forceTrackNotesOff)
            h.forceTrackNotesOff(h.engine, mask);
    };
    store.hostedSendImmediateMIDI = [h](uint8_t status, uint8_t data1, uint8_t data2) {
        if (h.sendImmediateMIDI)
            h.sendImmediateMIDI(h.engine, status, data1, data2);
    };
    store.hostedAppPlayActiveNotesMask = [h](int64_t track) {
        // Each half comes from its own function; a missing one leaves that half at NoteMask's
        // default.
        SequencerStore::NoteMask mask;
        if (h.currentActiveNotesLow)
            mask.low = h.currentActiveNotesLow(h.engine, toInt32(track));
        if (h.currentActiveNotesHigh)
            mask.high = h.currentActiveNotesHigh(h.engine, toInt32(track));
        return mask;
    };
    store.hostedAppPlayBeatPosition = [h] { return h.beatPosition ? h.beatPosition(h.engine) : 0.0; };
    store.hostedAppPlayGridAnchorBeat = [h] { return h.gridAnchorBeat ? h.gridAnchorBeat(h.engine) : 0.0; };
    store.hostedAppPlayMeasureProgress = [h] { return h.measureProgress ? h.measureProgress(h.engine) : 0.0; };
    store.hostedAppPlayMeasureLengthBeats = [h] {
        // With no function, a measure counts as four beats.
        return h.measureLengthBeats ? h.measureLengthBeats(h.engine) : 4.0;
    };
    store.setHostedAppPlayState([h](int64_t track) {
        SequencerStore::TrackPlayState state;
        if (h.currentStepGlobal)
            state.step = std::max<int64_t>(h.currentStepGlobal(h.engine, toInt32(track)), -1);
        state.moving = h.isTransportMoving ? h.isTransportMoving(h.engine) != 0 : false;
        return state;
    });
}

void clearHostedAppPlayHooks(SequencerStore& store)
{
    store.hostedAppPlayConfigure = nullptr;
    store.hostedAppPlayScheduleSceneLaunch = nullptr;
    store.hostedAppPlaySchedulePatternLaunch = nullptr;
    store.hostedAppPlaySetTrackLimit = nullptr;
    store.hostedAppPlaySetTrackMIDIOutOffsets = nullptr;
    store.hostedAppPlayCancelPatternLaunch = nullptr;
    store.hostedAppPlaySetResyncArmed = nullptr;
    store.hostedAppPlayIsResyncArmed = nullptr;
    store.hostedAppPlaySetEnabled = nullptr;
    store.hostedAppPlayForceNotesOff = nullptr;
    store.hostedAppPlayForceNotesOffForTracks = nullptr;
    store.hostedSendImmediateMIDI = nullptr;
    store.hostedAppPlayActiveNotesMask = nullptr;
    store.hostedAppPlayBeatPosition = nullptr;
    store.hostedAppPlayGridAnchorBeat = nullptr;
    store.hostedAppPlayMeasureProgress = nullptr;
    store.hostedAppPlayMeasureLengthBeats = nullptr;
    // Cleared through the setter, as it was installed, rather than by assigning a field.
    store.setHostedAppPlayState(nullptr);
}

} // namespace kep
