/*
 * Adds unit information to the edit controller: units are owned here, looked up by id, and
 * reported to the host by index through the IUnitInfo slot, which findInterface answers before
 * passing other ids to EditController.
 */
#pragma once
// An edit controller with units. Program lists are not offered.

#include <memory>
#include <vector>

#include "vst3/support/EditController.h"
#include "vst3/support/IUnitInfo.h"
#include "vst3/support/Unit.h"

namespace kep::vst3 {

class EditControllerEx1 : public EditController {
public:
    EditControllerEx1();

    IUnitInfo* unitInfo() { return &unitSlot_; }
    FUnknown* findInterface(const FUID& iid) override;
    const char* isA() const override { return "EditControllerEx1"; }
    bool isTypeOf(const char* name, bool askBaseClass = true) const override;

    tresult terminate() override;

    // Takes the unit; refuses (and drops) one whose id is already taken.
    bool addUnit(std::unique_ptr<Unit> unit);
    // The raw pointer is taken over at once, so the caller must not delete it, even when the add
    // is refused.
    bool addUnit(Unit* unit) { return addUnit(std::unique_ptr<Unit>(unit)); }
    Unit* getUnit(UnitID id) const;

    // IUnitInfo
    virtual int32 getUnitCount();
    virtual tresult getUnitInfo(int32 index, UnitInfo* info);
    virtual int32 getProgramListCount();
    virtual tresult getProgramListInfo(int32 index, ProgramListInfo* info);
    virtual tresult getProgramName(ProgramListID listId, int32 index, String128 name);
    virtual tresult getProgramInfo(ProgramListID listId, int32 index, const char* attribute, String128 value);
    virtual tresult hasProgramPitchNames(ProgramListID listId, int32 index);
    virtual tresult getProgramPitchName(ProgramListID listId, int32 index, int16 pitch, String128 name);
    virtual UnitID getSelectedUnit();
    virtual tresult selectUnit(UnitID id);
    virtual tresult getUnitByBus(int32 type, int32 dir, int32 busIndex, int32 channel, UnitID* unitId);
    virtual tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data);

private:
    // Owned units; ids stay unique because addUnit checks getUnit first.
    std::vector<std::unique_ptr<Unit>> units_;
    // Changed only by selectUnit, and reset to kRootUnitId by terminate.
    UnitID selectedUnit_ = kRootUnitId;
    Slot<IUnitInfo, EditControllerEx1> unitSlot_{this};
};

} // namespace kep::vst3
