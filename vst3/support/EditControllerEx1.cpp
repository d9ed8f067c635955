/*
 * Keeps units in the order they were added and answers unit queries from them; program lists, bus
 * mapping and program data are refused with kResultFalse or a count of 0. The selection starts at
 * the root unit, and terminate resets it after dropping the units.
 */
#include "vst3/support/EditControllerEx1.h"

#include <cstring>

namespace kep::vst3 {

EditControllerEx1::EditControllerEx1() = default;

FUnknown* EditControllerEx1::findInterface(const FUID& iid) {
    if (iid == IUnitInfo::iid) return &unitSlot_;
    return EditController::findInterface(iid);
}

bool EditControllerEx1::isTypeOf(const char* name, bool askBaseClass) const {
    if (name != nullptr && std::strcmp(name, "EditControllerEx1") == 0) return true;
    return askBaseClass && EditController::isTypeOf(name, true);
}

tresult EditControllerEx1::terminate() {
    units_.clear();
    selectedUnit_ = kRootUnitId;
    return EditController::terminate();
}

bool EditControllerEx1::addUnit(std::unique_ptr<Unit> unit) {
    // A null or duplicate unit is refused; the unique_ptr then deletes it on return.
    if (!unit || getUnit(unit->getID()) != nullptr) return false;
    units_.push_back(std::move(unit));
    return true;
}

Unit* EditControllerEx1::getUnit(UnitID id) const {
    // Linear search, so adding n units costs on the order of n squared id checks in all.
    for (const auto& unit : units_) {
        if (unit->getID() == id) return unit.get();
    }
    return nullptr;
}

int32 EditControllerEx1::getUnitCount() { return static_cast<int32>(units_.size()); }

tresult EditControllerEx1::getUnitInfo(int32 index, UnitInfo* info) {
    if (info == nullptr) return kInvalidArgument;
    // The index is the position in addition order, not the unit id.
    if (index < 0 || index >= getUnitCount()) return kResultFalse;
    units_[static_cast<size_t>(index)]->getInfo(*info);
    return kResultOk;
}

int32 EditControllerEx1::getProgramListCount() { return 0; }
tresult EditControllerEx1::getProgramListInfo(int32, ProgramListInfo*) { return kResultFalse; }
tresult EditControllerEx1::getProgramName(ProgramListID, int32, String128) { return kResultFalse; }
tresult EditControllerEx1::getProgramInfo(ProgramListID, int32, const char*, String128) { return kResultFalse; }
tresult EditControllerEx1::hasProgramPitchNames(ProgramListID, int32) { return kResultFalse; }
tresult EditControllerEx1::getProgramPitchName(ProgramListID, int32, int16, String128) { return kResultFalse; }
UnitID EditControllerEx1::getSelectedUnit() { return selectedUnit_; }

tresult EditControllerEx1::selectUnit(UnitID id) {
    // The root id is accepted even when no unit with that id was added; any other id must belong
    // to an added unit.
    if (id != kRootUnitId && getUnit(id) == nullptr) return kResultFalse;
    selectedUnit_ = id;
    return kResultOk;
}

tresult EditControllerEx1::getUnitByBus(int32, int32, int32, int32, UnitID*) { return kResultFalse; }
tresult EditControllerEx1::setUnitProgramData(int32, int32, IBStream*) { return kResultFalse; }

} // namespace kep::vst3
