#pragma once
// Slot samples as the engine takes them: a mono 16-bit WAV decoded to floats (x 2^-15), handed to
// the hook as int32 words carrying the floats' bit patterns.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/HugePages.h"
#include "vst3/KepVst3EngineHooks.h"

namespace kep {

// False when the bytes are not a mono 16-bit PCM WAV (nothing is sent then).
bool sendSlotSampleToEngine(const KepVst3EngineHooks& hooks, int slot, std::span<const uint8_t> wav);

// The same from the WAV's Base64 text, through one scratch buffer that the caller keeps for the
// next sample: no copy of the WAV is made beside the words. False, with nothing sent, when the
// text is not Base64 or not such a WAV; true for an empty text, which holds no sample.
bool sendSlotSampleTextToEngine(const KepVst3EngineHooks& hooks, int slot, std::string_view base64,
                                platform::PageBuffer& scratch);

} // namespace kep
