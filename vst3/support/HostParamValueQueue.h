#pragma once
// One parameter's points within a block, kept in sample-offset order; a point at an offset that is
// already present replaces that point's value.

#include <utility>
#include <vector>

#include "vst3/support/FObject.h"
#include "vst3/support/IAudioProcessor.h"

namespace kep::vst3 {

class HostParamValueQueue final : public FObject {
public:
    explicit HostParamValueQueue(ParamID id = 0, size_t reserve = 64);

    IParamValueQueue* queue() { return &slot_; }
    FUnknown* unknown() override { return &slot_; }
    FUnknown* findInterface(const FUID& iid) override;

    void reset(ParamID id) {
        id_ = id;
        points_.clear();
    }
    // Adds a point; returns its index.
    int32 add(int32 sampleOffset, ParamValue value);

    // IParamValueQueue
    ParamID getParameterId() const { return id_; }
    int32 getPointCount() const { return static_cast<int32>(points_.size()); }
    tresult getPoint(int32 index, int32* sampleOffset, ParamValue* value) const;
    tresult addPoint(int32 sampleOffset, ParamValue value, int32* index);

private:
    ParamID id_;
    std::vector<std::pair<int32, ParamValue>> points_;
    Slot<IParamValueQueue, HostParamValueQueue> slot_{this};
};

} // namespace kep::vst3
