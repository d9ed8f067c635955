/*
 * Keeps a list parameter's names in order and maps between them and values: a name's index is its
 * plain value, and index divided by step count is its normalized value. Each appended name raises
 * the step count, so a list holding a single name has step count 0 and every value maps to index
 * 0.
 */
#include "vst3/support/StringListParameter.h"

#include <algorithm>
#include <cmath>

namespace kep::vst3 {

StringListParameter::StringListParameter(std::string_view title, ParamID tag, std::string_view units, int32 flags,
                                         UnitID unitID, std::string_view shortTitle)
    : Parameter(title, tag, units, 0, 0, flags, unitID, shortTitle) {}

void StringListParameter::appendString(std::string_view text) {
    strings_.emplace_back(text);
    // Example: three names give step count 2, so the normalized values are 0, 0.5 and 1.
    info_.step_count = static_cast<int32>(strings_.size()) - 1;
}

bool StringListParameter::replaceString(int32 index, std::string_view text) {
    // Replacing a name leaves the count, and so the step count, unchanged.
    if (index < 0 || index >= stringCount()) return false;
    strings_[static_cast<size_t>(index)] = std::string(text);
    return true;
}

ParamValue StringListParameter::toPlain(ParamValue valueNormalized) const {
    if (info_.step_count <= 0) return 0;
    // Example with three names: 0.3 times 2 is 0.6, which rounds to index 1.
    return std::round(sanitize(valueNormalized) * info_.step_count);
}

ParamValue StringListParameter::toNormalized(ParamValue plainValue) const {
    if (info_.step_count <= 0 || std::isnan(plainValue)) return 0;
    return sanitize(std::round(plainValue) / info_.step_count);
}

std::string StringListParameter::toString(ParamValue valueNormalized) const {
    const auto index = static_cast<size_t>(toPlain(valueNormalized));
    // An index past the list gives an empty string rather than failing.
    return index < strings_.size() ? strings_[index] : std::string();
}

bool StringListParameter::fromString(std::string_view text, ParamValue& valueNormalized) const {
    // The match is exact; if a name appears twice, the first index wins.
    auto it = std::find(strings_.begin(), strings_.end(), text);
    if (it == strings_.end()) return false;
    valueNormalized = toNormalized(static_cast<ParamValue>(it - strings_.begin()));
    return true;
}

} // namespace kep::vst3
