// Loaded by the bundle test from inside a fake bundle.
#include <string>

#include "platform/BundleResources.h"

extern "C" __attribute__((visibility("default"))) const char* kepBundleProbeResources() {
    static std::string folder;
    folder = kep::platform::bundleResourcesFolder().string();
    return folder.c_str();
}
