#pragma once
// The first factory kit as a project holds it after a user's edits: settings no default has, and
// a scene other than the first. About 290 kB, samples and all.

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/StateParts.h"
#include "tests/support/TestPaths.h"
#include "tools/demo-state/DemoState.h"

namespace kep::test {

// Slot 1 hard left, pitched up, released long; slot 2 filtered and quieter; the fourth scene current.
inline std::vector<uint8_t> shapedKitState() {
    const std::vector<uint8_t> demo =
        demo::makeDemoState(sampleBundle() + "/Contents/Resources/Presets/Drums/Kit 1.json");
    nlohmann::json document = nlohmann::json::parse(blobOf(demo));
    nlohmann::json& slots = document["kep_sample"]["slots"];
    slots[0]["output_pan"] = 0;
    slots[0]["coarse"] = 3;
    slots[0]["env_release"] = 60;
    slots[1]["filter_lpf"] = 40;
    slots[1]["output_level"] = 70;
    document["kep_steps"]["current_scene_index"] = 3;
    return withBlob(demo, document.dump());
}

} // namespace kep::test
