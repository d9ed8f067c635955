/*
 * Declares the audio processor, parameter queue, parameter changes and context requirements
 * interfaces for use in two directions. Each interface struct calls through the ABI function table
 * of the object it points at, turning references into pointers. Each Slot specialisation builds
 * one constexpr table of static functions, which recover the owning C++ object with Base::of and
 * forward to its methods of the same names. A host object such as HostParamValueQueue must
 * therefore provide those methods with the pointer-taking signatures the static functions use.
 */
#pragma once
// The audio processor interface, the parameter changes of a block, and the process context needs.

#include "travesty/audio_processor.h"
#include "vst3/support/IEventList.h"

namespace kep::vst3 {

using ProcessData = v3_process_data;
using ProcessContext = v3_process_context;
using ProcessSetup = v3_process_setup;
using AudioBusBuffers = v3_audio_bus_buffers;

struct IParamValueQueue : FUnknown {
    // findInterface compares against this iid to hand out the interface's slot.
    static constexpr FUID iid{v3_param_value_queue_iid};
    using Table = v3_param_value_queue_cpp;

    ParamID getParameterId() { return table<Table>().queue.get_param_id(this); }
    int32 getPointCount() { return table<Table>().queue.get_point_count(this); }
    // The references become pointers, so a callee reached through this wrapper always receives
    // somewhere to write both outputs.
    tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
        return table<Table>().queue.get_point(this, index, &sampleOffset, &value);
    }
    tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) {
        return table<Table>().queue.add_point(this, sampleOffset, value, &index);
    }
};

struct IParameterChanges : FUnknown {
    static constexpr FUID iid{v3_param_changes_iid};
    using Table = v3_param_changes_cpp;

    int32 getParameterCount() { return table<Table>().changes.get_param_count(this); }
    IParamValueQueue* getParameterData(int32 index) {
        return fromAbi<IParamValueQueue>(table<Table>().changes.get_param_data(this, index));
    }
    IParamValueQueue* addParameterData(ParamID id, int32& index) {
        // id is taken by value and passed by address, because the ABI wants a pointer; the
        // returned ABI pointer is converted back to IParamValueQueue*.
        return fromAbi<IParamValueQueue>(table<Table>().changes.add_param_data(this, &id, &index));
    }
};

struct IAudioProcessor : FUnknown {
    static constexpr FUID iid{v3_audio_processor_iid};
    using Table = v3_audio_processor_cpp;

    tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs, int32 numOuts) {
        return proc().set_bus_arrangements(this, inputs, numIns, outputs, numOuts);
    }
    tresult getBusArrangement(int32 dir, int32 index, SpeakerArrangement& arr) {
        return proc().get_bus_arrangement(this, dir, index, &arr);
    }
    tresult canProcessSampleSize(int32 symbolicSampleSize) { return proc().can_process_sample_size(this, symbolicSampleSize); }
    uint32 getLatencySamples() { return proc().get_latency_samples(this); }
    tresult setupProcessing(ProcessSetup& setup) { return proc().setup_processing(this, &setup); }
    // true becomes 1 and false becomes 0 for the ABI's boolean.
    tresult setProcessing(bool state) { return proc().set_processing(this, state ? 1 : 0); }
    tresult process(ProcessData& data) { return proc().process(this, &data); }
    uint32 getTailSamples() { return proc().get_tail_samples(this); }

private:
    // The processor part of the table, after its FUnknown part.
    const v3_audio_processor& proc() const { return table<Table>().proc; }
};

// Each flag equals its ABI constant, so the mask that getProcessContextRequirements returns can be
// tested with these names directly.
enum ProcessContextRequirementFlags : uint32 {
    kNeedSystemTime = V3_PROCESS_CTX_NEED_SYSTEM_TIME,
    kNeedContinousTimeSamples = V3_PROCESS_CTX_NEED_CONTINUOUS_TIME,
    kNeedProjectTimeMusic = V3_PROCESS_CTX_NEED_PROJECT_TIME,
    kNeedBarPositionMusic = V3_PROCESS_CTX_NEED_BAR_POSITION,
    kNeedCycleMusic = V3_PROCESS_CTX_NEED_CYCLE,
    kNeedSamplesToNextClock = V3_PROCESS_CTX_NEED_NEXT_CLOCK,
    kNeedTempo = V3_PROCESS_CTX_NEED_TEMPO,
    kNeedTimeSignature = V3_PROCESS_CTX_NEED_TIME_SIG,
    kNeedChord = V3_PROCESS_CTX_NEED_CHORD,
    kNeedFrameRate = V3_PROCESS_CTX_NEED_FRAME_RATE,
    kNeedTransportState = V3_PROCESS_CTX_NEED_TRANSPORT_STATE,
};

struct IProcessContextRequirements : FUnknown {
    static constexpr FUID iid{v3_process_context_requirements_iid};
    using Table = v3_process_context_requirements_cpp;

    uint32 getProcessContextRequirements() { return table<Table>().req.get_process_context_requirements(this); }
};

