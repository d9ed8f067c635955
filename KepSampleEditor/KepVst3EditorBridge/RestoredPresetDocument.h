#pragma once
// What the engine plays of a restored preset blob when no editor is open: the sequencer switch and
// the sampler half, read from the blob's one JSON parse. Reading decides whether the blob is a
// document the instrument can load at all, before the state it came with changes anything.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Shared/SamplePreset.h"
#include "vst3/KepVst3EngineHooks.h"

namespace kep {

class RestoredPresetDocument {
public:
    // Nothing when the document is damaged: neither a combined document nor a sampler preset, a
    // sampler half that does not read as one, or a sample whose text is not Base64. A sampler half
    // of a newer version is accepted and left to the editor, which keeps it as it is. Null stands
    // for an empty blob. A document whose sample texts were judged without being kept (read from a
    // stream) reads alike, with no samples to hand over.
    static std::optional<RestoredPresetDocument> read(const nlohmann::json* document);

    // Main or state thread: the sequencer switch, the slots' samples, the engine configuration and
    // the input capture settings, through the hooks that are set. The samples are decoded from the
    // document here, one at a time, so the document read and its text must still be there.
    void apply(const KepVst3EngineHooks& hooks) const;

    bool hasSamplerPreset() const { return preset_.has_value(); }
    // The engine configuration apply() hands over; empty when it hands over none.
    std::vector<int32_t> engineConfig() const;

private:
    std::optional<bool> useSequencer_;
    std::optional<SamplePreset> preset_;  // without the samples, which stay in the document
    std::array<std::string_view, kSampleSlotCount> sampleTexts_{};  // Base64, checked; empty when not kept
};

} // namespace kep
