#pragma once
// libsoxr, the sample-rate converter for imported audio, opened with dlopen at its first use: it
// brings the OpenMP runtime with it, which a host loading the plug-in should not have to map.

#include <soxr.h>

#include "platform/DynamicLibrary.h"

namespace kep::platform {

class SoxrLibrary {
public:
    // Opened once per process, on the first call from any thread. Null when the library is missing
    // or lacks a function.
    static const SoxrLibrary* shared();

    decltype(&::soxr_io_spec) soxr_io_spec = nullptr;
    decltype(&::soxr_quality_spec) soxr_quality_spec = nullptr;
    decltype(&::soxr_oneshot) soxr_oneshot = nullptr;

private:
    SoxrLibrary();
    static const SoxrLibrary& instance();

    DynamicLibrary library_;
};

} // namespace kep::platform
