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

/* The height the content of the open editor behind view needs at width, by the rule its window
 * lays out with (the sequencer as the editor shows it now). 0 or less means no answer: a null view,
 * or an editor not yet started or already ended. */
double KepVst3EditorContentHeightForWidth(void* view, double width);

/* After a state restore: hands the restored preset blob's samples and settings to the engine. */
void KepVst3ApplyRestoredPresetBlob(const KepVst3EngineHooks* hooks);

/* A new instance that no state was restored into: builds the document an editor starts with (the
 * user's "Default" preset, else the initial instrument), makes it the engine's preset blob and
 * hands its samples and settings to the engine, so the instrument plays before any editor opens. */
void KepVst3ApplyStartingDocument(const KepVst3EngineHooks* hooks);

/* The user's "Replace" of the project the engine keeps as keptNumber (keptStateNumber): the editor's
 * document (a combined preset document) becomes the project, played as a restore of it plays and with
 * the host's parameters following its settings; the editor then hands over the pattern it plays. 1
 * when done; 0, the project still kept, when the bytes are no document the instrument can load. */
int32_t KepVst3ReplaceKeptState(const KepVst3EngineHooks* hooks, uint64_t keptNumber, const uint8_t* document,
                                int32_t length);

/* After the engine became known: sends the user's saved MIDI mappings to the engine. */
void KepVst3PushPersistedMIDIMappings(const KepVst3EngineHooks* hooks);

#ifdef __cplusplus
} /* extern "C" */

#include <functional>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

/* Restoring a state is decided before anything changes: the bridge reads the restored preset blob's
 * document (parsed once by the engine; null for an empty blob). Nothing when it is no document the
 * instrument can load, so the state is refused; otherwise what hands its samples and settings to
 * the engine behind hooks once the state is taken (empty when there is nothing to hand over). */
std::optional<std::function<void()>> KepVst3ReadRestoredPresetDocument(const KepVst3EngineHooks& hooks,
                                                                       const nlohmann::json* document);

/* The slot settings a restored preset blob's document gives the engine, read as
 * KepVst3ReadRestoredPresetDocument reads it, for the controller to show: nothing when the document is
 * refused; otherwise the 248-word engine configuration its sampler half hands over, or no words when
 * it hands over none (the engine then keeps the settings it has). A document read from a stream,
 * whose sample texts were judged without being kept, reads alike. */
std::optional<std::vector<int32_t>> KepVst3ReadRestoredEngineConfig(const nlohmann::json* document);
#endif

#endif /* KEP_VST3_EDITOR_BRIDGE_H */
