#pragma once
// Fixed-size single-producer single-consumer ring. One slot always stays empty, so a ring of
// N entries holds at most N - 1; a push onto a full ring is refused.

#include <array>
#include <atomic>
#include <cstdint>

namespace kep {

template <class T, uint32_t N>
class SpscRing {
    static_assert(N >= 2 && (N & (N - 1)) == 0, "ring sizes are powers of two");

public:
    static constexpr uint32_t kCapacity = N;

    // Producer side. The entry is written before the index that publishes it.
    bool push(const T& value) {
        const uint32_t w = write_.load(std::memory_order_relaxed);
        const uint32_t next = (w + 1) & (N - 1);
        if (next == read_.load(std::memory_order_acquire)) return false;
        entries_[w] = value;
        write_.store(next, std::memory_order_release);
        return true;
    }

    // Consumer side. The entry is read before the read index moves on.
    bool pop(T& out) {
        const uint32_t r = read_.load(std::memory_order_relaxed);
        if (r == write_.load(std::memory_order_acquire)) return false;
        out = entries_[r];
        read_.store((r + 1) & (N - 1), std::memory_order_release);
        return true;
    }

    bool empty() const {
        return read_.load(std::memory_order_acquire) == write_.load(std::memory_order_acquire);
    }

    uint32_t size() const {
        return (write_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire)) & (N - 1);
    }

    // Only while neither side is running (activation, reset).
    void clear() {
        read_.store(0, std::memory_order_relaxed);
        write_.store(0, std::memory_order_relaxed);
    }

private:
    std::array<T, N> entries_{};
    std::atomic<uint32_t> read_{0};
    std::atomic<uint32_t> write_{0};
};

} // namespace kep
