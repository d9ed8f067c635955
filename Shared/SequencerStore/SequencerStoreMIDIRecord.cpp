// The MIDI recorder's state machine behind the record button, mirrored from the engine at every
// playhead poll, and the export request for a finished recording.

#include "Shared/SequencerStore/SequencerStore.h"

#include "platform/Text.h"
#include "platform/Utf8.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <ctime>

namespace kep {

namespace {

// Keeps the space, hyphen, underscore, colon and plus characters, and any code point whose Unicode
// general category is a letter, a mark or a number; every other code point is turned into a space
// by sanitizeFileNameComponent.
bool keptInFileName(UChar32 c)
{
    if (c == ' ' || c == '-' || c == '_' || c == ':' || c == '+')
        return true;
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

} // namespace

// The record button, active only in the hosted UI, steps through four modes: idle goes to
// armStart, armStart cancels back to idle, recording goes to armStop, and armStop cancels back to
// recording. The mode set here is provisional, because pollMIDIRecordState overwrites it with the
// engine's own state at the next poll.
void SequencerStore::toggleMIDIRecord()
{
    if (!isHostedUI())
        return;
    switch (hostedMIDIRecordMode()) {
    case HostedMIDIRecordMode::idle:
        // Arming needs a play-state closure whose track 0 state reports the transport as moving;
        // otherwise an alert is shown and the mode stays idle.
        if (!hostedAppPlayState_ || !hostedAppPlayState_(0).moving) {
            dialog.set(StepsDialogRequest::alert("Record", "Start host transport first.", true));
            return;
        }
        // Progress is sampled now, so the arm indicator already shows the current bar position
        // before the next poll refreshes it.
        hostedMIDIRecordMeasureProgress.set(measureProgressNow());
        hostedMIDIRecordBarCount.set(0);
        hostedMIDIRecordMode.set(HostedMIDIRecordMode::armStart);
        if (hostedAppPlaySetMIDIRecordArmStart)
            hostedAppPlaySetMIDIRecordArmStart(true);
        return;
    case HostedMIDIRecordMode::armStart:
        if (hostedAppPlaySetMIDIRecordArmStart)
            hostedAppPlaySetMIDIRecordArmStart(false);
        hostedMIDIRecordMode.set(HostedMIDIRecordMode::idle);
        hostedMIDIRecordMeasureProgress.set(0.0);
        hostedMIDIRecordBarCount.set(0);
        return;
    case HostedMIDIRecordMode::recording:
        hostedMIDIRecordMeasureProgress.set(measureProgressNow());
        hostedMIDIRecordMode.set(HostedMIDIRecordMode::armStop);
        if (hostedAppPlaySetMIDIRecordArmStop)
            hostedAppPlaySetMIDIRecordArmStop(true);
        return;
    case HostedMIDIRecordMode::armStop:
        if (hostedAppPlaySetMIDIRecordArmStop)
            hostedAppPlaySetMIDIRecordArmStop(false);
        hostedMIDIRecordMode.set(HostedMIDIRecordMode::recording);
        hostedMIDIRecordMeasureProgress.set(0.0);
        return;
    }
}

// armStop counts as active because the engine keeps recording until the armed stop takes effect.
bool SequencerStore::isMIDIRecordActive() const
{
    const HostedMIDIRecordMode mode = hostedMIDIRecordMode();
    return mode == HostedMIDIRecordMode::recording || mode == HostedMIDIRecordMode::armStop;
}

std::optional<double> SequencerStore::midiRecordArmProgress() const
{
    const double progress = hostedMIDIRecordMeasureProgress();
    switch (hostedMIDIRecordMode()) {
    case HostedMIDIRecordMode::armStart:
        return std::clamp(progress, 0.0, 1.0);
    case HostedMIDIRecordMode::armStop:
        return progress >= 0 ? 1.0 - std::min(progress, 1.0) : 1.0;
    default:
        return std::nullopt;
    }
}

void SequencerStore::pollMIDIRecordState()
{
    if (!isHostedUI()) {
        resetMIDIRecordState(true);
        return;
    }
    const HostedMIDIRecordMode previous = hostedMIDIRecordMode();
    HostedMIDIRecordMode engine = HostedMIDIRecordMode::idle;
    if (hostedAppPlayMIDIRecordState) {
        const int64_t state = hostedAppPlayMIDIRecordState();
        // Codes outside 0 to 3, or a missing state closure, are read as idle.
        if (state >= 0 && state <= 3)
            engine = static_cast<HostedMIDIRecordMode>(state);
    }
    hostedMIDIRecordMode.set(engine);
    hostedMIDIRecordMeasureProgress.set(measureProgressNow());
    const int64_t bars = std::max<int64_t>(hostedAppPlayMIDIRecordBarCount ? hostedAppPlayMIDIRecordBarCount() : 0, 0);
    switch (engine) {
    case HostedMIDIRecordMode::recording:
    case HostedMIDIRecordMode::armStop:
        hostedMIDIRecordBarCount.set(bars);
        break;
    case HostedMIDIRecordMode::armStart:
        hostedMIDIRecordBarCount.set(0);
        break;
    case HostedMIDIRecordMode::idle:
        // A change from recording or armStop to idle marks a finished take. Because previous is
        // idle at the next poll, this handoff runs once per take.
        if (previous == HostedMIDIRecordMode::recording || previous == HostedMIDIRecordMode::armStop)
            finishMIDIRecording(bars);
        break;
    }
}

// While an earlier export is still pending, the new take is not consumed. With fewer than one bar,
// nothing is saved and the counter is cleared. Otherwise the engine's data is taken; when it is
// non-empty, it is held as a pending export and the folder picker is shown. When it is missing or
// empty, an alert is shown.
void SequencerStore::finishMIDIRecording(int64_t bars)
{
    if (pendingMIDIExportData)
        return; // the new recording stays in the engine
    if (bars < 1) {
        hostedMIDIRecordBarCount.set(0);
        return;
    }
    std::optional<Bytes> data = hostedAppPlayConsumeMIDIRecordData ? hostedAppPlayConsumeMIDIRecordData() : std::nullopt;
    if (data && !data->empty()) {
        pendingMIDIExportData = std::move(data);
        pendingMIDIExportBarCount = bars;
        pendingMIDIExportFileName = midiExportFileName(bars);
        isMIDIExportFolderPickerPresented.set(true);
        return;
    }
    dialog.set(StepsDialogRequest::alert("MIDI export", "unable to save"));
    hostedMIDIRecordBarCount.set(0);
}

// Builds a name from the local time stamp, "kepsteps", the sanitized preset name, the track count
// and the bar count. For example, a preset "Bass" with 4 tracks and 8 bars gives "<stamp> kepsteps
// Bass 4tracks 8bars.mid".
std::string SequencerStore::midiExportFileName(int64_t bars) const
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[64] = {};
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %Hh%M", &local);

