#pragma once
// The host's side of a block's parameter changes: one queue per parameter, in the order they were
// first added. Queues are kept between blocks so that refilling them allocates nothing.

#include <vector>

#include "vst3/support/HostParamValueQueue.h"

namespace kep::vst3 {

class HostParameterChanges final : public FObject {
public:
    explicit HostParameterChanges(size_t reserveQueues = 32);

    IParameterChanges* parameterChanges() { return &slot_; }
    FUnknown* unknown() override { return &slot_; }
    FUnknown* findInterface(const FUID& iid) override;

    // Empties every queue (they stay allocated for the next block).
    void clear();
    // The queue of a parameter, added when missing.
    HostParamValueQueue& queueFor(ParamID id);
    void addPoint(ParamID id, int32 sampleOffset, ParamValue value) { queueFor(id).add(sampleOffset, value); }
    HostParamValueQueue* queueAt(int32 index) const;

    // IParameterChanges
    int32 getParameterCount() const { return used_; }
    IParamValueQueue* getParameterData(int32 index) const;
    IParamValueQueue* addParameterData(ParamID id, int32* index);

private:
    int32 find(ParamID id) const;

    std::vector<IPtr<HostParamValueQueue>> queues_;
    int32 used_ = 0;
    Slot<IParameterChanges, HostParameterChanges> slot_{this};
};

} // namespace kep::vst3
