#include "platform/SoxrLibrary.h"

namespace kep::platform {

// Version 0 is the ABI of the header we compile against.
SoxrLibrary::SoxrLibrary() : library_("libsoxr.so.0") {
    library_.bind(soxr_io_spec, "soxr_io_spec");
    library_.bind(soxr_quality_spec, "soxr_quality_spec");
    library_.bind(soxr_oneshot, "soxr_oneshot");
}

const SoxrLibrary& SoxrLibrary::instance() {
    // Built by the first caller; callers on other threads wait for it.
    static const SoxrLibrary library;
    return library;
}

const SoxrLibrary* SoxrLibrary::shared() { return instance().library_.isUsable() ? &instance() : nullptr; }

} // namespace kep::platform
