/*
 * Turns a refusal's kind into its message text once, in the constructor; only an unsupported
 * version quotes the version as written.
 */
#include "Shared/SamplePresetParserError.h"

namespace kep {

namespace {
std::string describeParserError(SamplePresetParserError::Kind kind, const std::string& version) {
    switch (kind) {
    case SamplePresetParserError::Kind::unsupportedVersion: return "unsupported preset version \"" + version + "\"";
    case SamplePresetParserError::Kind::malformedJson: return "the preset is not valid JSON";
    case SamplePresetParserError::Kind::notAnObject: return "the preset is not a JSON object";
    case SamplePresetParserError::Kind::versionNotText: return "the preset's version is not text";
    }
    // Reached only by a Kind value outside the four enumerators, for example one cast from an
    // integer.
    return "unreadable preset";
}
} // namespace

SamplePresetParserError::SamplePresetParserError(Kind kind, std::string version)
    : std::runtime_error(describeParserError(kind, version)), kind_(kind), version_(std::move(version)) {}

} // namespace kep
