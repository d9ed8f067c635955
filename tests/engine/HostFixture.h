#pragma once
// A small host for engine tests: event lists, parameter queues and process data built by hand
// over the plug-in ABI structs.

#include <array>
#include <cstdint>
#include <vector>

#include "travesty/audio_processor.h"
#include "travesty/events.h"

namespace kep::test {

// The host's input events of one block.
class HostEvents {
public:
    HostEvents();
    HostEvents(const HostEvents&) = delete;
    HostEvents& operator=(const HostEvents&) = delete;

    void noteOn(int32_t offset, int32_t channel, int32_t pitch, float velocity);
    void noteOff(int32_t offset, int32_t channel, int32_t pitch, float velocity = 0.0f);
    void add(const v3_event& event) { events_.push_back(event); }
    void clear() { events_.clear(); }
    v3_event_list** list() { return reinterpret_cast<v3_event_list**>(this); }

private:
    static uint32_t V3_API count(void* self);
    static v3_result V3_API get(void* self, int32_t index, v3_event* event);

    const v3_event_list_cpp* vtable_; // first member: the object is a pointer to its table
    std::vector<v3_event> events_;
};

// The host's parameter changes of one block.
class HostParameters {
public:
    HostParameters();
    HostParameters(const HostParameters&) = delete;
    HostParameters& operator=(const HostParameters&) = delete;

    void add(uint32_t id, int32_t offset, double value);
    void clear();
    v3_param_changes** changes() { return reinterpret_cast<v3_param_changes**>(this); }

private:
    struct Queue {
        Queue();
        const v3_param_value_queue_cpp* vtable;
        uint32_t id = 0;
        int32_t used = 0;
        std::array<std::pair<int32_t, double>, 64> points{};
    };
    static int32_t V3_API count(void* self);
    static v3_param_value_queue** V3_API data(void* self, int32_t index);
    static v3_param_id V3_API queueId(void* self);
    static int32_t V3_API pointCount(void* self);
    static v3_result V3_API point(void* self, int32_t index, int32_t* offset, double* value);

    const v3_param_changes_cpp* vtable_;
    std::array<Queue, 32> queues_{};
    int32_t used_ = 0;
};

// Output buses, an optional input and a process context for one block.
class HostBlock {
public:
    // outputBuses stereo buses (the first may be given mono), room for blocks of maxFrames.
    explicit HostBlock(int32_t outputBuses = 6, int32_t maxFrames = 512, bool withInput = true, bool monoMain = false);

    v3_process_data& data(int32_t frames);
    v3_process_context& context() { return context_; }
    void setPlaying(bool playing, double beat = 0.0, double tempo = 120.0);
    void setNoContext() { hasContext_ = false; }

    HostEvents events;
    HostParameters parameters;

    float* input() { return input_.data(); }
    const float* output(int32_t bus, int32_t channel) const;
    float* output(int32_t bus, int32_t channel);
    // Drops bus b's channel array, as a host that leaves the bus unconnected.
    void disconnect(int32_t bus) { outputs_[static_cast<size_t>(bus)].num_channels = 0; }

private:
    int32_t maxFrames_;
    bool withInput_;
    bool hasContext_ = true;
    std::vector<std::vector<float>> channels_;
    std::array<std::array<float*, 2>, 6> pointers_{};
    std::array<v3_audio_bus_buffers, 6> outputs_{};
    std::vector<float> input_;
    std::array<float*, 2> inputPointers_{};
    v3_audio_bus_buffers inputBus_{};
    v3_process_context context_{};
    v3_process_data data_{};
    int32_t outputBuses_;
};

} // namespace kep::test
