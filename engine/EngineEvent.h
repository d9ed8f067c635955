#pragma once
// One event of a block, sorted by sample offset before the slots render.

#include <cstddef>
#include <cstdint>

namespace kep {

struct EngineEvent {
    int32_t offset = 0;  // sample offset within the block
    uint8_t kind = 0;    // 0 note-on, 1 note-off, 2 control change, 3 pitch bend
    uint8_t origin = 0;  // 0 host or engine, 1 sequencer
    uint8_t channel = 0; // 0..15
    uint8_t key = 0;     // note number, controller number, or 0 for pitch bend
    double value = 0.0;  // 0..1: velocity, controller value or bend (0.5 is the centre)
};
static_assert(sizeof(EngineEvent) == 16, "the event record is 16 bytes");

// The per-block event list never holds more than this many events.
inline constexpr size_t kMaxEngineEvents = 2048;

} // namespace kep
