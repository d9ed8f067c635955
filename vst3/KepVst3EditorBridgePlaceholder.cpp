// Stands in for the editor bridge until it is built: no editor view, no fitted height, nothing
// pushed to the engine. The plug-in then works without an editor (host automation, state).

#include "vst3/KepVst3EditorBridge.h"

extern "C" {

void* KepVst3EditorViewCreate(const KepVst3EngineHooks*, double, double) { return nullptr; }

void KepVst3EditorViewRelease(void*) {}

double KepVst3EditorFitContentHeight(int32_t, double) { return 0.0; }

void KepVst3ApplyRestoredPresetBlob(const KepVst3EngineHooks*) {}

void KepVst3PushPersistedMIDIMappings(const KepVst3EngineHooks*) {}

} // extern "C"
