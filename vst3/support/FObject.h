#pragma once
// Base of every reference-counted object of ours: an atomic count that starts at 1 for the creator,
// identity for FUnknown, and class names for isA/isTypeOf.

#include <atomic>

#include "vst3/support/FUnknown.h"

namespace kep::vst3 {

class FObject {
public:
    FObject();
    virtual ~FObject();
    FObject(const FObject&) = delete;
    FObject& operator=(const FObject&) = delete;

    // Answers FUnknown and whatever findInterface answers; adds a reference on success.
    tresult queryInterface(const TUID iid, void** obj);
    uint32 addRef() { return refCount_.fetch_add(1, std::memory_order_relaxed) + 1; }
    uint32 release();
    uint32 refCount() const { return refCount_.load(std::memory_order_relaxed); }

    // The interface that stands for the object's identity (answered for FUnknown).
    virtual FUnknown* unknown() = 0;
    // The slot of an interface this object implements, without adding a reference; null if none.
    // Subclasses answer their own interfaces and pass the rest to their base.
    virtual FUnknown* findInterface(const FUID& iid);

    virtual const char* isA() const { return "FObject"; }
    virtual bool isTypeOf(const char* name, bool askBaseClass = true) const;

    // Objects of this module that are constructed and not yet destroyed (for leak checks in tests).
    static int64 liveObjects();

private:
    std::atomic<uint32> refCount_{1};
};

} // namespace kep::vst3
