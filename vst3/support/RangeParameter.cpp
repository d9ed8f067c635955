/*
 * Maps normalized 0..1 linearly onto min..max, and rounds stepped values to the nearest of
 * stepCount + 1 points. The constructor passes 0 as the base default and then converts the plain
 * default itself. Inside the base constructor a virtual call would reach Parameter's conversion,
 * not this class's.
 */
#include "vst3/support/RangeParameter.h"

#include <algorithm>
#include <cmath>

namespace kep::vst3 {

RangeParameter::RangeParameter(std::string_view title, ParamID tag, std::string_view units, ParamValue minPlain,
                               ParamValue maxPlain, ParamValue defaultValuePlain, int32 stepCount, int32 flags,
                               UnitID unitID, std::string_view shortTitle)
    : Parameter(title, tag, units, 0, stepCount, flags, unitID, shortTitle), min_(minPlain), max_(maxPlain) {
    info_.default_normalised_value = toNormalized(defaultValuePlain);
    value_ = info_.default_normalised_value;
}

ParamValue RangeParameter::toPlain(ParamValue valueNormalized) const {
    const ParamValue n = sanitize(valueNormalized);
    const ParamValue span = max_ - min_;
    // For example, with min 0, max 10, 4 steps and normalized 0.3, round(1.2) gives 1 step of 2.5,
    // so the plain value is 2.5.
    if (info_.step_count > 0) return min_ + std::round(n * info_.step_count) * span / info_.step_count;
    return min_ + n * span;
}

ParamValue RangeParameter::toNormalized(ParamValue plainValue) const {
    const ParamValue span = max_ - min_;
    // An empty range, where min equals max, maps every plain value to 0 and so avoids dividing by
    // zero.
    if (std::isnan(plainValue) || span == 0) return 0;
    return sanitize((plainValue - min_) / span);
}

std::string RangeParameter::toString(ParamValue valueNormalized) const {
    // Whole-number steps show no decimals.
    if (info_.step_count > 0) {
        const ParamValue step = (max_ - min_) / info_.step_count;
        // Decimals are dropped only when both the step size and min are whole. For example,
        // -12..12 with 24 steps prints integers, while 0..1 with 4 steps prints precision_ digits.
        if (step == std::round(step) && min_ == std::round(min_)) return formatNumber(toPlain(valueNormalized), 0);
    }
    return formatNumber(toPlain(valueNormalized), precision_);
}

} // namespace kep::vst3
