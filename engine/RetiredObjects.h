#pragma once
// Objects the audio thread is done with travel back through this ring and are destroyed on
// the editor's thread, so the audio thread never frees memory.

#include <atomic>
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

    // Any thread but the audio thread: destroys everything retired so far. The editor's thread
    // and the host's state thread may both call in; one of them collects at a time and the
    // other leaves the work to it.
    void collect() {
        if (collecting_.test_and_set(std::memory_order_acquire)) return;
        Entry entry;
        while (ring_.pop(entry)) entry.destroy(entry.object);
        collecting_.clear(std::memory_order_release);
    }

    uint32_t pending() const { return ring_.size(); }

private:
    struct Entry {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    SpscRing<Entry, 64> ring_;
    std::atomic_flag collecting_ = ATOMIC_FLAG_INIT;
};

} // namespace kep
