#pragma once
// The controller's parameters in the order they were added, found by index or by id.

#include <memory>
#include <unordered_map>
#include <vector>

#include "vst3/support/Parameter.h"

namespace kep::vst3 {

class ParameterContainer {
public:
    // Takes the parameter; refuses (and drops) one whose id is already taken. Null when refused.
    Parameter* addParameter(std::unique_ptr<Parameter> parameter);
    Parameter* addParameter(Parameter* parameter) { return addParameter(std::unique_ptr<Parameter>(parameter)); }
    Parameter* addParameter(std::string_view title, std::string_view units, int32 stepCount,
                            ParamValue defaultValueNormalized, int32 flags, ParamID tag, UnitID unitID = kRootUnitId,
                            std::string_view shortTitle = {});

    int32 getParameterCount() const { return static_cast<int32>(parameters_.size()); }
    Parameter* getParameterByIndex(int32 index) const;
    Parameter* getParameter(ParamID tag) const;
    void removeAll();

private:
    std::vector<std::unique_ptr<Parameter>> parameters_;
    std::unordered_map<ParamID, Parameter*> byId_;
};

} // namespace kep::vst3
