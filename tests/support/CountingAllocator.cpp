/*
 * Replaces every form of the global new and delete for the whole process. All go through malloc,
 * aligned_alloc and free, and allocations and frees are counted only while the armed flag is set.
 * The flag and both counters are defined here, and tests arm and read them through the header's
 * declarations. Each delete form ends in one release path, because free accepts memory from both
 * malloc and aligned_alloc.
 */
#include "tests/support/CountingAllocator.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace kep::test {

// Relaxed atomics: they are bare counts and order no other memory.
std::atomic<bool> allocationCountingArmed{false};
std::atomic<long> countedAllocations{0};
std::atomic<long> countedFrees{0};

} // namespace kep::test

namespace {

using kep::test::allocationCountingArmed;

void* allocate(std::size_t size, std::size_t alignment = 0) {
    // The count is taken before allocating, so a failed allocation still counts.
    if (allocationCountingArmed.load(std::memory_order_relaxed))
        kep::test::countedAllocations.fetch_add(1, std::memory_order_relaxed);
    // Zero becomes one so that malloc returns a distinct, non-null pointer.
    if (size == 0) size = 1;
    // Over-aligned requests go to aligned_alloc, and the size is rounded up to a multiple of the
    // alignment. Size 100 at alignment 64 becomes 128.
    return alignment > alignof(std::max_align_t)
               ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
               : std::malloc(size);
}

void release(void* p) {
    // Deleting null does nothing and counts nothing.
    if (p == nullptr) return;
    if (allocationCountingArmed.load(std::memory_order_relaxed))
        kep::test::countedFrees.fetch_add(1, std::memory_order_relaxed);
    std::free(p);
}

} // namespace

void* operator new(std::size_t size) {
    // The throwing forms turn a null result into std::bad_alloc, while the nothrow forms below
    // return null.
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t a) {
    if (void* p = allocate(size, static_cast<std::size_t>(a))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t a) {
    if (void* p = allocate(size, static_cast<std::size_t>(a))) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
