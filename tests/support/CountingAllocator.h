#pragma once
// Counts calls to the global allocation functions while armed. Link CountingAllocator.cpp into a
// test executable of its own: it replaces operator new and delete for the whole process.

#include <atomic>

namespace kep::test {

extern std::atomic<bool> allocationCountingArmed;
extern std::atomic<long> countedAllocations;
extern std::atomic<long> countedFrees;

// Zeroes the counts and arms counting for its lifetime.
class AllocationCounting {
public:
    AllocationCounting() {
        countedAllocations = 0;
        countedFrees = 0;
        allocationCountingArmed = true;
    }
    ~AllocationCounting() { allocationCountingArmed = false; }
    AllocationCounting(const AllocationCounting&) = delete;
    AllocationCounting& operator=(const AllocationCounting&) = delete;
};

} // namespace kep::test
