/*
 * Counts live objects in a process-wide counter and implements reference counting and
 * queryInterface on top of findInterface, which subclasses extend.
 */
#include "vst3/support/FObject.h"

#include <cstring>

namespace kep::vst3 {

namespace {
std::atomic<int64> liveCount{0};
}

FObject::FObject() { liveCount.fetch_add(1, std::memory_order_relaxed); }

FObject::~FObject() { liveCount.fetch_sub(1, std::memory_order_relaxed); }

int64 FObject::liveObjects() { return liveCount.load(std::memory_order_relaxed); }

tresult FObject::queryInterface(const TUID iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    if (iid == nullptr) return kInvalidArgument;
    FUnknown* found = findInterface(FUID::fromTUID(iid));
    if (found == nullptr) return kNoInterface;
    // The reference is added to the object, so every interface of it shares one count.
    addRef();
    *obj = found;
    return kResultOk;
}

uint32 FObject::release() {
    const uint32 left = refCount_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

FUnknown* FObject::findInterface(const FUID& iid) {
    if (iid == FUnknown::iid) return unknown();
    return nullptr;
}

bool FObject::isTypeOf(const char* name, bool) const { return name != nullptr && std::strcmp(name, "FObject") == 0; }

} // namespace kep::vst3
