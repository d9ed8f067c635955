/*
 * Wraps the host's unit-information interface in both directions. IUnitInfo calls through an
 * object's function table to ask about units, program lists and program names. Slot<IUnitInfo,
 * Owner> builds such a table from static functions, and each one forwards the host's call to an
 * Owner. Owner therefore has to provide every function in the table, including program info, pitch
 * names and program data, which IUnitInfo itself does not call.
 */
#pragma once
// Units (groups of parameters) and program lists of a controller.

#include "travesty/unit.h"
#include "vst3/support/IBStream.h"

namespace kep::vst3 {

using UnitInfo = v3_unit_info;
using ProgramListInfo = v3_program_list_info;

struct IUnitInfo : FUnknown {
    // The interface id that findInterface implementations compare a requested id against before
    // handing out this interface.
    static constexpr FUID iid{v3_unit_information_iid};
    using Table = v3_unit_information_cpp;

    // Each wrapper passes the object itself as the ABI's self pointer and returns the table
    // function's result unchanged.
    int32 getUnitCount() { return unit().get_unit_count(this); }
    tresult getUnitInfo(int32 index, UnitInfo& info) { return unit().get_unit_info(this, index, &info); }
    int32 getProgramListCount() { return unit().get_program_list_count(this); }
    tresult getProgramListInfo(int32 index, ProgramListInfo& info) {
        return unit().get_program_list_info(this, index, &info);
    }
    // name is a 128-character string buffer that the callee fills.
    tresult getProgramName(ProgramListID listId, int32 index, String128 name) {
        return unit().get_program_name(this, listId, index, name);
    }
    int32 getSelectedUnit() { return unit().get_selected_unit(this); }
    tresult selectUnit(UnitID id) { return unit().select_unit(this, id); }
    // The callee writes the found unit through a pointer to id.
    tresult getUnitByBus(int32 type, int32 dir, int32 busIndex, int32 channel, UnitID& id) {
        return unit().get_unit_by_bus(this, type, dir, busIndex, channel, &id);
    }

private:
    // Views this object's function table as Table and returns its unit part, the functions that
    // follow the FUnknown ones.
    const v3_unit_information& unit() const { return table<Table>().unit; }
};

template <class Owner> class Slot<IUnitInfo, Owner> : public SlotBase<IUnitInfo, Owner> {
    using Base = SlotBase<IUnitInfo, Owner>;

public:
    // Hands kTable to the base, so the host sees this slot's function table and owner receives
    // every forwarded call.
    explicit Slot(Owner* owner) : Base(owner, &kTable) {}

private:
    // Each static function gets the Owner back from the ABI self pointer through Base::of and
    // forwards the remaining arguments.
    static int32_t V3_API getUnitCount(void* self) { return Base::of(self).getUnitCount(); }
    static v3_result V3_API getUnitInfo(void* self, int32_t index, v3_unit_info* info) {
        return Base::of(self).getUnitInfo(index, info);
    }
    static int32_t V3_API getProgramListCount(void* self) { return Base::of(self).getProgramListCount(); }
    static v3_result V3_API getProgramListInfo(void* self, int32_t index, v3_program_list_info* info) {
        return Base::of(self).getProgramListInfo(index, info);
    }
    static v3_result V3_API getProgramName(void* self, int32_t listId, int32_t index, v3_str_128 name) {
        return Base::of(self).getProgramName(listId, index, name);
    }
    // Owner must define this and the two pitch-name functions, since the table needs a pointer for
    // every field.
    static v3_result V3_API getProgramInfo(void* self, int32_t listId, int32_t index, const char* attribute,
                                           v3_str_128 value) {
        return Base::of(self).getProgramInfo(listId, index, attribute, value);
    }
    static v3_result V3_API hasProgramPitchNames(void* self, int32_t listId, int32_t index) {
        return Base::of(self).hasProgramPitchNames(listId, index);
    }
    static v3_result V3_API getProgramPitchName(void* self, int32_t listId, int32_t index, int16_t pitch,
                                                v3_str_128 name) {
        return Base::of(self).getProgramPitchName(listId, index, pitch, name);
    }
    static int32_t V3_API getSelectedUnit(void* self) { return Base::of(self).getSelectedUnit(); }
    static v3_result V3_API selectUnit(void* self, int32_t id) { return Base::of(self).selectUnit(id); }
    static v3_result V3_API getUnitByBus(void* self, int32_t type, int32_t dir, int32_t bus, int32_t channel,
                                         int32_t* id) {
        return Base::of(self).getUnitByBus(type, dir, bus, channel, id);
    }
    static v3_result V3_API setUnitProgramData(void* self, int32_t listOrUnit, int32_t index, v3_bstream** data) {
        // The host's raw stream pointer is turned into an IBStream through fromAbi before it
        // reaches the Owner.
        return Base::of(self).setUnitProgramData(listOrUnit, index, FUnknown::fromAbi<IBStream>(data));
    }
    // Aggregate initialization fills the fields in declaration order: the unknown functions first,
    // then the unit functions, whose order here must match the fields of v3_unit_information.
    static constexpr IUnitInfo::Table kTable{
        Base::unknownTable,
        {&getUnitCount, &getUnitInfo, &getProgramListCount, &getProgramListInfo, &getProgramName, &getProgramInfo,
         &hasProgramPitchNames, &getProgramPitchName, &getSelectedUnit, &selectUnit, &getUnitByBus,
         &setUnitProgramData}};
};

} // namespace kep::vst3
