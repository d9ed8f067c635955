#pragma once
// A parameter whose values are a list of names: plain value = index, normalized = index / stepCount.

#include <vector>

#include "vst3/support/Parameter.h"

namespace kep::vst3 {

class StringListParameter : public Parameter {
public:
    StringListParameter(std::string_view title, ParamID tag, std::string_view units = {},
                        int32 flags = kCanAutomate | kIsList, UnitID unitID = kRootUnitId,
                        std::string_view shortTitle = {});

    void appendString(std::string_view text);
    bool replaceString(int32 index, std::string_view text);
    int32 stringCount() const { return static_cast<int32>(strings_.size()); }

    ParamValue toPlain(ParamValue valueNormalized) const override;
    ParamValue toNormalized(ParamValue plainValue) const override;
    std::string toString(ParamValue valueNormalized) const override;
    // Takes one of the names exactly.
    bool fromString(std::string_view text, ParamValue& valueNormalized) const override;

private:
    std::vector<std::string> strings_;
};

} // namespace kep::vst3
