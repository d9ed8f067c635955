#pragma once
// The error that file and dialog code hands up to the stores: a domain, a numeric code the
// stores test for (gone, not readable, not writable, cancelled) and the text the user sees.

#include <exception>
#include <string>
#include <utility>

namespace kep::platform {

struct Error {
    std::string domain;
    int code = 0;
    std::string message;

    static constexpr int kFileNoSuchFile = 4;
    static constexpr int kFileReadCorruptFile = 259;
    static constexpr int kFileWriteUnknown = 512;
    static constexpr int kUserCancelled = 3072;

    // Domain of the file and cancellation codes above.
    static const char* const kFileDomain;

    static Error file(int code, std::string message);
    static Error cancelled();
    bool isCancelled() const { return code == kUserCancelled && domain == kFileDomain; }
    const std::string& localizedDescription() const { return message; }

    bool operator==(const Error&) const = default;
};

class PlatformError : public std::exception {
public:
    explicit PlatformError(Error error) : error_(std::move(error)) {}
    const Error& error() const noexcept { return error_; }
    const char* what() const noexcept override { return error_.message.c_str(); }

private:
    Error error_;
};

// Throws a PlatformError in the file domain.
[[noreturn]] void throwFileError(int code, std::string message);

} // namespace kep::platform
