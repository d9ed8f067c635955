#pragma once
// Fills the hook record for one engine: the record is zeroed, the engine set and every function
// filled in. The functions look the engine up in the module's registry on each call, so a record
// kept after its processor went away does nothing.

#include "vst3/KepVst3EngineHooks.h"

namespace kep {
class Engine;
}

namespace kep::vst3 {

KepVst3EngineHooks buildEngineHooks(Engine* engine);
// The same for a project the host restores: its configuration is the host's newest word.
KepVst3EngineHooks buildRestoreHooks(Engine* engine);

// Fields after the engine pointer; a static check keeps it in step with the header.
inline constexpr int kEngineHookFunctionCount = 64;

} // namespace kep::vst3
