/*
 * Builds the module's plug-in factory: describe fills a PClassInfo2 for one class, copying each
 * text into its fixed-size field and stamping it with the build's plug-in version and the SDK
 * text. processorClassInfo and controllerClassInfo each keep one description in a function-local
 * static, so both are built on first call. makeKepSampleFactory fills in the vendor's details and
 * registers the processor before the controller, each with its own create function.
 */
#include "vst3/KepSampleFactory.h"

#include "vst3/KepSampleController.h"
#include "vst3/KepSampleIds.h"
#include "vst3/KepSampleProcessor.h"
#include "vst3/support/StringConvert.h"

#ifndef KEP_PLUGIN_VERSION
#error "KEP_PLUGIN_VERSION comes from the build"
#endif

namespace kep::vst3 {

namespace {

PClassInfo2 describe(const FUID& id, const char* category, const char* name, uint32 flags, const char* subCategories) {
    PClassInfo2 info{};
    id.toTUID(info.class_id);
    // Hosts may make any number of instances of each class.
    info.cardinality = kManyInstances;
    copyToAscii(category, info.category, sizeof info.category);
    copyToAscii(name, info.name, sizeof info.name);
    info.class_flags = flags;
    copyToAscii(subCategories, info.sub_categories, sizeof info.sub_categories);
    // An empty vendor: the factory's vendor applies.
    copyToAscii(KEP_PLUGIN_VERSION, info.version, sizeof info.version);
    copyToAscii(kSdkVersionText, info.sdk_version, sizeof info.sdk_version);
    return info;
}

} // namespace

const PClassInfo2& processorClassInfo() {
    static const PClassInfo2 info =
        describe(kProcessorClassId, "Audio Module Class", kProcessorClassName, kDistributable, kProcessorSubCategories);
    return info;
}

const PClassInfo2& controllerClassInfo() {
    // The controller has no class flags and an empty sub-category list.
    static const PClassInfo2 info = describe(kControllerClassId, "Component Controller Class", kControllerClassName, 0, "");
    return info;
}

CPluginFactory* makeKepSampleFactory() {
    PFactoryInfo info{};
    copyToAscii(KEP_VENDOR, info.vendor, sizeof info.vendor);
    copyToAscii(KEP_VENDOR_URL, info.url, sizeof info.url);
    copyToAscii(KEP_VENDOR_EMAIL, info.email, sizeof info.email);
    info.flags = kUnicode;
    // The caller gets the factory's single reference.
    auto* factory = new CPluginFactory(info);
    factory->registerClass(processorClassInfo(), &KepSampleProcessor::create);
    factory->registerClass(controllerClassInfo(), &KepSampleController::create);
    return factory;
}

} // namespace kep::vst3
