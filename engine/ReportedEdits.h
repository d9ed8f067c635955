#pragma once
// The slot parameter values an editor reported to the host lately. A host hands each edit it is
// given back to the processor as a parameter change, in a later block; known here, that echo is
// taken for what it is, never for a change of the host's own that should win over the editor's
// newer settings or be told back to it.

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/SlotSettings.h"

namespace kep {

class ReportedEdits {
public:
    // Values kept per parameter: a drag reports a value per step, and a host hands them back a
    // block or a few later.
    static constexpr int32_t kKept = 8;

    // Editor thread: the editor reported value for (slot, kind) when the engine's clock stood at `clock`.
    void record(int32_t slot, int32_t kind, int32_t value, uint64_t clock);
    // Audio thread: whether a host change of (slot, kind) to value hands back a value the editor
    // reported within `window` frames before `now`, and since the host last changed it itself.
    bool isEcho(int32_t slot, int32_t kind, int32_t value, uint64_t now, uint64_t window) const;
    // Audio thread: the host changed (slot, kind) itself at `now`; what the editor reported before
    // is no longer what the host hands back.
    void hostChanged(int32_t slot, int32_t kind, uint64_t now);

private:
    static bool fits(int32_t slot, int32_t kind);

    struct Parameter {
        // The clock in the upper 48 bits, value + 32768 in the lower 16; 0 for none.
        std::array<std::atomic<uint64_t>, kKept> entries{};
        uint32_t next = 0;              // editor thread only
        uint64_t reportsCountFrom = 0;  // audio thread only: the clock after the host's own last change
    };
    std::array<std::array<Parameter, kSlotParameterKinds>, kSlotCount> parameters_{};
};

} // namespace kep
