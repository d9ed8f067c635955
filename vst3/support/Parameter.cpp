/*
 * Implements the base parameter. The constructor fills the host-facing ParameterInfo and starts
 * the current value at the default. Conversions go through the virtual functions. With a step
 * count, the plain value is the step number from 0 to stepCount; without one, it equals the
 * normalized value. Text is written with to_chars and read with from_chars, so the process locale
 * plays no part.
 */
#include "vst3/support/Parameter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "vst3/support/StringConvert.h"

namespace kep::vst3 {

Parameter::Parameter(std::string_view title, ParamID tag, std::string_view units, ParamValue defaultValueNormalized,
                     int32 stepCount, int32 flags, UnitID unitID, std::string_view shortTitle)
    : title_(title) {
    info_.param_id = tag;
    copyToString128(title, info_.title);
    copyToString128(shortTitle, info_.short_title);
    copyToString128(units, info_.units);
    // A negative step count is stored as 0, which makes the parameter continuous.
    info_.step_count = std::max(stepCount, 0);
    // The default goes through sanitize, so a NaN default becomes 0 and 1.5 becomes 1.
    info_.default_normalised_value = sanitize(defaultValueNormalized);
    info_.unit_id = unitID;
    info_.flags = flags;
    value_ = info_.default_normalised_value;
}

ParamValue Parameter::sanitize(ParamValue valueNormalized) {
    if (std::isnan(valueNormalized)) return 0;
    return std::clamp(valueNormalized, 0.0, 1.0);
}

bool Parameter::setNormalized(ParamValue value) {
    if (std::isnan(value)) return false;
    value = std::clamp(value, 0.0, 1.0);
    // Also false when clamping lands on the current value, for example 2 when the value is already
    // 1.
    if (value == value_) return false;
    value_ = value;
    return true;
}

ParamValue Parameter::toPlain(ParamValue valueNormalized) const {
    const ParamValue n = sanitize(valueNormalized);
    // For example, 3 steps and normalized 0.4 give round(1.2), which is 1.
    if (info_.step_count > 0) return std::round(n * info_.step_count);
    return n;
}

ParamValue Parameter::toNormalized(ParamValue plainValue) const {
    // The inverse: plain 1 of 3 steps gives 0.333. Plain values outside 0..stepCount clamp.
    if (info_.step_count > 0) return sanitize(plainValue / info_.step_count);
    return sanitize(plainValue);
}

std::string Parameter::toString(ParamValue valueNormalized) const {
    if (info_.step_count > 0) return formatNumber(toPlain(valueNormalized), 0);
    return formatNumber(toPlain(valueNormalized), precision_);
}

bool Parameter::fromString(std::string_view text, ParamValue& valueNormalized) const {
    double plain = 0;
    if (!parseNumber(text, plain)) return false;
    // The number is taken as a plain value, so out-of-range text succeeds and comes back clamped.
    valueNormalized = toNormalized(plain);
    return true;
}

std::string Parameter::formatNumber(double value, int32 precision) {
    if (!std::isfinite(value)) return "0";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                std::clamp(precision, 0, 12));
    if (result.ec != std::errc()) return "0";
    std::string text(buffer, result.ptr);
    // A result made only of '-', '0' and '.' is a zero. For example, -0.00001 at 2 digits formats
    // as "-0.00" and comes back as "0.00".
    if (text == "-0" || text.find_first_not_of("-0.") == std::string::npos) {
        if (!text.empty() && text[0] == '-') text.erase(0, 1);  // no "-0.00"
    }
    return text;
}

bool Parameter::parseNumber(std::string_view text, double& value) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // from_chars accepts no leading '+', so one is stripped here. A second '+', or spaces after
    // it, fails the parse.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    double parsed = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // Parses that yield infinity or NaN, such as "inf", are refused.
    if (result.ec != std::errc() || !std::isfinite(parsed)) return false;
    // Trailing text such as a unit is allowed after the number ("12 dB").
    value = parsed;
    return true;
}

} // namespace kep::vst3