    std::string name = std::string(stamp) + " kepsteps";
    const std::string presetName = platform::trimmed(currentPresetName());
    if (!presetName.empty()) {
        const std::string part = sanitizeFileNameComponent(presetName);
        // The preset part is skipped when it equals "kepsteps" in any letter case. This also
        // covers names that sanitize down to the "kepsteps" fallback, so the word is not repeated.
        if (!platform::equalsIgnoringCase(part, "kepsteps"))
            name += " " + part;
    }
    name += " " + std::to_string(std::max<int64_t>(effectiveTrackCount(), 1)) + "tracks";
    name += " " + std::to_string(std::max<int64_t>(bars, 1)) + "bars";
    return name + ".mid";
}

// Decodes the text as UTF-8 code point by code point. For example, "a/b  c" becomes "a b c".
// Spaces go through the replacement branch on purpose, so runs of removed characters and spaces
// collapse into a single space.
std::string SequencerStore::sanitizeFileNameComponent(std::string_view text)
{
    const std::string trimmed = platform::trimmed(platform::sanitizeUtf8(text));
    if (trimmed.empty())
        return "kepsteps";
    // Characters outside the kept set become spaces; runs of spaces become one.
    std::string replaced;
    const auto* bytes = reinterpret_cast<const uint8_t*>(trimmed.data());
    const auto length = static_cast<int32_t>(trimmed.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        // U8_NEXT sets c below zero for a malformed sequence, which becomes a space. A kept
        // character is copied as its original bytes, from start up to i.
        if (c >= 0 && keptInFileName(c) && c != ' ')
            replaced.append(trimmed, static_cast<size_t>(start), static_cast<size_t>(i - start));
        else if (replaced.empty() || replaced.back() != ' ')
            replaced += ' ';
    }
    // Trimming drops any spaces left at either end by replacements, and the result is cut to at
    // most 80 graphemes.
    const std::string result = platform::prefixGraphemes(platform::trimmed(replaced), 80);
    return result.empty() ? "kepsteps" : result;
}

// With dropExport false, only the indicator state is cleared, and a pending export and its folder
// picker are kept.
void SequencerStore::resetMIDIRecordState(bool dropExport)
{
    hostedMIDIRecordMode.set(HostedMIDIRecordMode::idle);
    hostedMIDIRecordMeasureProgress.set(0.0);
    hostedMIDIRecordBarCount.set(0);
    if (!dropExport)
        return;
    pendingMIDIExportData = std::nullopt;
    pendingMIDIExportFileName.clear();
    pendingMIDIExportBarCount = 0;
    isMIDIExportFolderPickerPresented.set(false);
}

} // namespace kep
