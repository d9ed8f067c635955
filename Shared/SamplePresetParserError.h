#pragma once
// Why a sampler preset document was refused. Field-level problems never get here: they leave the
// field at its default.

#include <stdexcept>
#include <string>

namespace kep {

class SamplePresetParserError : public std::runtime_error {
public:
    enum class Kind {
        unsupportedVersion,  // a "version" other than "v1"; version() holds it as written
        malformedJson,       // not one complete JSON text
        notAnObject,         // the top level is not a JSON object
        versionNotText,      // "version" is present but neither text nor null
    };

    SamplePresetParserError(Kind kind, std::string version = {});

    Kind kind() const noexcept { return kind_; }
    const std::string& version() const noexcept { return version_; }
    bool isUnsupportedVersion() const noexcept { return kind_ == Kind::unsupportedVersion; }

private:
    Kind kind_;
    std::string version_;
};

} // namespace kep