// Exposes an owner's queue methods to plug-ins: the ABI passes self, Base::of gives back the
// owner, and null output pointers reach the owner unchanged, where HostParamValueQueue skips them.
template <class Owner> class Slot<IParamValueQueue, Owner> : public SlotBase<IParamValueQueue, Owner> {
    using Base = SlotBase<IParamValueQueue, Owner>;

public:
    explicit Slot(Owner* owner) : Base(owner, &kTable) {}

private:
    static v3_param_id V3_API getParameterId(void* self) { return Base::of(self).getParameterId(); }
    static int32_t V3_API getPointCount(void* self) { return Base::of(self).getPointCount(); }
    static v3_result V3_API getPoint(void* self, int32_t index, int32_t* offset, double* value) {
        return Base::of(self).getPoint(index, offset, value);
    }
    static v3_result V3_API addPoint(void* self, int32_t offset, double value, int32_t* index) {
        return Base::of(self).addPoint(offset, value, index);
    }
    // Aggregate initialisation fills the table in order: the FUnknown part first, then the four
    // queue functions in the order of the ABI struct's fields.
    static constexpr IParamValueQueue::Table kTable{Base::unknownTable,
                                                    {&getParameterId, &getPointCount, &getPoint, &addPoint}};
};

template <class Owner> class Slot<IParameterChanges, Owner> : public SlotBase<IParameterChanges, Owner> {
    using Base = SlotBase<IParameterChanges, Owner>;

public:
    explicit Slot(Owner* owner) : Base(owner, &kTable) {}

private:
    static int32_t V3_API getParameterCount(void* self) { return Base::of(self).getParameterCount(); }
    // A missing queue stays null across the ABI instead of being dereferenced.
    static v3_param_value_queue** V3_API getParameterData(void* self, int32_t index) {
        IParamValueQueue* queue = Base::of(self).getParameterData(index);
        return queue ? queue->template abi<v3_param_value_queue>() : nullptr;
    }
    static v3_param_value_queue** V3_API addParameterData(void* self, v3_param_id* id, int32_t* index) {
        // The ABI passes the id by pointer. A null id is answered with null without reaching the
        // owner, while a null index is forwarded as it is.
        if (id == nullptr) return nullptr;
        IParamValueQueue* queue = Base::of(self).addParameterData(*id, index);
        return queue ? queue->template abi<v3_param_value_queue>() : nullptr;
    }
    static constexpr IParameterChanges::Table kTable{Base::unknownTable,
                                                     {&getParameterCount, &getParameterData, &addParameterData}};
};

template <class Owner> class Slot<IAudioProcessor, Owner> : public SlotBase<IAudioProcessor, Owner> {
    using Base = SlotBase<IAudioProcessor, Owner>;

public:
    explicit Slot(Owner* owner) : Base(owner, &kTable) {}

private:
    static v3_result V3_API setBusArrangements(void* self, v3_speaker_arrangement* ins, int32_t numIns,
                                               v3_speaker_arrangement* outs, int32_t numOuts) {
        return Base::of(self).setBusArrangements(ins, numIns, outs, numOuts);
    }
    static v3_result V3_API getBusArrangement(void* self, int32_t dir, int32_t index, v3_speaker_arrangement* arr) {
        return Base::of(self).getBusArrangement(dir, index, arr);
    }
    static v3_result V3_API canProcessSampleSize(void* self, int32_t size) {
        return Base::of(self).canProcessSampleSize(size);
    }
    static uint32_t V3_API getLatencySamples(void* self) { return Base::of(self).getLatencySamples(); }
    static v3_result V3_API setupProcessing(void* self, v3_process_setup* setup) {
        // A null setup and null process data are rejected with kInvalidArgument here, since the
        // owner's methods take references.
        return setup ? Base::of(self).setupProcessing(*setup) : kInvalidArgument;
    }
    // Any nonzero v3_bool counts as true.
    static v3_result V3_API setProcessing(void* self, v3_bool state) { return Base::of(self).setProcessing(state != 0); }
    static v3_result V3_API process(void* self, v3_process_data* data) {
        return data ? Base::of(self).process(*data) : kInvalidArgument;
    }
    static uint32_t V3_API getTailSamples(void* self) { return Base::of(self).getTailSamples(); }
    // The eight functions must follow the order of the processor part of the ABI table, the same
    // functions the wrapper methods above call.
    static constexpr IAudioProcessor::Table kTable{
        Base::unknownTable,
        {&setBusArrangements, &getBusArrangement, &canProcessSampleSize, &getLatencySamples, &setupProcessing,
         &setProcessing, &process, &getTailSamples}};
};

template <class Owner>
class Slot<IProcessContextRequirements, Owner> : public SlotBase<IProcessContextRequirements, Owner> {
    using Base = SlotBase<IProcessContextRequirements, Owner>;

public:
    explicit Slot(Owner* owner) : Base(owner, &kTable) {}

private:
    // The single requirements function forwards to the owner's getProcessContextRequirements,
    // whose mask bits the enum above names.
    static uint32_t V3_API get(void* self) { return Base::of(self).getProcessContextRequirements(); }
    static constexpr IProcessContextRequirements::Table kTable{Base::unknownTable, {&get}};
};

} // namespace kep::vst3
