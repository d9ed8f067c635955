#pragma once
// The user's "Replace" of a project the engine keeps: the editor's whole document becomes the
// project the engine plays and saves. The engine gets the blob and everything a restore of that
// document hands it, so what the instance plays is what a save of it holds, and the host's
// parameters follow the document's settings. The pattern goes over from the editor, which builds it.

#include <cstdint>
#include <span>

#include "vst3/KepVst3EngineHooks.h"

namespace kep {

// Ends the keeping numbered keptNumber and hands the document over. False, with the project still
// kept and nothing sent, when the bytes are no document the instrument can load.
bool replaceKeptState(const KepVst3EngineHooks& hooks, uint64_t keptNumber, std::span<const uint8_t> document);

} // namespace kep
