/* The shared headers compiled as C: the record's layout as a C compiler sees it. */

#include <stddef.h>

#include "vst3/KepVst3EditorBridge.h"
#include "vst3/KepVst3EngineHooks.h"

size_t kepHookRecordSizeInC(void) { return sizeof(KepVst3EngineHooks); }

/* Field offsets in pointer-sized words, for a few fields along the record. */
size_t kepHookFieldWordInC(int which) {
    switch (which) {
    case 1: return offsetof(KepVst3EngineHooks, loadSlotSample) / sizeof(void*);
    case 15: return offsetof(KepVst3EngineHooks, inputMeterDb) / sizeof(void*);
    case 31: return offsetof(KepVst3EngineHooks, setBlobProvider) / sizeof(void*);
    case 46: return offsetof(KepVst3EngineHooks, schedulePatternLaunch) / sizeof(void*);
    case 56: return offsetof(KepVst3EngineHooks, requestEditorResize) / sizeof(void*);
    case 58: return offsetof(KepVst3EngineHooks, keptStateNumber) / sizeof(void*);
    case 59: return offsetof(KepVst3EngineHooks, replaceKeptState) / sizeof(void*);
    case 60: return offsetof(KepVst3EngineHooks, sendParameterValues) / sizeof(void*);
    case 61: return offsetof(KepVst3EngineHooks, popSlotSettingChange) / sizeof(void*);
    case 63: return offsetof(KepVst3EngineHooks, currentScene) / sizeof(void*);
    case 64: return offsetof(KepVst3EngineHooks, popSceneLaunchNoticeFrom) / sizeof(void*);
    default: return 0;
    }
}
