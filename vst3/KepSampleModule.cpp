// The module's exports: the factory, and the entry and exit a Linux host calls around it.

#include "vst3/KepSampleFactory.h"
#include "vst3/support/ModuleEntry.h"

KEP_VST3_MODULE_ENTRY_EXIT()

KEP_VST3_EXPORT kep::vst3::IPluginFactory* GetPluginFactory() {
    return kep::vst3::CPluginFactory::moduleFactory(&kep::vst3::makeKepSampleFactory);
}
