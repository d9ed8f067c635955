/*
 * Owns the parameters in a vector, in the order they were added, and maps each id to the same raw
 * pointer. addParameter keeps the two in step, and removeAll clears both.
 */
#include "vst3/support/ParameterContainer.h"

namespace kep::vst3 {

Parameter* ParameterContainer::addParameter(std::unique_ptr<Parameter> parameter) {
    if (!parameter) return nullptr;
    const ParamID id = parameter->getID();
    // On refusal the unique_ptr still owns the parameter and frees it when the function returns.
    if (byId_.count(id)) return nullptr;
    Parameter* raw = parameter.get();
    parameters_.push_back(std::move(parameter));
    // The raw pointer stays valid as the vector grows, since only the unique_ptrs move.
    byId_.emplace(id, raw);
    return raw;
}

Parameter* ParameterContainer::addParameter(std::string_view title, std::string_view units, int32 stepCount,
                                            ParamValue defaultValueNormalized, int32 flags, ParamID tag,
                                            UnitID unitID, std::string_view shortTitle) {
    return addParameter(
        std::make_unique<Parameter>(title, tag, units, defaultValueNormalized, stepCount, flags, unitID, shortTitle));
}

Parameter* ParameterContainer::getParameterByIndex(int32 index) const {
    // Out-of-range indexes, including negative ones, give null.
    if (index < 0 || index >= getParameterCount()) return nullptr;
    return parameters_[static_cast<size_t>(index)].get();
}

Parameter* ParameterContainer::getParameter(ParamID tag) const {
    auto it = byId_.find(tag);
    return it == byId_.end() ? nullptr : it->second;
}

void ParameterContainer::removeAll() {
    // The map is cleared with the vector, so no lookup by id can return a freed pointer.
    byId_.clear();
    parameters_.clear();
}

} // namespace kep::vst3
