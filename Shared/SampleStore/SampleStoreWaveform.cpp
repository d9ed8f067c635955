// The waveform editor's operations on the selected slot: the window, gain and name, audition, and
// the sample processing (trim, resample, quarter-octave reduction, saving the window).

#include "Shared/SampleStore/SampleStore.h"

#include <algorithm>

#include "platform/Uuid.h"
#include "Shared/SampleStore/SlotSampleProcessing.h"
#include "Shared/WavCodec.h"

namespace kep {

namespace {

constexpr double kQuarterOctave = 1.189207115002721;  // the fourth root of 2
// Quarter-octave reduction is refused once the new rate would fall below this.
constexpr int64_t kLowestReducedRate = 4000;
// The most frames a rate change may produce: 30 s at the highest rate a WAV here may carry. A
// damaged document can hold a long sample at an absurdly low rate.
constexpr double kMaxProcessedFrames = 30.0 * static_cast<double>(kMaxSampleRate);

// Gives nullopt when the slot has no sample data or the data does not decode as a WAV.
std::optional<WavPcm16> decodedSample(const SampleSlot& slot) {
    if (!slot.sampleData) return std::nullopt;
    return decodeWAV(slot.sampleData->span());
}

} // namespace

// Needs a non-empty window. The playing flag and start time are set even if no host closure is
// installed.
void SampleStore::startWaveformAudition() {
    const int slot = selectedSlot();
    const SampleSlot* current = slotAt(slot);
    if (!current) return;
    const SampleRange range = sampleRange(*current);
    const int64_t gainDb = current->sampleGainDb;
    if (range.isEmpty()) return;
    waveformAuditionPlaying.set(true);
    waveformAuditionStartedAt.set(runLoop_.now());
    if (hostedBeginWaveformAudition) hostedBeginWaveformAudition(slot, range.start, range.end, gainDb);
}

// This does nothing when nothing is playing, so every processing step can call it first.
void SampleStore::stopWaveformAudition() {
    if (!waveformAuditionPlaying()) return;
    waveformAuditionPlaying.set(false);
    waveformAuditionStartedAt.set(std::nullopt);
    if (hostedEndWaveformAudition) hostedEndWaveformAudition();
}

void SampleStore::setSelectedSlotSampleStart(int64_t start) {
    const SampleSlot* current = slotAt(selectedSlot());
    if (!current) return;
    const SampleRange range = sampleRange(*current);
    if (range.isEmpty()) return;
    // The start is clamped to the range 0 through end − 1. With end 100, a requested start of 250
    // becomes 99.
    const int64_t value = std::clamp<int64_t>(start, 0, std::max<int64_t>(range.end - 1, 0));
    if (value != range.start) setSelectedSlotStartKeepingEnd(value, range.length);
}

void SampleStore::setSelectedSlotSampleEnd(int64_t end) {
    const SampleSlot* current = slotAt(selectedSlot());
    if (!current) return;
    const SampleRange range = sampleRange(*current);
    if (range.isEmpty()) return;
    // The end is clamped between start + 1 and length. The min keeps the lower bound from passing
    // length when start equals length. With start 10 and length 100, a requested end of 5 becomes
    // 11.
    const int64_t value = std::clamp<int64_t>(end, std::min(range.start + 1, range.length), range.length);
    if (value != range.end) setSelectedSlotEndSample(value);
}

void SampleStore::setSelectedSlotSampleGain(int64_t gainDb) {
    const SampleSlot* current = slotAt(selectedSlot());
    if (!current) return;
    // Gain is held to ±12 dB, and an unchanged value makes no edit.
    const int64_t value = std::clamp<int64_t>(gainDb, -12, 12);
    if (value != current->sampleGainDb) setSelectedSlotGainDb(value);
}

void SampleStore::renameSelectedSlotSample(std::string_view text) {
    const SampleSlot* current = slotAt(selectedSlot());
    if (!current) return;
    // The normalised name is what is compared, so text that normalises to the current name changes
    // nothing.
    std::string name = sampleDisplayName(text);
    if (name != current->displayFileName) setSelectedSlotDisplayName(std::move(name));
}

void SampleStore::trimSelectedSlotSample() {
    stopWaveformAudition();
    const SampleSlot* current = slotAt(selectedSlot());
    if (!current) return;
    const SampleRange range = sampleRange(*current);
    if (range.isEmpty()) return;
    const std::optional<WavPcm16> decoded = decodedSample(*current);
    if (!decoded) {
        showAlert("Trim failed", "Could not trim the selected sample.");
        return;
    }
    // A window that cutWindow rejects ends the trim silently. The kept span runs from first up to,
    // but not including, last.
    const auto cut = cutWindow(static_cast<int64_t>(decoded->samples.size()), range.start, range.end);
    if (!cut) return;
    const std::span<const int16_t> kept(decoded->samples.data() + cut->first,
                                        static_cast<size_t>(cut->last - cut->first));
    auto wav = encodeWAV(kept, decoded->sampleRate);
    if (!wav) {
        showAlert("Trim failed", "Could not trim the selected sample.");
        return;
    }
    replaceSelectedSlotSampleTrimmed(std::move(*wav), static_cast<int64_t>(kept.size()));
}

void SampleStore::resampleSelectedSlotSample(int64_t rate) {
    stopWaveformAudition();
    const SampleSlot* current = slotAt(selectedSlot());
    if (!current) return;
    const std::optional<WavPcm16> decoded = decodedSample(*current);
    if (!decoded || decoded->samples.empty()) {
        showAlert("Process failed", "Could not process the selected sample.");
        return;
    }
    // The same rate, or a rate below 1, is ignored without an alert.
    if (rate == decoded->sampleRate || rate < 1) return;
    // No WAV of ours can carry a faster rate.
    if (rate > kMaxSampleRate) return;
    // The step is the old rate over the new one. Going from 48000 to 24000 gives a step of 2,
    // which halves the frame count.
    const double step = static_cast<double>(decoded->sampleRate) / static_cast<double>(rate);
    if (static_cast<double>(decoded->samples.size()) / step > kMaxProcessedFrames) {
        showAlert("Process failed", "Could not process the selected sample.");
        return;
    }
    replaceSelectedSlotSampleResampled(*decoded, step, rate);
}

void SampleStore::reduceSelectedSlotSampleRate() {
    stopWaveformAudition();
    const SampleSlot* current = slotAt(selectedSlot());
    if (!current) return;
    const std::optional<WavPcm16> decoded = decodedSample(*current);
    if (!decoded || decoded->samples.empty()) {
        showAlert("Process failed", "Could not process the selected sample.");
        return;
    }
    // 44100 / 1.18921 ≈ 37083.5, which rounds to 37084.
    const int64_t rate = roundHalfAwayFromZero(static_cast<double>(decoded->sampleRate) / kQuarterOctave);
    if (rate < kLowestReducedRate) return;
    replaceSelectedSlotSampleResampled(*decoded, kQuarterOctave, rate);
}

void SampleStore::saveSelectionAsWAV() {
    stopWaveformAudition();
    const SampleSlot* current = slotAt(selectedSlot());
    if (!current) return;
    // Works on a copy of the slot, so the pointer from slotAt is not used after this point.
    const SampleSlot slot = *current;
    const SampleRange range = sampleRange(slot);
    if (range.isEmpty()) return;
    const std::optional<WavPcm16> decoded = decodedSample(slot);
    if (!decoded) {
        showAlert("Save selection", "Could not read the selected sample.");
        return;
    }
    const auto cut = cutWindow(static_cast<int64_t>(decoded->samples.size()), range.start, range.end);
    if (!cut) return;
    const std::span<const int16_t> selection(decoded->samples.data() + cut->first,
                                             static_cast<size_t>(cut->last - cut->first));
    // The exported frames carry the slot's gain and may come out at a different rate from the
    // stored sample, which is why exported.sampleRate is used for encoding.
    const RateAndFrames exported = resampleAndGain(selection, decoded->sampleRate, slot.sampleGainDb);
    auto wav = encodeWAV(exported.frames, exported.sampleRate);
    if (!wav) {
        showAlert("Save selection", "Could not read the selected sample.");
        return;
    }
    beginSaveSlotSample(*wav, panelSampleName(slot));
}

void SampleStore::confirmClearHistory() {
    dialog.set(DialogRequest::confirm("Undo history", "Delete undo / redo history ?", "Delete", "Cancel",
                                      weakly([](SampleStore& store) { store.clearHistory(); })));
}

// ---------------------------------------------------------------- slot writers

void SampleStore::setSelectedSlotField(SlotIntField field, int64_t value) {
    // field is a pointer to a member, so one writer serves every integer slot field.
    editStep(selectedSlot(), [&](SampleSlot& slot) { slot.*field = value; });
}

void SampleStore::setSelectedSlotDisplayName(std::string name) {
    editStep(selectedSlot(), [&](SampleSlot& slot) { slot.displayFileName = std::move(name); });
}

void SampleStore::setSelectedSlotStartKeepingEnd(int64_t start, int64_t length) {
    editStep(selectedSlot(), [&](SampleSlot& slot) {
        slot.sampleStartSmpl = start;
        // The end moves only when the start has reached it. It moves to start + 1, capped at
        // length: with start 99, end 50 and length 100, end becomes 100.
        if (start >= slot.sampleEndSmpl) slot.sampleEndSmpl = std::min(start + 1, length);
    });
}

void SampleStore::replaceSelectedSlotSampleTrimmed(Bytes wav, int64_t frameCount) {
    editStep(selectedSlot(), [&](SampleSlot& slot) {
        slot.sampleData = SampleBytes(std::move(wav));
        // New audio gets a fresh sample id. The window then covers the whole trimmed sample and
        // every offset is reset.
        slot.sampleID = platform::newUuidString();
        slot.sampleLengthSmpl = frameCount;
        slot.sampleStartSmpl = 0;
        slot.sampleEndSmpl = frameCount;
        slot.sampleStartOffsetSmpl = 0;
        slot.sampleEndOffsetSmpl = 0;
        slot.sampleLoopOffsetSmpl = 0;
    });
}

void SampleStore::replaceSelectedSlotSampleResampled(const WavPcm16& decoded, double step, int64_t rate) {
    std::vector<int16_t> frames = resampleLinear12Bit(decoded.samples, step);
    // An empty result from the resampler changes nothing and shows no alert.
    if (frames.empty()) return;
    auto wav = encodeWAV(frames, rate);
    if (!wav) {
        showAlert("Process failed", "Could not process the selected sample.");
        return;
    }
    // The ratio of new to old frame counts is used to rescale the slot's stored positions.
    const double ratio = static_cast<double>(frames.size()) / static_cast<double>(decoded.samples.size());
    replaceSelectedSlotSampleScaled(std::move(*wav), static_cast<int64_t>(frames.size()), ratio);
}

void SampleStore::replaceSelectedSlotSampleScaled(Bytes wav, int64_t frameCount, double ratio) {
    // With a ratio of 0.5, a start of 101 becomes 50.5 and rounds to 51. Start and end are clamped
    // to 0 through frameCount; the three offsets are scaled without clamping.
    auto scaled = [ratio](int64_t value) { return roundHalfAwayFromZero(static_cast<double>(value) * ratio); };
    editStep(selectedSlot(), [&](SampleSlot& slot) {
        slot.sampleData = SampleBytes(std::move(wav));
        slot.sampleID = platform::newUuidString();
        slot.sampleLengthSmpl = frameCount;
        slot.sampleStartSmpl = std::clamp<int64_t>(scaled(slot.sampleStartSmpl), 0, frameCount);
        slot.sampleEndSmpl = std::clamp<int64_t>(scaled(slot.sampleEndSmpl), 0, frameCount);
        slot.sampleStartOffsetSmpl = scaled(slot.sampleStartOffsetSmpl);
        slot.sampleEndOffsetSmpl = scaled(slot.sampleEndOffsetSmpl);
        slot.sampleLoopOffsetSmpl = scaled(slot.sampleLoopOffsetSmpl);
    });
}

} // namespace kep
