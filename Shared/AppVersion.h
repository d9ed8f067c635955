#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kep {

// The editor's version text, "2.0.0 (57)": the version, a blank and the build number in brackets.
const std::string& appVersionText();

// The rule behind it; a missing part is written as "?".
std::string formatAppVersionText(std::optional<std::string_view> shortVersion, std::optional<std::string_view> build);

} // namespace kep
