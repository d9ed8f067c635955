/*
 * Builds the version text once from the build-time macros KEP_VERSION_SHORT and KEP_VERSION_BUILD,
 * each defaulting to empty, and keeps it in a function-local static.
 */
#include "Shared/AppVersion.h"

namespace kep {

namespace {
std::optional<std::string_view> configured(std::string_view value) {
    // Empty counts as unset, so a build of 57 without a version gives "? (57)".
    if (value.empty()) return std::nullopt;
    return value;
}
} // namespace

std::string formatAppVersionText(std::optional<std::string_view> shortVersion, std::optional<std::string_view> build) {
    std::string text(shortVersion.value_or("?"));
    text += " (";
    text += build.value_or("?");
    text += ")";
    return text;
}

const std::string& appVersionText() {
#ifndef KEP_VERSION_SHORT
#define KEP_VERSION_SHORT ""
#endif
#ifndef KEP_VERSION_BUILD
#define KEP_VERSION_BUILD ""
#endif
    static const std::string text = formatAppVersionText(configured(KEP_VERSION_SHORT), configured(KEP_VERSION_BUILD));
    return text;
}

} // namespace kep
