#pragma once
// Read access to the host's process data, for the engine. The structs are the plain ABI
// declarations; these views call through the host's interface tables.

#include <cstdint>

#include "travesty/audio_processor.h"
#include "travesty/events.h"
#include "vst3/support/IAudioProcessor.h"

namespace kep::vst3 {

enum ProcessContextState : uint32_t {
    kPlaying = V3_PROCESS_CTX_PLAYING,
    kCycleActive = V3_PROCESS_CTX_CYCLE_ACTIVE,
    kRecording = V3_PROCESS_CTX_RECORDING,
    kSystemTimeValid = V3_PROCESS_CTX_SYSTEM_TIME_VALID,
    kProjectTimeMusicValid = V3_PROCESS_CTX_PROJECT_TIME_VALID,
    kTempoValid = V3_PROCESS_CTX_TEMPO_VALID,
    kBarPositionValid = V3_PROCESS_CTX_BAR_POSITION_VALID,
    kCycleValid = V3_PROCESS_CTX_CYCLE_VALID,
    kTimeSigValid = V3_PROCESS_CTX_TIME_SIG_VALID,
    kContTimeValid = V3_PROCESS_CTX_CONT_TIME_VALID,
};

enum EventType : uint16_t {
    kNoteOnEvent = V3_EVENT_NOTE_ON,
    kNoteOffEvent = V3_EVENT_NOTE_OFF,
    kDataEvent = V3_EVENT_DATA,
    kPolyPressureEvent = V3_EVENT_POLY_PRESSURE,
};

// One parameter's queue of points within a block.
class ParamValueQueueView {
public:
    explicit ParamValueQueueView(v3_param_value_queue** queue) : queue_(queue) {}
    explicit ParamValueQueueView(IParamValueQueue* queue) : queue_(queue ? queue->abi<v3_param_value_queue>() : nullptr) {}
    bool valid() const { return queue_ != nullptr && *queue_ != nullptr; }
    ParamID parameterId() const { return valid() ? vtable()->queue.get_param_id(queue_) : 0; }
    int32_t pointCount() const { return valid() ? vtable()->queue.get_point_count(queue_) : 0; }
    bool point(int32_t index, int32_t& sampleOffset, double& value) const {
        return valid() && vtable()->queue.get_point(queue_, index, &sampleOffset, &value) == V3_OK;
    }

private:
    const v3_param_value_queue_cpp* vtable() const {
        return reinterpret_cast<const v3_param_value_queue_cpp*>(*queue_);
    }
    v3_param_value_queue** queue_;
};

// The block's parameter changes, queue by queue in the host's order.
class ParameterChangesView {
public:
    explicit ParameterChangesView(v3_param_changes** changes) : changes_(changes) {}
    explicit ParameterChangesView(IParameterChanges* changes)
        : changes_(changes ? changes->abi<v3_param_changes>() : nullptr) {}
    bool valid() const { return changes_ != nullptr && *changes_ != nullptr; }
    int32_t count() const { return valid() ? vtable()->changes.get_param_count(changes_) : 0; }
    ParamValueQueueView queue(int32_t index) const {
        return ParamValueQueueView(valid() ? vtable()->changes.get_param_data(changes_, index) : nullptr);
    }

private:
    const v3_param_changes_cpp* vtable() const {
        return reinterpret_cast<const v3_param_changes_cpp*>(*changes_);
    }
    v3_param_changes** changes_;
};

// The host's list for the parameter changes a processor makes in a block (its output changes).
class ParameterChangesWriter {
public:
    explicit ParameterChangesWriter(v3_param_changes** changes) : changes_(changes) {}
    bool valid() const { return changes_ != nullptr && *changes_ != nullptr; }
    // One point of a parameter's queue, the queue added when the block has none yet; false when
    // the host takes no more.
    bool add(ParamID id, int32_t sampleOffset, double value) const {
        if (!valid()) return false;
        v3_param_id parameter = id;
        int32_t index = 0;
        v3_param_value_queue** queue = vtable()->changes.add_param_data(changes_, &parameter, &index);
        if (queue == nullptr || *queue == nullptr) return false;
        const auto* q = reinterpret_cast<const v3_param_value_queue_cpp*>(*queue);
        int32_t point = 0;
        return q->queue.add_point(queue, sampleOffset, value, &point) == V3_OK;
    }

private:
    const v3_param_changes_cpp* vtable() const {
        return reinterpret_cast<const v3_param_changes_cpp*>(*changes_);
    }
    v3_param_changes** changes_;
};

// The block's input events.
class EventListView {
public:
    explicit EventListView(v3_event_list** list) : list_(list) {}
    explicit EventListView(IEventList* list) : list_(list ? list->abi<v3_event_list>() : nullptr) {}
    bool valid() const { return list_ != nullptr && *list_ != nullptr; }
    int32_t count() const {
        return valid() ? static_cast<int32_t>(vtable()->list.get_event_count(list_)) : 0;
    }
    bool get(int32_t index, Event& out) const {
        return valid() && vtable()->list.get_event(list_, index, &out) == V3_OK;
    }

private:
    const v3_event_list_cpp* vtable() const { return reinterpret_cast<const v3_event_list_cpp*>(*list_); }
    v3_event_list** list_;
};

inline EventListView inputEvents(const ProcessData& data) { return EventListView(data.input_events); }
inline ParameterChangesView inputParameterChanges(const ProcessData& data) {
    return ParameterChangesView(data.input_params);
}
// Null when the host gives no context.
inline const ProcessContext* processContext(const ProcessData& data) { return data.ctx; }
// Null when the bus does not exist.
inline AudioBusBuffers* outputBus(const ProcessData& data, int32_t index) {
    return data.outputs != nullptr && index >= 0 && index < data.num_output_buses ? &data.outputs[index] : nullptr;
}
inline AudioBusBuffers* inputBus(const ProcessData& data, int32_t index) {
    return data.inputs != nullptr && index >= 0 && index < data.num_input_buses ? &data.inputs[index] : nullptr;
}

} // namespace kep::vst3
