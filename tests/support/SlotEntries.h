#pragma once
// Projects made from a good state by changing one entry of its preset's slot list: null in place of
// slot 3, as a damaged file leaves it (the other slots whole with their samples), or a slot whose
// integers are written as floats (33.0), as other JSON writers write them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/StateParts.h"

namespace kep::test {

// The state with the sampler half's slot entry at `position` replaced by `entry`; a combined
// document's "kep_sample" or a plain preset alike. The rest of the state as it was.
inline std::vector<uint8_t> withSlotEntry(const std::vector<uint8_t>& state, size_t position,
                                          const nlohmann::json& entry) {
    nlohmann::json document = nlohmann::json::parse(blobOf(state));
    nlohmann::json& sampler = document.contains("kep_sample") ? document["kep_sample"] : document;
    sampler["slots"][position] = entry;
    return withBlob(state, document.dump());
}

// The slot entry at `position` of the state's sampler half.
inline nlohmann::json slotEntryOf(const std::vector<uint8_t>& state, size_t position) {
    const nlohmann::json document = nlohmann::json::parse(blobOf(state));
    const nlohmann::json& sampler = document.contains("kep_sample") ? document["kep_sample"] : document;
    return sampler["slots"][position];
}

} // namespace kep::test
