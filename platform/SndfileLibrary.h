#pragma once
// libsndfile (WAV, AIFF, CAF, FLAC, Ogg, MP3), opened with dlopen at the first audio file read:
// with its codec libraries it is needed only when the user imports a file.

#include <sndfile.h>

#include <string>

#include "platform/DynamicLibrary.h"

namespace kep::platform {

class SndfileLibrary {
public:
    // Opened once per process, on the first call from any thread. Null when the library is missing
    // or lacks a function; loadError() then says which.
    static const SndfileLibrary* shared();
    static std::string loadError();

    decltype(&::sf_open_fd) sf_open_fd = nullptr;
    decltype(&::sf_readf_float) sf_readf_float = nullptr;
    decltype(&::sf_error) sf_error = nullptr;
    decltype(&::sf_close) sf_close = nullptr;

private:
    SndfileLibrary();
    static const SndfileLibrary& instance();

    DynamicLibrary library_;
};

} // namespace kep::platform
