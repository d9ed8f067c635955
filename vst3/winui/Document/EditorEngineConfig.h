#pragma once
// The engine configuration of the drawn editor's document: 248 words, two header words (mode and
// master level) and 41 words per slot, every value passed on unscaled.

#include <array>
#include <cstdint>

#include "vst3/winui/Document/EditorDocument.h"

namespace kep::vst3::winui {

inline constexpr int kEngineConfigWordCount = 248;
inline constexpr int kEngineConfigSlotWords = 41;

using EngineConfigWords = std::array<int32_t, kEngineConfigWordCount>;

void buildEngineConfigBuffer(EngineConfigWords& out, const EditorDocument& document);
EngineConfigWords buildEngineConfigBuffer(const EditorDocument& document);

} // namespace kep::vst3::winui
