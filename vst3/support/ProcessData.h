#pragma once
// Read access to the host's process data, for the engine. The structs are the plain ABI
// declarations; these views call through the host's interface tables.

#include <cstdint>

#include "travesty/audio_processor.h"
#include "travesty/events.h"

namespace kep::vst3 {

using ProcessData = v3_process_data;
using ProcessContext = v3_process_context;
using ProcessSetup = v3_process_setup;
using AudioBusBuffers = v3_audio_bus_buffers;
using Event = v3_event;
using ParamID = v3_param_id;

enum ProcessContextState : uint32_t {
    kPlaying = V3_PROCESS_CTX_PLAYING,
    kProjectTimeMusicValid = V3_PROCESS_CTX_PROJECT_TIME_VALID,
    kTempoValid = V3_PROCESS_CTX_TEMPO_VALID,
    kTimeSigValid = V3_PROCESS_CTX_TIME_SIG_VALID,
};

enum EventType : uint16_t {
    kNoteOnEvent = V3_EVENT_NOTE_ON,
    kNoteOffEvent = V3_EVENT_NOTE_OFF,
};

// One parameter's queue of points within a block.
class ParamValueQueueView {
public:
    explicit ParamValueQueueView(v3_param_value_queue** queue) : queue_(queue) {}
    bool valid() const { return queue_ != nullptr && *queue_ != nullptr; }
    ParamID parameterId() const { return vtable()->queue.get_param_id(queue_); }
    int32_t pointCount() const { return vtable()->queue.get_point_count(queue_); }
    bool point(int32_t index, int32_t& sampleOffset, double& value) const {
        return vtable()->queue.get_point(queue_, index, &sampleOffset, &value) == V3_OK;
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
    bool valid() const { return changes_ != nullptr && *changes_ != nullptr; }
    int32_t count() const { return valid() ? vtable()->changes.get_param_count(changes_) : 0; }
    ParamValueQueueView queue(int32_t index) const {
        return ParamValueQueueView(vtable()->changes.get_param_data(changes_, index));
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
    bool valid() const { return list_ != nullptr && *list_ != nullptr; }
    int32_t count() const {
        return valid() ? static_cast<int32_t>(vtable()->list.get_event_count(list_)) : 0;
    }
    bool get(int32_t index, Event& out) const {
        return vtable()->list.get_event(list_, index, &out) == V3_OK;
    }

private:
    const v3_event_list_cpp* vtable() const { return reinterpret_cast<const v3_event_list_cpp*>(*list_); }
    v3_event_list** list_;
};

} // namespace kep::vst3
