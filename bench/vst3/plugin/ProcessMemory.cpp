/*
 * Reads this process's memory counters from /proc/self/status, converting kB to bytes, and resets
 * the kernel's resident peak through /proc/self/clear_refs. A counter that cannot be read stays 0,
 * and a failed reset returns false.
 */
#include "bench/vst3/plugin/ProcessMemory.h"

#include <cstdio>
#include <cstring>

namespace kep::bench {

ResidentMemory residentMemory() {
    ResidentMemory memory;
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return memory;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        unsigned long kilobytes = 0;
        // Each pattern matches only its own field name, so other lines leave every field
        // untouched, and a field that never appears stays 0.
        if (std::sscanf(line, "VmRSS: %lu kB", &kilobytes) == 1) memory.resident = kilobytes * 1024;
        else if (std::sscanf(line, "VmHWM: %lu kB", &kilobytes) == 1) memory.peak = kilobytes * 1024;
        else if (std::sscanf(line, "RssAnon: %lu kB", &kilobytes) == 1) memory.anonymous = kilobytes * 1024;
    }
    std::fclose(status);
    return memory;
}

bool resetResidentPeak() {
    // "5" resets the peak resident size (Linux 4.0 and later).
    std::FILE* refs = std::fopen("/proc/self/clear_refs", "w");
    if (refs == nullptr) return false;
    const bool written = std::fputs("5", refs) >= 0;
    // A write error can show up only when fclose flushes the buffered "5", so both the write and
    // the close must succeed.
    return std::fclose(refs) == 0 && written;
}

} // namespace kep::bench
