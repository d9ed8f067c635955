/*
 * Hands out one HostParamValueQueue per parameter from a pool of queues. The first used_ entries
 * are live, in the order their parameters arrived, and the rest wait to be reused. clear resets
 * only the live ones, queueFor may add to the pool, and addParameterData, the path a processor
 * takes, only takes from it.
 */
#include "vst3/support/HostParameterChanges.h"

namespace kep::vst3 {

HostParameterChanges::HostParameterChanges(size_t reserveQueues) {
    // Made up front so that a processor can add output changes without allocating.
    queues_.reserve(reserveQueues);
    for (size_t i = 0; i < reserveQueues; ++i) queues_.push_back(IPtr<HostParamValueQueue>::adopt(new HostParamValueQueue));
}

FUnknown* HostParameterChanges::findInterface(const FUID& iid) {
    if (iid == IParameterChanges::iid) return &slot_;
    return FObject::findInterface(iid);
}

void HostParameterChanges::clear() {
    // Resetting to id 0 also empties each queue's points.
    for (int32 i = 0; i < used_; ++i) queues_[static_cast<size_t>(i)]->reset(0);
    used_ = 0;
}

int32 HostParameterChanges::find(ParamID id) const {
    // Searches only the live queues, so an id left in an unused queue is never matched.
    for (int32 i = 0; i < used_; ++i) {
        if (queues_[static_cast<size_t>(i)]->getParameterId() == id) return i;
    }
    return -1;
}

HostParamValueQueue& HostParameterChanges::queueFor(ParamID id) {
    if (int32 index = find(id); index >= 0) return *queues_[static_cast<size_t>(index)];
    // All pool entries are live, so the host side grows the pool: with the default 32 queues, a
    // 33rd parameter adds a queue here.
    if (static_cast<size_t>(used_) == queues_.size()) {
        queues_.push_back(IPtr<HostParamValueQueue>::adopt(new HostParamValueQueue(id)));
    }
    HostParamValueQueue& queue = *queues_[static_cast<size_t>(used_++)];
    queue.reset(id);
    return queue;
}

HostParamValueQueue* HostParameterChanges::queueAt(int32 index) const {
    if (index < 0 || index >= used_) return nullptr;
    return queues_[static_cast<size_t>(index)].get();
}

IParamValueQueue* HostParameterChanges::getParameterData(int32 index) const {
    HostParamValueQueue* queue = queueAt(index);
    return queue ? queue->queue() : nullptr;
}

IParamValueQueue* HostParameterChanges::addParameterData(ParamID id, int32* index) {
    int32 at = find(id);
    if (at < 0) {
        // Output changes come from the audio thread: only reuse queues that already exist.
        if (static_cast<size_t>(used_) == queues_.size()) return nullptr;
        queues_[static_cast<size_t>(used_)]->reset(id);
        at = used_++;
    }
    if (index) *index = at;
    return queues_[static_cast<size_t>(at)]->queue();
}

} // namespace kep::vst3
