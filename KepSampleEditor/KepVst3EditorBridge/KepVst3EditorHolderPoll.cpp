// The 1/30 s tick: everything the editor shows of the running engine is fetched here (the engine
// never calls the editor), and what the sequencer store produced since the last tick goes out.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "KepSampleEditor/KepVst3EditorBridge/KepVst3EditorHolder.h"
#include "KepSampleEditor/KepVst3EditorBridge/MIDILearnSlotField.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/SequencerStore/SequencerStore.h"

namespace kep::vst3 {

void KepVst3EditorHolder::startPollTimer() {
    std::weak_ptr<KepVst3EditorHolder> weak = weak_from_this();
    pollTimer_ = runLoop_.scheduleRepeating(kPollInterval, [weak] {
        if (auto holder = weak.lock()) holder->poll();
    });
}

void KepVst3EditorHolder::poll() {
    if (isInvalidated()) return;
    // Work below may end the editor (a store closure, a dialog); keep the holder for the tick.
    const auto keep = shared_from_this();
    const KepVst3EngineHooks& h = hooks_;
    void* engine = h.engine;

    // A restore first: the engine's answer on keeping follows what this editor could load of it.
    if (h.restoredBlobGeneration && h.restoredBlobGeneration(engine) != lastRestoredGeneration_) {
        restoreFromEngine();
        // What the editor shows of a restore, loaded or not, is no edit of the user's.
        takeShownValuesAsReported();
    }
    followKeptState();

    // A theme chosen in another open instance reaches this one through the shared theme file (one
    // date check per tick; the file is read only when it changed).
    store_->reloadThemeIfFileChanged();

    if (h.slotActivityMask) store_->updateSlotMIDIActivity(h.slotActivityMask(engine));

    if (h.controlModulation) {
        std::vector<int> values;
        values.reserve(kSlots * kModulationTargets);
        for (int slot = 0; slot < kSlots; ++slot) {
            for (int target = 1; target <= kModulationTargets; ++target) {
                values.push_back(h.controlModulation(engine, slot, target));
            }
        }
        store_->updateSlotControlModulation(values);
    }

    if (h.inputMeterDb) store_->updateRecInputMeter(h.inputMeterDb(engine));

    if (h.setMidiInCaptureChannel) {
        int32_t channel = -1;
        const int selected = store_->selectedSlotIndex();
        const auto& slots = store_->preset().slots;
        if (store_->midiInCaptureEnabled() && selected >= 0 && selected < kSlots &&
            static_cast<size_t>(selected) < slots.size()) {
            channel = static_cast<int32_t>(std::clamp<int64_t>(slots[static_cast<size_t>(selected)].channel - 1, 0, 15));
        }
        h.setMidiInCaptureChannel(engine, channel);
    }

    if (h.popIncomingMIDIMessage) {
        uint8_t status = 0;
        uint8_t data1 = 0;
        uint8_t data2 = 0;
        while (!isInvalidated() && h.popIncomingMIDIMessage(engine, &status, &data1, &data2) != 0) {
            handleIncomingMIDI(status, data1, data2);
        }
    }

    if (h.popSlotSettingChange) {
        bool changed = false;
        std::vector<int32_t> learned;
        int32_t setByHost = 0;
        for (int32_t event = h.popSlotSettingChange(engine, &setByHost); event >= 0;
             event = h.popSlotSettingChange(engine, &setByHost)) {
            if (!applyControllerChange(event)) continue;
            changed = true;
            if (setByHost == 0) learned.push_back(event);
        }
        if (changed) followEngineSettingChanges(learned);
    }

    pushSceneLaunchDocument();

    const int64_t scene = sequencerStore_->activeSceneIndex();
    if (scene != reportedSceneIndex_) {
        reportedSceneIndex_ = scene;
        // A scene the host's own parameter launched is the host's already.
        const bool hostHasIt = scene == hostSetSceneIndex_;
        hostSetSceneIndex_ = -1;
        if (!hostHasIt && h.sendSceneEdit) h.sendSceneEdit(engine, static_cast<int32_t>(scene));
    }

    if (h.popSceneLaunchNoticeFrom || h.popSceneLaunchNotice) {
        for (;;) {
            double beat = std::numeric_limits<double>::quiet_NaN();
            int32_t setByHost = 0;
            const int32_t notice = h.popSceneLaunchNoticeFrom ? h.popSceneLaunchNoticeFrom(engine, &beat, &setByHost)
                                                              : h.popSceneLaunchNotice(engine, &beat);
            if (notice < 0) break;
            if (setByHost != 0) hostSetSceneIndex_ = notice;
            sequencerStore_->applyEngineSceneLaunchNotice(notice, std::isfinite(beat) ? std::optional<double>(beat)
                                                                                         : std::nullopt);
        }
    }

    if (h.lastCCSeen) {
        const int32_t token = h.lastCCSeen(engine);
        if (token != lastCCSeenToken_) {
            lastCCSeenToken_ = token;
            if (token != 0) store_->learnMIDICC(token & 0x7F);
        }
    }

    if (h.dequeueFinishedCaptureSlotIndex) {
        for (int32_t slot = h.dequeueFinishedCaptureSlotIndex(engine); slot >= 0;
             slot = h.dequeueFinishedCaptureSlotIndex(engine)) {
            const int32_t frames = h.finishedCaptureFrameCount ? h.finishedCaptureFrameCount(engine) : 0;
            if (frames <= 0) {
                if (h.releaseFinishedCapture) h.releaseFinishedCapture(engine);
                continue;
            }
            std::vector<int16_t> samples(static_cast<size_t>(frames), 0);
            const int32_t copied = h.copyFinishedCaptureFrames ? h.copyFinishedCaptureFrames(engine, samples.data(), frames) : 0;
            if (h.releaseFinishedCapture) h.releaseFinishedCapture(engine);
            if (copied <= 0) continue;
            samples.resize(static_cast<size_t>(std::min(copied, frames)));
            const int32_t limit = h.captureMaxFrames ? h.captureMaxFrames(engine) : std::numeric_limits<int32_t>::max();
            storeFinishedCapture(slot, std::move(samples), copied >= limit);
        }
    }
}

void KepVst3EditorHolder::handleIncomingMIDI(uint8_t status, uint8_t data1, uint8_t data2) {
    const int64_t note = data1 & 0x7F;
    switch (status & 0xF0) {
    case 0x80:
        sequencerStore_->handleIncomingMIDINote(note, false);
        break;
    case 0x90: {
        const int64_t velocity = data2 & 0x7F;
        // A note-on of velocity 0 is a note-off and is not recorded.
        if (velocity != 0) sequencerStore_->handleLiveStepRecordNote(note, velocity, (status & 0x0F) + 1);
        sequencerStore_->handleIncomingMIDINote(note, velocity != 0);
        break;
    }
    default:
        break;
    }
}

bool KepVst3EditorHolder::applyControllerChange(int32_t event) {
    if (event > 0xBFFFF) return false;
    const auto element = midiLearnElementFromRaw((event >> 12) & 31);
    if (!element) return false;
    const int slot = event >> 17;
    const int64_t value = static_cast<int64_t>(event & 0xFFF) - 2048;
    const std::string label = midiLearnLabel(*element);
    const MIDILearnSlotField field = midiLearnSlotField(*element);
    if (!field.drivesSlot()) {
        // A scene launch writes nothing; it is only shown.
        if (value != 0) store_->showLastChangedControl(label, "LAUNCH");
        return false;
    }
    const auto& slots = store_->preset().slots;
    if (slot < 0 || static_cast<size_t>(slot) >= slots.size()) return false;
    const SampleSlot& current = slots[static_cast<size_t>(slot)];
    std::string text;
    SamplePreset changed = store_->preset();
    SampleSlot& target = changed.slots[static_cast<size_t>(slot)];
    if (field.integer != nullptr) {
        if (current.*field.integer == value) return false;
        target.*field.integer = value;
        text = std::to_string(value);
    } else {
        const bool on = value != 0;
        if ((current.*field.boolean && value == 1) || (!(current.*field.boolean) && value == 0)) return false;
        target.*field.boolean = on;
        text = on ? "ON" : "OFF";
    }
    // The engine made this change itself: no undo step, nothing sent back to the engine.
    store_->preset.set(std::move(changed));
    store_->showLastChangedControl(label, text);
    return true;
}

void KepVst3EditorHolder::pushSceneLaunchDocument() {
    if (!hooks_.setSceneLaunchDocument) return;
    const int64_t revision = sequencerStore_->sceneLaunchDocumentRevision;
    if (revision == pushedSceneLaunchRevision_) return;
    const double now = runLoop_.now();
    if (lastSceneLaunchDocumentPush_ && now - *lastSceneLaunchDocumentPush_ < kSceneLaunchDocumentInterval) return;
    const auto document = sequencerStore_->encodeDocument();
    // Not recorded: a later tick tries again.
    if (!document || document->empty() || document->size() > static_cast<size_t>(INT32_MAX)) return;
    pushedSceneLaunchRevision_ = revision;
    lastSceneLaunchDocumentPush_ = now;
    hooks_.setSceneLaunchDocument(hooks_.engine, document->data(), static_cast<int32_t>(document->size()));
}

} // namespace kep::vst3
