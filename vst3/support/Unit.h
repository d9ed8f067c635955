/*
 * Holds a unit's name, its id, its parent's id and its program list id; getInfo copies them into
 * the ABI's UnitInfo.
 */
#pragma once
// A unit: a named group of parameters under a parent unit.

#include <string>
#include <string_view>

#include "vst3/support/IUnitInfo.h"

namespace kep::vst3 {

class Unit {
public:
    // By default a unit sits under the root unit and has no program list.
    Unit(std::string_view name, UnitID id, UnitID parentId = kRootUnitId, ProgramListID programListId = kNoProgramListId)
        : name_(name), id_(id), parentId_(parentId), programListId_(programListId) {}

    UnitID getID() const { return id_; }
    UnitID getParentID() const { return parentId_; }
    const std::string& getName() const { return name_; }
    // Only the stored name changes; the host sees the new name at the next getInfo.
    void setName(std::string_view name) { name_ = std::string(name); }
    ProgramListID getProgramListID() const { return programListId_; }
    void getInfo(UnitInfo& info) const;

private:
    std::string name_;
    UnitID id_;
    UnitID parentId_;
    ProgramListID programListId_;
};

} // namespace kep::vst3
