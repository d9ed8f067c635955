#pragma once
// A pointer slot exchanged atomically. Whoever takes a pointer out owns the object.

#include <atomic>

namespace kep {

template <class T>
class Mailbox {
public:
    Mailbox() = default;
    Mailbox(const Mailbox&) = delete;
    Mailbox& operator=(const Mailbox&) = delete;
    ~Mailbox() { delete slot_.load(std::memory_order_acquire); }

    // Places value and returns what the slot held before (the caller owns it).
    T* exchange(T* value) { return slot_.exchange(value, std::memory_order_acq_rel); }
    T* take() { return exchange(nullptr); }
    // Frees whatever waits in the slot (not on the audio thread).
    void clear() { delete take(); }
    bool holdsValue() const { return slot_.load(std::memory_order_acquire) != nullptr; }

private:
    std::atomic<T*> slot_{nullptr};
};

} // namespace kep
