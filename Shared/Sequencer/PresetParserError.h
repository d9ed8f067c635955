#pragma once

#include <stdexcept>
#include <string>

namespace kep {

// The sequencer parser's own refusal: the document names a version this build does not know,
// which is how a document from a newer release is recognised.
class PresetParserError : public std::runtime_error {
public:
    enum class Kind { unsupportedVersion };

    static PresetParserError unsupportedVersion(std::string version);

    Kind kind() const { return kind_; }
    // The version text exactly as the document holds it.
    const std::string& version() const { return version_; }

private:
    PresetParserError(Kind kind, std::string version, const std::string& message);

    Kind kind_;
    std::string version_;
};

} // namespace kep
