/*
 * Builds the host side of the plug-in ABI by hand. Each host object begins with a pointer to a
 * static function table, so the object's own address serves as the interface pointer the plug-in
 * calls through, and each table function casts self back to the object. HostEvents keeps its
 * events in a vector, while HostParameters keeps 32 fixed queues of 64 points. HostBlock owns the
 * audio buffers and each block assembles process data from them plus its event list, parameter
 * changes and context.
 */
#include "tests/engine/HostFixture.h"

namespace kep::test {

namespace {

// Clears *obj and reports no interface, so the plug-in cannot obtain any other interface from
// these objects.
v3_result V3_API noInterface(void*, const v3_tuid, void** obj) {
    if (obj != nullptr) *obj = nullptr;
    return V3_NO_INTERFACE;
}
// Used for both ref and unref: the count stays at 1 because the test owns these objects, not the
// plug-in.
uint32_t V3_API oneReference(void*) { return 1; }

} // namespace

HostEvents::HostEvents() {
    // Built once and shared by every instance. add_event is null because the plug-in only reads
    // input events.
    static const v3_event_list_cpp table = [] {
        v3_event_list_cpp t{};
        t.query_interface = noInterface;
        t.ref = oneReference;
        t.unref = oneReference;
        t.list.get_event_count = &HostEvents::count;
        t.list.get_event = &HostEvents::get;
        t.list.add_event = nullptr;
        return t;
    }();
    vtable_ = &table;
    // Room for 4096 events before the vector reallocates.
    events_.reserve(4096);
}

uint32_t HostEvents::count(void* self) { return static_cast<uint32_t>(static_cast<HostEvents*>(self)->events_.size()); }

// A negative or out-of-range index, or a null event, returns V3_INVALID_ARG; otherwise the event
// is copied out.
v3_result HostEvents::get(void* self, int32_t index, v3_event* event) {
    auto* events = static_cast<HostEvents*>(self);
    if (index < 0 || static_cast<size_t>(index) >= events->events_.size() || event == nullptr) return V3_INVALID_ARG;
    *event = events->events_[static_cast<size_t>(index)];
    return V3_OK;
}

void HostEvents::noteOn(int32_t offset, int32_t channel, int32_t pitch, float velocity) {
    v3_event e{};
    e.sample_offset = offset;
    e.type = V3_EVENT_NOTE_ON;
    e.note_on.channel = static_cast<int16_t>(channel);
    e.note_on.pitch = static_cast<int16_t>(pitch);
    e.note_on.velocity = velocity;
    // A note id of -1 means the note carries no id.
    e.note_on.note_id = -1;
    events_.push_back(e);
}

void HostEvents::noteOff(int32_t offset, int32_t channel, int32_t pitch, float velocity) {
    v3_event e{};
    e.sample_offset = offset;
    e.type = V3_EVENT_NOTE_OFF;
    e.note_off.channel = static_cast<int16_t>(channel);
    e.note_off.pitch = static_cast<int16_t>(pitch);
    e.note_off.velocity = velocity;
    e.note_off.note_id = -1;
    events_.push_back(e);
}

HostParameters::Queue::Queue() {
    static const v3_param_value_queue_cpp table = [] {
        v3_param_value_queue_cpp t{};
        t.query_interface = noInterface;
        t.ref = oneReference;
        t.unref = oneReference;
        t.queue.get_param_id = &HostParameters::queueId;
        t.queue.get_point_count = &HostParameters::pointCount;
        t.queue.get_point = &HostParameters::point;
        t.queue.add_point = nullptr;
        return t;
    }();
    // Each queue points at its own table, so a queue's address can be handed out as a
    // v3_param_value_queue**.
    vtable = &table;
}

HostParameters::HostParameters() {
    static const v3_param_changes_cpp table = [] {
        v3_param_changes_cpp t{};
        t.query_interface = noInterface;
        t.ref = oneReference;
        t.unref = oneReference;
        t.changes.get_param_count = &HostParameters::count;
        t.changes.get_param_data = &HostParameters::data;
        t.changes.add_param_data = nullptr;
        return t;
    }();
    vtable_ = &table;
}

// An id already in use gets its points appended in call order, with no sorting. A new id takes the
// next of the 32 queues. A 33rd distinct id, or a 65th point on one queue, is dropped without
// notice.
void HostParameters::add(uint32_t id, int32_t offset, double value) {
    Queue* queue = nullptr;
    for (int32_t i = 0; i < used_; ++i)
        if (queues_[static_cast<size_t>(i)].id == id) queue = &queues_[static_cast<size_t>(i)];
    if (queue == nullptr) {
        if (used_ >= static_cast<int32_t>(queues_.size())) return;
        queue = &queues_[static_cast<size_t>(used_++)];
        queue->id = id;
        queue->used = 0;
    }
    if (queue->used >= static_cast<int32_t>(queue->points.size())) return;
    queue->points[static_cast<size_t>(queue->used++)] = {offset, value};
}

// Only the counts are reset; old ids and points stay in place but lie beyond used, so they are
// never read.
void HostParameters::clear() {
    for (Queue& q : queues_) q.used = 0;
    used_ = 0;
}

int32_t HostParameters::count(void* self) { return static_cast<HostParameters*>(self)->used_; }

// The queue's address stands for the interface pointer because its table pointer is the queue's
// first member.
v3_param_value_queue** HostParameters::data(void* self, int32_t index) {
    auto* p = static_cast<HostParameters*>(self);
    if (index < 0 || index >= p->used_) return nullptr;
    return reinterpret_cast<v3_param_value_queue**>(&p->queues_[static_cast<size_t>(index)]);
}

v3_param_id HostParameters::queueId(void* self) { return static_cast<Queue*>(self)->id; }

int32_t HostParameters::pointCount(void* self) { return static_cast<Queue*>(self)->used; }

v3_result HostParameters::point(void* self, int32_t index, int32_t* offset, double* value) {
    auto* q = static_cast<Queue*>(self);
    if (index < 0 || index >= q->used) return V3_INVALID_ARG;
    *offset = q->points[static_cast<size_t>(index)].first;
    *value = q->points[static_cast<size_t>(index)].second;
    return V3_OK;
}

// Twelve channel buffers for six stereo buses are always allocated; num_output_buses decides how
// many the plug-in sees. A mono main bus exposes only its first buffer. Both input channel
// pointers share one buffer, so left and right input are always identical.
HostBlock::HostBlock(int32_t outputBuses, int32_t maxFrames, bool withInput, bool monoMain)
    : maxFrames_(maxFrames), withInput_(withInput), outputBuses_(outputBuses) {
    channels_.assign(12, std::vector<float>(static_cast<size_t>(maxFrames), 0.0f));
    for (size_t b = 0; b < 6; ++b) {
        pointers_[b] = {channels_[2 * b].data(), channels_[2 * b + 1].data()};
        outputs_[b].num_channels = (b == 0 && monoMain) ? 1 : 2;
        outputs_[b].channel_buffers_32 = pointers_[b].data();
    }
    input_.assign(static_cast<size_t>(maxFrames), 0.0f);
    inputPointers_ = {input_.data(), input_.data()};
    inputBus_.num_channels = 2;
    inputBus_.channel_buffers_32 = inputPointers_.data();
    // These defaults apply before any setPlaying. hasContext_ starts true, so the context goes out
    // even then, with a zero state.
    context_.sample_rate = 48000.0;
    context_.bpm = 120.0;
    context_.time_sig_numerator = 4;
    context_.time_sig_denom = 4;
}

// Playing marks playing, project time, tempo and time signature valid. Stopped leaves only project
// time and tempo valid.
void HostBlock::setPlaying(bool playing, double beat, double tempo) {
    hasContext_ = true;
    context_.state = playing ? (V3_PROCESS_CTX_PLAYING | V3_PROCESS_CTX_PROJECT_TIME_VALID | V3_PROCESS_CTX_TEMPO_VALID |
                                V3_PROCESS_CTX_TIME_SIG_VALID)
                             : (V3_PROCESS_CTX_PROJECT_TIME_VALID | V3_PROCESS_CTX_TEMPO_VALID);
    context_.project_time_quarters = beat;
    context_.bpm = tempo;
}

// Rebuilt from zero on every call. inputs is null without an input bus, and ctx is null after
// setNoContext. The returned reference is a member, rewritten by the next call.
v3_process_data& HostBlock::data(int32_t frames) {
    data_ = v3_process_data{};
    data_.symbolic_sample_size = V3_SAMPLE_32;
    data_.nframes = frames;
    data_.num_output_buses = outputBuses_;
    data_.outputs = outputs_.data();
    data_.num_input_buses = withInput_ ? 1 : 0;
    data_.inputs = withInput_ ? &inputBus_ : nullptr;
    data_.input_events = events.list();
    data_.input_params = parameters.changes();
    data_.ctx = hasContext_ ? &context_ : nullptr;
    return data_;
}

// Channel index 2 x bus + channel; for example, bus 3 right is buffer 7.
const float* HostBlock::output(int32_t bus, int32_t channel) const {
    return channels_[static_cast<size_t>(2 * bus + channel)].data();
}

float* HostBlock::output(int32_t bus, int32_t channel) { return channels_[static_cast<size_t>(2 * bus + channel)].data(); }

} // namespace kep::test
