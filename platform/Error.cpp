/*
 * Builds file-domain errors and throws them wrapped in PlatformError.
 */
#include "platform/Error.h"

namespace kep::platform {

const char* const Error::kFileDomain = "KepFileErrorDomain";

Error Error::file(int code, std::string message) { return Error{kFileDomain, code, std::move(message)}; }

// Cancellation is a file-domain code, which is exactly what Error::isCancelled tests.
Error Error::cancelled() { return file(kUserCancelled, "The operation was cancelled."); }

void throwFileError(int code, std::string message) { throw PlatformError(Error::file(code, std::move(message))); }

} // namespace kep::platform
