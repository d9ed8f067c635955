#pragma once
// A parameter over a plain range min..max: normalized = (plain - min) / (max - min). With a step
// count the plain value moves in (max - min) / stepCount steps.

#include "vst3/support/Parameter.h"

namespace kep::vst3 {

class RangeParameter : public Parameter {
public:
    RangeParameter(std::string_view title, ParamID tag, std::string_view units = {}, ParamValue minPlain = 0,
                   ParamValue maxPlain = 1, ParamValue defaultValuePlain = 0, int32 stepCount = 0,
                   int32 flags = kCanAutomate, UnitID unitID = kRootUnitId, std::string_view shortTitle = {});

    ParamValue getMin() const { return min_; }
    ParamValue getMax() const { return max_; }

    ParamValue toPlain(ParamValue valueNormalized) const override;
    ParamValue toNormalized(ParamValue plainValue) const override;
    std::string toString(ParamValue valueNormalized) const override;

private:
    ParamValue min_;
    ParamValue max_;
};

} // namespace kep::vst3
