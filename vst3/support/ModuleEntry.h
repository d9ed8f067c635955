#pragma once
// The three exports of a plug-in module on Linux. The module defines GetPluginFactory itself and
// puts KEP_VST3_MODULE_ENTRY_EXIT() in one source file for the other two.

#include "vst3/support/IPluginFactory.h"

#define KEP_VST3_EXPORT extern "C" __attribute__((visibility("default")))

namespace kep::vst3 {
// Entries and exits may nest (a host may load a module twice); each entry needs its exit.
bool moduleEntered(void* sharedLibraryHandle);
bool moduleExited();
// The handle passed to the first ModuleEntry; null outside it.
void* moduleHandle();
} // namespace kep::vst3

#define KEP_VST3_MODULE_ENTRY_EXIT()                                                                   \
    KEP_VST3_EXPORT bool ModuleEntry(void* sharedLibraryHandle) {                                      \
        return kep::vst3::moduleEntered(sharedLibraryHandle);                                          \
    }                                                                                                  \
    KEP_VST3_EXPORT bool ModuleExit() { return kep::vst3::moduleExited(); }

// Declared for the module's own definition: `KEP_VST3_EXPORT kep::vst3::IPluginFactory* GetPluginFactory()`.
KEP_VST3_EXPORT kep::vst3::IPluginFactory* GetPluginFactory();
