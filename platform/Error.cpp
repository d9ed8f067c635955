#include "platform/Error.h"

namespace kep::platform {

const char* const Error::kFileDomain = "KepFileErrorDomain";

Error Error::file(int code, std::string message) { return Error{kFileDomain, code, std::move(message)}; }

Error Error::cancelled() { return file(kUserCancelled, "The operation was cancelled."); }

} // namespace kep::platform
