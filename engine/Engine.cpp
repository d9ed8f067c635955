/*
 * Drives the sampler from the host's process calls. Each block's note events, MIDI-controller
 * parameters and the sequencer's own events are gathered into one reserved list, sorted by frame
 * offset, and applied between render slices so each takes effect at its frame. Slot and scene
 * parameters are applied once per block from the last point of their queue. After a block, playing
 * settings are republished only when the sampler's settings revision or the sequencer's
 * scene-launch count moved. Controller-learned changes go back to the host unless an editor is
 * open, and the editor-facing methods forward edits through callbacks that may be unset.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kep {

namespace {

// Host values are 0..1; NaN counts as 0 so it never reaches an integer conversion.
double unitValue(double value) {
    if (std::isnan(value)) return 0.0;
    return std::clamp(value, 0.0, 1.0);
}

// Keeps event offsets inside the block: an offset of 600 in a 512-frame block becomes 511, and in
// a block of no frames every offset becomes 0.
int32_t clampOffset(int32_t offset, int32_t numSamples) { return std::clamp(offset, 0, std::max(numSamples - 1, 0)); }

// A slot's value of every kind (0 for the scene kinds). Each kind is a constant here, so each value
// is one load: a block that changed a setting gathers all of them.
template <int32_t... Kinds>
void gatherSlotValues(const SlotSettings& slot, std::array<int32_t, kSlotParameterKinds>& values,
                      std::integer_sequence<int32_t, Kinds...>) {
    ((values[Kinds] = isSlotSettingKind(Kinds) ? slot.valueForKind(Kinds) : 0), ...);
}

} // namespace

Engine::Engine() {
    // Both lists are reserved for the cap that append and the truncation in gatherEvents keep, so
    // neither grows during processing.
    events_.reserve(kMaxEngineEvents);
    sortScratch_.reserve(kMaxEngineEvents);
    sampler_.setLaneMasks(&laneMasks_);
    // Publishing once here gives readers settings before the first block is processed.
    publishPlayingSettings();
    state_.setPlayingSettingsSource(
        [this](PlayingSettings& settings, bool& settled) { return readPlayingSettings(settings, settled); });
}

Engine::~Engine() = default;

void Engine::setActive(bool active) {
    if (active) {
        // Each switch-on prepares the sampler at the current rate and restarts the sequencer.
        sampler_.prepare(sampleRate_);
        sequencer_.reset();
    } else {
        sampler_.reset();
    }
}

bool Engine::append(const EngineEvent& event) {
    // A full list refuses further events instead of growing, and the callers here drop them.
    if (events_.size() >= kMaxEngineEvents) return false;
    events_.push_back(event);
    return true;
}

void Engine::dispatchAll() {
    // Serves blocks that render nothing, so notes and parameter changes still take effect.
    for (const EngineEvent& event : events_) dispatchEvent(event);
}

void Engine::process(vst3::ProcessData& data) {
    // Both per-block reports start empty, so what goes back to the host covers this block only.
    sampler_.clearLearnedChanges();
    sequencer_.clearControllerScene();
    processBlock(data);
    // Most blocks change nothing a host can see: two counters tell, and the settings are gathered
    // and handed over only in a block that moved one.
    if (sampler_.settingsRevision() != publishedRevision_ || sequencer_.sceneLaunches() != publishedSceneLaunches_)
        publishPlayingSettings();
    if (sampler_.learnedChanges().any || sequencer_.controllerScene() >= 0) reportControllerMoves(data);
}

void Engine::reportControllerMoves(const vst3::ProcessData& data) {
    // An open editor tells the host itself, as it shows the moves.
    if (state_.editorProvidesDocument()) return;
    // Nothing is reported when the host gave no output parameter list.
    const vst3::ParameterChangesWriter changes(data.output_params);
    if (!changes.valid()) return;
    const Sampler::LearnedChanges& learned = sampler_.learnedChanges();
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const uint32_t kinds = learned.kinds[static_cast<size_t>(slot)];
        if (kinds == 0) continue;
        for (int32_t kind = 0; kind < kSlotParameterKinds; ++kind) {
            if ((kinds & (1u << kind)) == 0) continue;
            const SlotParameterRange range = slotParameterRange(kind);
            const int32_t value = learned.values[static_cast<size_t>(slot)][static_cast<size_t>(kind)];
            // Each ID is the slot base plus 32 per slot plus the kind. The value is normalised
            // against the kind's range, the inverse of applyParameterChange: 25 in a 0..100 range
            // goes out as 0.25.
            changes.add(static_cast<vst3::ParamID>(kSlotParameterIdBase + 32 * slot + kind), 0,
                        static_cast<double>(value - range.min) / (range.max - range.min));
        }
    }
    // Scenes are spread over 0..1 in sevenths: scene 7 is 1.0 and scene 3 is about 0.43.
    if (const int32_t scene = sequencer_.controllerScene(); scene >= 0)
        changes.add(kSceneParameterId, 0, scene / 7.0);
}

void Engine::publishPlayingSettings() {
    PlayingSettings now;
    const SamplerSettings& settings = sampler_.settings();
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        gatherSlotValues(settings.slots[static_cast<size_t>(slot)], now.slotValues[static_cast<size_t>(slot)],
                         std::make_integer_sequence<int32_t, kSlotParameterKinds>{});
    now.engineChanges = sampler_.engineChanges();
    now.configurationTaken = sampler_.configurationTaken();
    now.sceneLaunches = sequencer_.sceneLaunches();
    now.launchedScene = sequencer_.launchedScene();
    // Remembering both counters lets process skip republishing until one of them moves.
    publishedRevision_ = sampler_.settingsRevision();
    publishedSceneLaunches_ = now.sceneLaunches;
    playing_.publish(now);
}

bool Engine::readPlayingSettings(PlayingSettings& out, bool& settled) const {
    if (!playing_.read(out)) return false;
    // A configuration on its way has not played yet: what plays next is that one.
    settled = out.configurationTaken == sampler_.configurationsSent();
    return true;
}

void Engine::processBlock(vst3::ProcessData& data) {
    const int32_t n = data.nframes;
    // A block without frames still applies its events, all at offset 0, without rendering.
    if (n < 1) {
        gatherEvents(data, 0);
        dispatchAll();
        return;
    }

    sampler_.setTransportPlaying(data.ctx != nullptr && (data.ctx->state & vst3::kPlaying) != 0);

    int32_t scene = 0;
    // Scene requests are drained before rendering. A negative value ends the drain, and anything
    // queued after it waits for the next block.
    while (sampler_.popSceneRequest(scene)) {
        if (scene < 0) break;
        // With no editor open, a scene that cannot wait for its beat is the engine's to take.
        sequencer_.applySceneController(scene, !state_.editorProvidesDocument());
    }

    // Up to six buses give twelve channel pointers. A mono bus uses its one buffer as both left
    // and right, and a bus without buffers leaves its pair null.
    std::array<float*, 12> channels{};
    bool anyLeft = false;
    const int32_t buses = data.outputs != nullptr ? std::clamp(data.num_output_buses, 0, 6) : 0;
    for (int32_t b = 0; b < buses; ++b) {
        vst3::AudioBusBuffers& bus = data.outputs[b];
        if (bus.num_channels <= 0 || bus.channel_buffers_32 == nullptr) continue;
        float* left = bus.channel_buffers_32[0];
        float* right = bus.num_channels == 1 ? left : bus.channel_buffers_32[1];
        // Every bus that has buffers is marked as carrying sound before rendering.
        bus.channel_silence_bitset = 0;
        channels[static_cast<size_t>(2 * b)] = left;
        channels[static_cast<size_t>(2 * b + 1)] = right;
        anyLeft = anyLeft || left != nullptr;
    }
    const int32_t channelCount = std::min(2 * buses, 12);
    // With no left channel there is nowhere to render, but events are still applied so notes and
    // settings stay in step.
    if (!anyLeft) {
        gatherEvents(data, n);
        dispatchAll();
        return;
    }

    const float* input = nullptr;
    // Only the first channel of the first input bus is used, as a mono input.
    if (data.num_input_buses > 0 && data.inputs != nullptr && data.inputs[0].num_channels > 0 &&
        data.inputs[0].channel_buffers_32 != nullptr)
        input = data.inputs[0].channel_buffers_32[0];

    gatherEvents(data, n);
    // Events at frame 0 are applied before the first render call: take the handed-over samples
    // and settings first, or a note at the very start of the first block finds no sample.
    sampler_.takeHandovers();

    std::array<float*, 12> at{};
    int32_t p = 0;
    size_t j = 0;
    // Splits the block at each event offset: it renders from p up to the next event, then applies
    // every event at or before p. With events at 0 and 100 in 512 frames, the event at 0 applies
    // before any audio, frames 0..99 render, the second event applies, then frames 100..511
    // render. This depends on events_ being sorted, and clamping to p keeps a slice from going
    // backwards.
    while (true) {
        int32_t end = n;
        if (j < events_.size()) end = std::clamp(events_[j].offset, p, n);
        if (end > p) {
            // Each channel pointer is advanced to the slice start, and null channels stay null.
            for (size_t c = 0; c < at.size(); ++c) at[c] = channels[c] != nullptr ? channels[c] + p : nullptr;
            sampler_.render(input != nullptr ? input + p : nullptr, input != nullptr, at.data(), channelCount, end - p);
            p = end;
        }
        while (j < events_.size() && events_[j].offset <= p) dispatchEvent(events_[j++]);
        if (p >= n) break;
    }
    while (j < events_.size()) dispatchEvent(events_[j++]);
}

void Engine::gatherEvents(const vst3::ProcessData& data, int32_t numSamples) {
    events_.clear();

    // A negative channel lets each event keep its own channel; any other value forces every note
    // and controller onto that channel.
    const int32_t inputChannel = midiInChannel_.load(std::memory_order_relaxed);
    if (inputChannel != appliedMidiInChannel_) {
        // Keys held on the old channel would hang: end them before the new channel takes over.
        appliedMidiInChannel_ = inputChannel;
        // heldHostNotes_ keeps one bit per MIDI channel for each key with a host note held, and
        // each set bit becomes a note-off at offset 0.
        for (int32_t key = 0; key < 128; ++key) {
            const uint16_t held = heldHostNotes_[static_cast<size_t>(key)];
            if (held == 0) continue;
            heldHostNotes_[static_cast<size_t>(key)] = 0;
            for (int32_t c = 0; c < 16; ++c)
                if ((held & (1u << c)) != 0)
                    append(EngineEvent{0, 1, 0, static_cast<uint8_t>(c), static_cast<uint8_t>(key), 0.0});
        }
    }

    // The beat stays NaN unless the host reports playing with valid musical time and tempo. At 120
    // bpm and 48000 Hz, beatsPerFrame is 1/24000, so an event at offset 240 lands 0.01 beat after
    // the block start.
    double beatAtStart = std::numeric_limits<double>::quiet_NaN();
    double beatsPerFrame = 0.0;
    const uint32_t positionMask = vst3::kPlaying | vst3::kProjectTimeMusicValid | vst3::kTempoValid;
    if (data.ctx != nullptr && (data.ctx->state & positionMask) == positionMask && sampleRate_ > 0.0) {
        beatAtStart = data.ctx->project_time_quarters;
        beatsPerFrame = data.ctx->bpm / 60.0 / sampleRate_;
    }

    const vst3::EventListView list(data.input_events);
    const int32_t eventCount = list.count();
    for (int32_t i = 0; i < eventCount; ++i) {
        vst3::Event event{};
        if (!list.get(i, event)) continue;
        if (event.type != vst3::kNoteOnEvent && event.type != vst3::kNoteOffEvent) continue;
        // Once the list is full, further notes are skipped.
        if (events_.size() >= kMaxEngineEvents) continue;
        const bool on = event.type == vst3::kNoteOnEvent;
        const int32_t offset = clampOffset(event.sample_offset, numSamples);
        const int32_t ownChannel = on ? event.note_on.channel : event.note_off.channel;
        const int32_t pitch = on ? event.note_on.pitch : event.note_off.pitch;
        const double velocity = on ? event.note_on.velocity : event.note_off.velocity;
        // Channels wrap into 0..15 and pitches into 0..127 by masking.
        const auto channel = static_cast<uint8_t>((inputChannel >= 0 ? inputChannel : ownChannel) & 15);
        const auto key = static_cast<uint8_t>(pitch & 127);

        MidiInMessage message;
        message.status = static_cast<uint8_t>((on ? 0x90 : 0x80) | channel);
        message.data1 = key;
        // Velocity 0..1 becomes 0..127, so 0.5 rounds to 64.
        message.data2 = static_cast<uint8_t>(std::lround(unitValue(velocity) * 127.0));
        message.beat = beatAtStart + offset * beatsPerFrame;
        // The editor side reads these through popIncomingMidiMessage.
        incomingMidi_.push(message);

        const auto bit = static_cast<uint16_t>(1u << channel);
        // A note-on with velocity 0 clears the held bit as a note-off does, though it is still
        // queued as a note-on.
        if (on && velocity > 0.0)
            heldHostNotes_[key] |= bit;
        else
            heldHostNotes_[key] &= static_cast<uint16_t>(~bit);
        // Kind 0 is a note-on and kind 1 a note-off, matching dispatchEvent's switch.
        append(EngineEvent{offset, static_cast<uint8_t>(on ? 0 : 1), 0, channel, key, velocity});
    }

    const vst3::ParameterChangesView changes(data.input_params);
    const int32_t queueCount = changes.count();
    for (int32_t q = 0; q < queueCount; ++q) {
        const vst3::ParamValueQueueView queue = changes.queue(q);
        if (!queue.valid()) continue;
        const auto id = static_cast<int64_t>(queue.parameterId());
        // Slot and scene parameters are not timed events: applyParameterChange takes only the last
        // point of each queue.
        if ((id >= kSlotParameterIdBase && id < kSlotParameterIdBase + 32 * kSlotCount) || id == kSceneParameterId) {
            applyParameterChange(static_cast<int32_t>(id), queue, id != kSceneParameterId);
            continue;
        }
        if (id < kMidiParameterIdBase || id > kMidiParameterIdLast) continue;
        const auto index = static_cast<int32_t>(id - kMidiParameterIdBase);
        // Each channel has 130 MIDI parameters: controllers 0..127, 128 (ignored), and 129 for
        // pitch bend. Index 265 is controller 5 on channel 2.
        const int32_t controller = index % 130;
        const auto channel = static_cast<uint8_t>((inputChannel >= 0 ? inputChannel : index / 130) & 15);
        if (controller == 128) continue;
        const int32_t points = queue.pointCount();
        for (int32_t i = 0; i < points; ++i) {
            int32_t offset = 0;
            double value = 0.0;
            if (!queue.point(i, offset, value)) continue;
            if (events_.size() >= kMaxEngineEvents) break;
            offset = clampOffset(offset, numSamples);
            if (controller == 129) {
                append(EngineEvent{offset, 3, 0, channel, 0, value});
                continue;
            }
            // Controllers 120 and 123 (all sound off and all notes off) clear that channel's held
            // bits, so a later channel switch sends no note-offs for keys already ended.
            if (controller == 120 || controller == 123)
                for (uint16_t& held : heldHostNotes_) held &= static_cast<uint16_t>(~(1u << channel));
            append(EngineEvent{offset, 2, 0, channel, static_cast<uint8_t>(controller), value});
        }
    }

    // The sequencer adds its own events, which may go past the cap, so the list is cut back before
    // sorting.
    sequencer_.processBlock(data, numSamples, sampleRate_, events_, laneMasks_);
    if (events_.size() > kMaxEngineEvents) events_.resize(kMaxEngineEvents);
    sortEvents();
}

void Engine::sortEvents() {
    // Stable merge sort into reserved scratch: std::stable_sort may allocate on the audio thread.
    const size_t n = events_.size();
    if (n < 2) return;
    // A block whose events are already in order skips the merge.
    bool sorted = true;
    for (size_t i = 1; i < n && sorted; ++i) sorted = events_[i - 1].offset <= events_[i].offset;
    if (sorted) return;
    // n never exceeds the reserved capacity, so this resize does not allocate.
    sortScratch_.resize(n);
    EngineEvent* from = events_.data();
    EngineEvent* to = sortScratch_.data();
    // Bottom-up merge passes alternate between the two arrays. A tie takes from the left run, so
    // events at the same offset keep their gathering order. For example, offsets 5,0,5,2 become
    // 0,5,2,5 after the first pass and 0,2,5,5 after the second, with the first 5 still ahead.
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(lo + width, n);
            const size_t hi = std::min(lo + 2 * width, n);
            size_t a = lo;
            size_t b = mid;
            size_t out = lo;
            while (a < mid && b < hi) to[out++] = from[b].offset < from[a].offset ? from[b++] : from[a++];
            while (a < mid) to[out++] = from[a++];
            while (b < hi) to[out++] = from[b++];
        }
        std::swap(from, to);
    }
    // After an odd number of passes the result sits in the scratch array and is copied back.
    if (from != events_.data()) std::copy(from, from + n, events_.data());
}

void Engine::applyParameterChange(int32_t id, const vst3::ParamValueQueueView& queue, bool isSlotParameter) {
    const int32_t count = queue.pointCount();
    if (count < 1) return;
    int32_t offset = 0;
    double raw = 0.0;
    // Only the queue's last point is applied, for the whole block.
    if (!queue.point(count - 1, offset, raw)) return;
    const double v = unitValue(raw);
    // When isSlotParameter is false or the ID is the scene ID, the value goes to the sequencer's
    // scene handling.
    if (!isSlotParameter || id == kSceneParameterId) {
        sequencer_.applySceneParameter(v, !state_.editorProvidesDocument());
        return;
    }
    const int32_t relative = id - kSlotParameterIdBase;
    if (relative < 0) return;
    // There are 32 IDs per slot, so ID offset 70 is kind 6 of slot 2.
    const int32_t kind = relative % 32;
    const int32_t slot = relative / 32;
    if (!isSlotSettingKind(kind)) return;
    const SlotParameterRange range = slotParameterRange(kind);
    // Rounds the normalised value onto the kind's integer range: in -12..12, 0.75 gives -12 + 18 =
    // 6.
    const int32_t value = range.min + static_cast<int32_t>(std::lround((range.max - range.min) * v));
    setSlotParameter(slot, kind, value);
}

void Engine::dispatchEvent(const EngineEvent& event) {
    const double v = unitValue(event.value);
    // From origin 1, controllers 1..11 and 65..75 are treated as control lanes instead of MIDI.
    if (event.kind == 2 && event.origin == 1 && event.key < 128) {
        const int32_t c = event.key;
        const int32_t index = c & 63;
        if (index >= 1 && index <= 11) {
            // Sequencer control lanes: bit 6 of the controller number is bit 7 of an 8-bit amount.
            const int32_t raw = ((c & 64) * 2) | (static_cast<int32_t>(std::lround(v * 127.0)) & 127);
            // Amounts above 200 are dropped, and the rest map to -100..100. Controller 70 at
            // 36/127 gives 128 + 36 = 164, which becomes lane 5 with amount 64.
            if (raw > 200) return;
            sampler_.applyControlModulation(event.channel, index - 1, raw - 100);
            return;
        }
    }
    EngineMidiMessage message;
    message.channel = event.channel;
    switch (event.kind) {
    case 0:
    case 1:
        message.status = event.kind == 0 ? 9 : 8;
        message.index = event.key;
        // Note velocity is carried on a 16-bit scale, so 1.0 gives 65535.
        message.velocity = static_cast<uint16_t>(std::lround(v * 65535.0));
        break;
    case 2:
        message.status = 11;
        message.index = event.key;
        // The 7-bit controller value sits in the top seven bits of the word.
        message.data = static_cast<uint32_t>(std::lround(v * 127.0)) << 25;
        break;
    case 3:
        message.status = 14;
        // Pitch bend spans the full 32-bit range, and the centre 0.5 rounds to 2147483648.
        message.data = static_cast<uint32_t>(std::llround(v * 4294967295.0));
        break;
    default:
        return;
    }
    // The second argument is true only for events whose origin is 0.
    sampler_.handleMidiEvent(message, event.origin == 0);
}

bool Engine::popIncomingMidiMessage(uint8_t* status, uint8_t* data1, uint8_t* data2, double* beat) {
    // Status and both data bytes are required, and the beat is written only when a pointer for it
    // is given.
    if (status == nullptr || data1 == nullptr || data2 == nullptr) return false;
    MidiInMessage message;
    if (!incomingMidi_.pop(message)) return false;
    *status = message.status;
    *data1 = message.data1;
    *data2 = message.data2;
    if (beat != nullptr) *beat = message.beat;
    return true;
}

void Engine::requestEditorResize(double width, double height) {
    // Without a registered callback the request is ignored.
    if (resizeCallback_) resizeCallback_(width, height);
}

void Engine::sendParameterEdit(int32_t slot, int32_t kind, int32_t value) {
    if (!parameterEditCallback_) return;
    // Before the host is told: it may hand the value back to the audio thread at once.
    sampler_.recordReportedEdit(slot, kind, value);
    parameterEditCallback_(slot, kind, value);
}

void Engine::sendSceneEdit(int32_t scene) {
    if (sceneEditCallback_) sceneEditCallback_(scene);
}

void Engine::sendParameterValues(const int32_t* words, int32_t count, int32_t scene) {
    if (!parameterValuesCallback_) return;
    std::vector<SlotParameterValue> values;
    SamplerSettings settings;
    // Words that fail to decode send no slot values, though a valid scene is still sent.
    if (words != nullptr && count > 0 && SamplerSettings::decode(words, static_cast<size_t>(count), settings)) {
        // The values the engine plays once it takes the configuration.
        settings.clampAll();
        for (int32_t slot = 0; slot < kSlotCount; ++slot) {
            for (int32_t kind = 0; kind < kSlotParameterKinds; ++kind) {
                if (isSlotSettingKind(kind))
                    values.push_back({slot, kind, settings.slots[static_cast<size_t>(slot)].valueForKind(kind)});
            }
        }
    }
    // Scenes outside 0..kScenes-1 are sent as -1, and when there are no values and no scene
    // nothing is sent.
    const int32_t shown = scene >= 0 && scene < Sequencer::kScenes ? scene : -1;
    if (values.empty() && shown < 0) return;
    parameterValuesCallback_(values, shown);
}

void Engine::sendParameterValueChanges(const int32_t* entries, int32_t count) {
    if (!parameterValuesCallback_ || entries == nullptr || count <= 0) return;
    std::vector<SlotParameterValue> values;
    for (int32_t i = 0; i < count; ++i) {
        // Entries as the controller-change ring packs them: slot << 17 | kind << 12 | value + 2048.
        const int32_t entry = entries[i];
        // Entries pack slot << 17 | kind << 12 | (value + 2048), so slot 2, kind 5, value 10 is
        // 284682. The bound 0xBFFFF admits slots 0..5, and values run from -2048 to 2047.
        if (entry < 0 || entry > 0xBFFFF) continue;
        const SlotParameterValue value{entry >> 17, (entry >> 12) & 31, (entry & 0xFFF) - 2048};
        if (value.slot >= kSlotCount || !isSlotSettingKind(value.kind)) continue;
        values.push_back(value);
    }
    if (!values.empty()) parameterValuesCallback_(values, -1);
}

} // namespace kep
