#pragma once
// Ids and constants shared by the test instrument's processor, controller and view.

#include "vst3/support/FUID.h"

namespace kep {

inline constexpr vst3::FUID kProcessorUID{0x4B657054, 0x53796E31, 0x9A1B2C3D, 0x00000001};
inline constexpr vst3::FUID kControllerUID{0x4B657054, 0x53796E31, 0x9A1B2C3D, 0x00000002};
inline constexpr vst3::ParamID kLevelId = 1;
inline constexpr vst3::UnitID kSynthUnitId = 1;
inline constexpr double kDefaultLevel = 0.5;
// State block: "KTS1", version, level, payload length and payload.
inline constexpr uint32_t kStateMagic = 0x4B545331;
inline constexpr uint32_t kStateVersion = 1;
inline constexpr uint32_t kPayloadSize = 5000;

} // namespace kep
