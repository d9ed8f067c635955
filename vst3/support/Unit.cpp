/*
 * Fills the ABI's UnitInfo from a Unit; the name is cut to 127 units by copyToString128.
 */
#include "vst3/support/Unit.h"

#include "vst3/support/StringConvert.h"

namespace kep::vst3 {

void Unit::getInfo(UnitInfo& info) const {
    info.id = id_;
    info.parent_unit_id = parentId_;
    copyToString128(name_, info.name);
    info.program_list_id = programListId_;
}

} // namespace kep::vst3
