/*
 * Renders the test instrument's audio. process applies the latest level change and clears the main
 * output. It then walks the note events in order, rendering the voices up to each event's offset
 * before starting or stopping a voice, so notes begin sample-accurately. The aux bus gets half the
 * left channel. connect sends the controller a hello with one attribute of each kind, and setState
 * and getState carry the level as a TestSynthState block.
 */
#include "TestSynthProcessor.h"

#include <cmath>
#include <numbers>
#include <algorithm>
#include <string_view>

#include "TestSynthIds.h"
#include "TestSynthState.h"
#include "vst3/support/Parameter.h"
#include "vst3/support/ProcessData.h"
#include "vst3/support/StreamIO.h"

namespace kep {

using namespace vst3;

// Names the controller class to pair with this processor; the level starts at kDefaultLevel.
TestSynthProcessor::TestSynthProcessor() : level_(kDefaultLevel) { setControllerClass(kControllerUID); }

FUnknown* TestSynthProcessor::create(void*) { return (new TestSynthProcessor)->unknown(); }

tresult TestSynthProcessor::initialize(FUnknown* context) {
    if (tresult result = AudioEffect::initialize(context); result != kResultOk) return result;
    addAudioOutput("Main Out", SpeakerArr::kStereo);
    addAudioOutput("Aux Out", SpeakerArr::kMono, kAux, 0);
    addEventInput("Notes", 16);
    return kResultOk;
}

tresult TestSynthProcessor::connect(IConnectionPoint* other) {
    if (tresult result = AudioEffect::connect(other); result != kResultOk) return result;
    // Without a message the connection still succeeds, but the controller gets no hello and so
    // offers no view.
    IPtr<IMessage> message = allocateMessage();
    if (!message) return kResultOk;
    message->setMessageID("KepTestHello");
    if (IAttributeList* attributes = message->getAttributes()) {
        attributes->setInt("magic", kStateMagic);
        attributes->setFloat("level", level_);
        attributes->setString("name", u"Kep Test Synth");
        const uint8_t bytes[4] = {1, 2, 3, 4};
        attributes->setBinary("bytes", bytes, sizeof bytes);
    }
    sendMessage(message.get());
    return kResultOk;
}

tresult TestSynthProcessor::notify(IMessage* message) {
    if (message == nullptr) return kInvalidArgument;
    const char* id = message->getMessageID();
    // The controller's ack needs no answer and is consumed here.
    if (id != nullptr && std::string_view(id) == "KepTestAck") return kResultOk;
    return AudioEffect::notify(message);
}

tresult TestSynthProcessor::setActive(bool state) {
    // Held notes are dropped on activation and deactivation alike.
    for (auto& voice : voices_) voice = Voice{};
    return AudioEffect::setActive(state);
}

void TestSynthProcessor::startVoice(int channel, int pitch, float velocity) {
    // When all eight voices are busy, the first slot is stolen.
    Voice* free = &voices_[0];
    for (auto& voice : voices_) {
        if (voice.pitch < 0) {
            free = &voice;
            break;
        }
    }
    // Falls back to 44100 Hz before a process setup gives a sample rate.
    const double rate = processSetup_.sample_rate > 0 ? processSetup_.sample_rate : 44100.0;
    // Equal temperament around pitch 69 at 440 Hz. Pitch 81 gives 880 Hz, and at 48000 Hz an
    // increment of 2π·880/48000 ≈ 0.115 rad per sample.
    const double frequency = 440.0 * std::pow(2.0, (pitch - 69) / 12.0);
    *free = Voice{pitch, channel, 0.0, 2.0 * std::numbers::pi * frequency / rate, velocity};
}

void TestSynthProcessor::stopVoice(int channel, int pitch) {
    for (auto& voice : voices_) {
        if (voice.pitch == pitch && voice.channel == channel) voice = Voice{};
    }
}

// Adds onto the buffers rather than overwriting them, so voices mix; process zeroes the buffers
// first.
void TestSynthProcessor::render(float* left, float* right, int32_t from, int32_t to) {
    for (auto& voice : voices_) {
        if (voice.pitch < 0) continue;
        const float gain = static_cast<float>(voice.velocity * level_);
        for (int32_t i = from; i < to; ++i) {
            const float sample = gain * static_cast<float>(std::sin(voice.phase));
            // Wrapping keeps the phase below 2π, so sin keeps its precision over long notes.
            voice.phase = std::fmod(voice.phase + voice.increment, 2.0 * std::numbers::pi);
            if (left) left[i] += sample;
            if (right) right[i] += sample;
        }
    }
}

tresult TestSynthProcessor::process(ProcessData& data) {
    ParameterChangesView changes = inputParameterChanges(data);
    for (int32_t q = 0; q < changes.count(); ++q) {
        ParamValueQueueView queue = changes.queue(q);
        int32_t offset = 0;
        double value = 0;
        // Only the queue's last point is used, so a ramp within a block jumps straight to its end
        // value.
        if (queue.parameterId() == kLevelId && queue.point(queue.pointCount() - 1, offset, value)) {
            level_ = Parameter::sanitize(value);
        }
    }
    AudioBusBuffers* out = outputBus(data, 0);
    // A missing bus or channel becomes null, and every write below skips it.
    float* left = out && out->num_channels > 0 ? out->channel_buffers_32[0] : nullptr;
    float* right = out && out->num_channels > 1 ? out->channel_buffers_32[1] : nullptr;
    const int32_t n = data.nframes;
    if (left) {
        for (int32_t i = 0; i < n; ++i) left[i] = 0;
    }
    if (right) {
        for (int32_t i = 0; i < n; ++i) right[i] = 0;
    }
    EventListView events = inputEvents(data);
    int32_t position = 0;
    for (int32_t i = 0; i < events.count(); ++i) {
        Event e{};
        if (!events.get(i, e)) continue;
        // Offsets are clamped into the block: an event at offset n or later lands at n-1, and a
        // negative one at 0.
        const int32_t at = std::clamp(e.sample_offset, 0, std::max(n - 1, 0));
        if (at > position) {
            render(left, right, position, at);
            position = at;
        }
        // A note-on with velocity 0 acts as a note-off.
        if (e.type == kNoteOnEvent && e.note_on.velocity > 0) startVoice(e.note_on.channel, e.note_on.pitch, e.note_on.velocity);
        else if (e.type == kNoteOnEvent) stopVoice(e.note_on.channel, e.note_on.pitch);
        else if (e.type == kNoteOffEvent) stopVoice(e.note_off.channel, e.note_off.pitch);
    }
    // Renders the rest of the block after the last event, or the whole block when there are no
    // events.
    if (n > position) render(left, right, position, n);
    // The aux output carries the main mix at half level, when the host asks for it.
    AudioBusBuffers* aux = outputBus(data, 1);
    // Aux is written only when there is a left channel to copy at half level.
    if (aux != nullptr && aux->num_channels > 0 && aux->channel_buffers_32 != nullptr && left != nullptr) {
        for (int32_t i = 0; i < n; ++i) aux->channel_buffers_32[0][i] = 0.5f * left[i];
    }
    return kResultOk;
}

tresult TestSynthProcessor::setState(IBStream* state) {
    if (state == nullptr) return kInvalidArgument;
    std::vector<uint8_t> bytes;
    if (readToEnd(state, bytes, 1 << 20).result != kResultOk) return kResultFalse;
    std::optional<TestSynthState> parsed = TestSynthState::read(bytes);
    if (!parsed) return kResultFalse;
    // A rejected block returns before this line and keeps the current level.
    level_ = parsed->level;
    return kResultOk;
}

tresult TestSynthProcessor::getState(IBStream* state) {
    if (state == nullptr) return kInvalidArgument;
    const std::vector<uint8_t> bytes = TestSynthState{level_}.write();
    return writeAll(state, bytes.data(), bytes.size());
}

} // namespace kep
