#pragma once
// This process's resident memory as the kernel counts it (/proc/self/status), in bytes, and the
// peak that the kernel keeps, which can be started again so that one stretch of work has its own.

#include <cstddef>

namespace kep::bench {

struct ResidentMemory {
    size_t resident = 0; // VmRSS: every page in memory, the libraries' mapped files too
    size_t peak = 0;     // VmHWM: the most resident since the process began or the peak was reset
    size_t anonymous = 0; // RssAnon: the heap and other memory of the process's own
};

ResidentMemory residentMemory();
// Starts the peak again from the present resident size; false where the kernel does not allow it.
bool resetResidentPeak();

} // namespace kep::bench
