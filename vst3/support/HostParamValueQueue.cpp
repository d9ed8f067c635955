/*
 * Stores one parameter's points as offset/value pairs sorted by offset. add keeps that order and
 * is used both by the host and, through addPoint, by a processor, which may only fill the reserved
 * room.
 */
#include "vst3/support/HostParamValueQueue.h"

#include <algorithm>

namespace kep::vst3 {

HostParamValueQueue::HostParamValueQueue(ParamID id, size_t reserve) : id_(id) { points_.reserve(reserve); }

FUnknown* HostParamValueQueue::findInterface(const FUID& iid) {
    if (iid == IParamValueQueue::iid) return &slot_;
    return FObject::findInterface(iid);
}

int32 HostParamValueQueue::add(int32 sampleOffset, ParamValue value) {
    // Finds the first point at or after sampleOffset: with offsets 0, 32 and 64, adding 32
    // replaces index 1, and adding 40 inserts at index 2 and moves 64 to index 3.
    auto it = std::lower_bound(points_.begin(), points_.end(), sampleOffset,
                               [](const auto& point, int32 offset) { return point.first < offset; });
    if (it != points_.end() && it->first == sampleOffset) {
        it->second = value;
    } else {
        it = points_.insert(it, {sampleOffset, value});
    }
    return static_cast<int32>(it - points_.begin());
}

tresult HostParamValueQueue::getPoint(int32 index, int32* sampleOffset, ParamValue* value) const {
    if (index < 0 || static_cast<size_t>(index) >= points_.size()) return kInvalidArgument;
    // Null output pointers are allowed and simply not written.
    if (sampleOffset) *sampleOffset = points_[static_cast<size_t>(index)].first;
    if (value) *value = points_[static_cast<size_t>(index)].second;
    return kResultOk;
}

tresult HostParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32* index) {
    // Output changes come from the audio thread: never grow past the reserve there.
    if (points_.size() == points_.capacity()) return kOutOfMemory;
    const int32 at = add(sampleOffset, value);
    if (index) *index = at;
    return kResultOk;
}

} // namespace kep::vst3
