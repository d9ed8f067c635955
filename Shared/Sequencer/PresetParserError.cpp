/*
 * Builds the parser's version refusal. The factory quotes the version in the message before moving
 * the text into the error, so version() returns it unchanged.
 */
#include "Shared/Sequencer/PresetParserError.h"

namespace kep {

PresetParserError::PresetParserError(Kind kind, std::string version, const std::string& message)
    : std::runtime_error(message)
    , kind_(kind)
    , version_(std::move(version))
{
}

PresetParserError PresetParserError::unsupportedVersion(std::string version)
{
    std::string message = "Unsupported sequencer preset version \"" + version + "\"";
    return PresetParserError(Kind::unsupportedVersion, std::move(version), message);
}

} // namespace kep
