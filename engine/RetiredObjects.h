#pragma once
// Objects the audio thread is done with travel back through this ring and are destroyed on
// the editor's thread, so the audio thread never frees memory.

#include <cstdint>

#include "engine/SpscRing.h"

namespace kep {

class RetiredObjects {
public:
    RetiredObjects() = default;
    RetiredObjects(const RetiredObjects&) = delete;
    RetiredObjects& operator=(const RetiredObjects&) = delete;
    ~RetiredObjects() { collect(); }

    // Audio thread. Returns false when the ring is full; the caller then keeps the object.
    template <class T>
    bool retire(T* object) {
        if (object == nullptr) return true;
        return ring_.push(Entry{object, [](void* p) { delete static_cast<T*>(p); }});
    }

    // Editor thread (or while processing is stopped): destroys everything retired so far.
    void collect() {
        Entry entry;
        while (ring_.pop(entry)) entry.destroy(entry.object);
    }

    uint32_t pending() const { return ring_.size(); }

private:
    struct Entry {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    SpscRing<Entry, 64> ring_;
};

} // namespace kep
