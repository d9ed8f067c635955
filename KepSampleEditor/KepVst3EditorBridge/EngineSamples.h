#pragma once
// Slot samples as the engine takes them: a mono 16-bit WAV decoded to floats (x 2^-15), handed to
// the hook as int32 words carrying the floats' bit patterns.

#include <cstdint>
#include <span>

#include "vst3/KepVst3EngineHooks.h"

namespace kep {

// False when the bytes are not a mono 16-bit PCM WAV (nothing is sent then).
bool sendSlotSampleToEngine(const KepVst3EngineHooks& hooks, int slot, std::span<const uint8_t> wav);

} // namespace kep
