#pragma once
// A controller parameter: its description for the host and its current normalized value (0..1).
// The plain value and text come from toPlain/toNormalized and toString/fromString, which subclasses
// change. A plain Parameter's plain value is its normalized value.

#include <string>
#include <string_view>

#include "vst3/support/IEditController.h"

namespace kep::vst3 {

class Parameter {
public:
    Parameter(std::string_view title, ParamID tag, std::string_view units = {}, ParamValue defaultValueNormalized = 0,
              int32 stepCount = 0, int32 flags = kCanAutomate, UnitID unitID = kRootUnitId,
              std::string_view shortTitle = {});
    virtual ~Parameter() = default;
    Parameter(const Parameter&) = delete;
    Parameter& operator=(const Parameter&) = delete;

    const ParameterInfo& getInfo() const { return info_; }
    ParamID getID() const { return info_.param_id; }
    UnitID getUnitID() const { return info_.unit_id; }
    void setUnitID(UnitID id) { info_.unit_id = id; }
    const std::string& getTitle() const { return title_; }

    // Clamps to 0..1; NaN is refused. True when the value changed.
    virtual bool setNormalized(ParamValue value);
    ParamValue getNormalized() const { return value_; }

    virtual ParamValue toPlain(ParamValue valueNormalized) const;
    virtual ParamValue toNormalized(ParamValue plainValue) const;
    virtual std::string toString(ParamValue valueNormalized) const;
    // False when the text is not a value of this parameter.
    virtual bool fromString(std::string_view text, ParamValue& valueNormalized) const;

    // Digits after the point in toString of continuous values.
    int32 getPrecision() const { return precision_; }
    void setPrecision(int32 digits) { precision_ = digits; }

    // A normalized value made safe: NaN becomes 0, the rest is clamped to 0..1.
    static ParamValue sanitize(ParamValue valueNormalized);

protected:
    // Numbers in text, independent of the process locale.
    static std::string formatNumber(double value, int32 precision);
    static bool parseNumber(std::string_view text, double& value);

    ParameterInfo info_{};
    std::string title_;
    ParamValue value_ = 0;
    int32 precision_ = 4;
};

} // namespace kep::vst3
