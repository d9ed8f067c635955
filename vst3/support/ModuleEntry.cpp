/*
 * Counts nested ModuleEntry and ModuleExit calls under one mutex. The first entry's handle is kept
 * until the matching last exit clears it.
 */
#include "vst3/support/ModuleEntry.h"

#include <mutex>

namespace kep::vst3 {

namespace {
std::mutex entryMutex;
int entryCount = 0;
void* handle = nullptr;
} // namespace

bool moduleEntered(void* sharedLibraryHandle) {
    std::lock_guard lock(entryMutex);
    if (entryCount++ == 0) handle = sharedLibraryHandle;
    return true;
}

bool moduleExited() {
    std::lock_guard lock(entryMutex);
    // An exit without a matching entry returns false and leaves the count at 0.
    if (entryCount == 0) return false;
    if (--entryCount == 0) handle = nullptr;
    return true;
}

void* moduleHandle() {
    std::lock_guard lock(entryMutex);
    return handle;
}

} // namespace kep::vst3
