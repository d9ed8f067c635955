#pragma once
// The parameters a host automates and saves with a project: every slot setting of every slot, then
// the scene, in the controller's order.

#include <vector>

#include "engine/SlotSettings.h"
#include "vst3/KepSampleIds.h"

namespace kep::test {

inline std::vector<vst3::ParamID> automatableParameters() {
    std::vector<vst3::ParamID> ids;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        for (int32_t kind = 0; kind < kSlotParameterKinds; ++kind) {
            if (isSlotSettingKind(kind)) ids.push_back(vst3::slotParameterId(slot, kind));
        }
    }
    ids.push_back(vst3::kSceneParameterId);
    return ids;
}

} // namespace kep::test
