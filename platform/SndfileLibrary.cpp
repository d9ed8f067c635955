#include "platform/SndfileLibrary.h"

namespace kep::platform {

// Version 1 has been the library's only ABI.
SndfileLibrary::SndfileLibrary() : library_("libsndfile.so.1") {
    library_.bind(sf_open_fd, "sf_open_fd");
    library_.bind(sf_readf_float, "sf_readf_float");
    library_.bind(sf_error, "sf_error");
    library_.bind(sf_close, "sf_close");
}

const SndfileLibrary& SndfileLibrary::instance() {
    // Built by the first caller; callers on other threads wait for it.
    static const SndfileLibrary library;
    return library;
}

const SndfileLibrary* SndfileLibrary::shared() { return instance().library_.isUsable() ? &instance() : nullptr; }

std::string SndfileLibrary::loadError() { return instance().library_.error(); }

} // namespace kep::platform
