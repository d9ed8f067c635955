#ifndef KEP_VST3_EDITOR_BRIDGE_H
#define KEP_VST3_EDITOR_BRIDGE_H
/*
 * The editor module's entry points, called by the plug-in shell on the host's main thread. Each
 * reads the hook record only during the call; whoever needs the functions later keeps a copy.
 *
 * The editor view handle: on the C++ side a kep::ui::View made with new. The shell's native view
 * adopts it as the content of the X11 window it embeds in the host's window; the view learns its
 * run loop (the host's IRunLoop) once it is attached to that window's root, so timers start then.
 * KepVst3EditorViewRelease shuts the editor down, takes the view out of its parent and destroys it;
 * the handle is dead afterwards.
 */

#include <stdint.h>

#include "vst3/KepVst3EngineHooks.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The editor for the engine behind hooks, sized width x height points; null when none can be made. */
void* KepVst3EditorViewCreate(const KepVst3EngineHooks* hooks, double width, double height);

/* Ends the editor tied to view (null is ignored). */
void KepVst3EditorViewRelease(void* view);

/* The height at which the editor's content fits width: variant 0 the sampler alone, else with the
 * sequencer. 0 or less means no answer. */
double KepVst3EditorFitContentHeight(int32_t layoutVariant, double width);

/* After a state restore: hands the restored preset blob's samples and settings to the engine. */
void KepVst3ApplyRestoredPresetBlob(const KepVst3EngineHooks* hooks);

/* After the engine became known: sends the user's saved MIDI mappings to the engine. */
void KepVst3PushPersistedMIDIMappings(const KepVst3EngineHooks* hooks);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* KEP_VST3_EDITOR_BRIDGE_H */
