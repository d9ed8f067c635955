// The module's exports: the factory with the processor and controller classes.

#include <cstring>

#include "TestSynthController.h"
#include "TestSynthIds.h"
#include "TestSynthProcessor.h"
#include "vst3/support/CPluginFactory.h"
#include "vst3/support/ModuleEntry.h"
#include "vst3/support/StringConvert.h"

using namespace kep::vst3;
using namespace kep;

namespace {

// Fills one class entry. copyToAscii bounds each string by the size of its field, and every class
// allows many instances.
PClassInfo2 describe(const FUID& id, const char* category, const char* name, uint32 flags, const char* subCategories) {
    PClassInfo2 info{};
    id.toTUID(info.class_id);
    info.cardinality = kManyInstances;
    copyToAscii(category, info.category, sizeof info.category);
    copyToAscii(name, info.name, sizeof info.name);
    info.class_flags = flags;
    copyToAscii(subCategories, info.sub_categories, sizeof info.sub_categories);
    copyToAscii("1.0.0", info.version, sizeof info.version);
    copyToAscii("VST 3.7.12", info.sdk_version, sizeof info.sdk_version);
    return info;
}

// Builds the factory description and registers both classes. GetPluginFactory passes this function
// to CPluginFactory::moduleFactory rather than calling it itself.
CPluginFactory* makeFactory() {
    PFactoryInfo info{};
    copyToAscii("Kep Music", info.vendor, sizeof info.vendor);
    copyToAscii("https://kep-music.example.com", info.url, sizeof info.url);
    copyToAscii("support@kep-music.example.com", info.email, sizeof info.email);
    info.flags = kUnicode;
    auto* factory = new CPluginFactory(info);
    // The processor is registered as the distributable instrument. The controller follows with
    // flags 0 and no subcategories, and each class is created through its static create.
    factory->registerClass(describe(kProcessorUID, "Audio Module Class", "Kep Test Synth", kDistributable,
                                    "Instrument|Synth"),
                           &TestSynthProcessor::create);
    factory->registerClass(describe(kControllerUID, "Component Controller Class", "Kep Test SynthController", 0, ""),
                           &TestSynthController::create);
    return factory;
}

} // namespace

KEP_VST3_MODULE_ENTRY_EXIT()

KEP_VST3_EXPORT IPluginFactory* GetPluginFactory() { return CPluginFactory::moduleFactory(&makeFactory); }
