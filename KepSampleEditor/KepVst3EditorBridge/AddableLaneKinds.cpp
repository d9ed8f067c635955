/*
 * Builds the list once on the first call, drops excluded kinds while keeping the menu order, and
 * returns the same reference on every later call.
 */
#include "KepSampleEditor/KepVst3EditorBridge/AddableLaneKinds.h"

#include <algorithm>
#include <set>

namespace kep {

const std::vector<LaneKind>& addableLaneKinds() {
    static const std::vector<LaneKind> kinds = [] {
        std::vector<LaneKind> list{LaneKind::notes,       LaneKind::octave, LaneKind::velocity, LaneKind::length,
                                   LaneKind::probability, LaneKind::ccA,    LaneKind::ccB};
        // Kinds withheld from the menu; none at present.
        const std::set<LaneKind> excluded;
        // With excluded empty, nothing is removed and all seven kinds remain.
        std::erase_if(list, [&](LaneKind kind) { return excluded.count(kind) != 0; });
        return list;
    }();
    return kinds;
}

} // namespace kep
