/*
 * Builds a fake VST3 bundle in a temporary folder and copies the probe shared object into
 * Contents/x86_64-linux. It loads the object with dlopen and checks that bundleResourcesFolder,
 * called from inside it, resolves to the bundle's Contents/Resources. A second test checks the
 * layout rule on plain paths. It also checks that setBundleResourcesFolderForTesting overrides the
 * result until it is reset with an empty path.
 */
#include "platform/BundleResources.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "TestFolder.h"
#include "tests/support/TestPaths.h"

namespace kep::platform {
namespace {

TEST(BundleResources, FoundFromTheLoadedSharedObject) {
    testing::TestFolder folder;
    const auto bundle = folder / "Kep Sample.vst3";
    const auto binary = bundle / "Contents/x86_64-linux/Kep Sample.so";
    std::filesystem::create_directories(binary.parent_path());
    std::filesystem::create_directories(bundle / "Contents/Resources");
    std::filesystem::copy_file(kep::test::bundleProbeModule(), binary);

    // The result is looked up through dlsym, so RTLD_LOCAL keeps the module's symbols out of the
    // global namespace.
    void* handle = ::dlopen(binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    auto probe = reinterpret_cast<const char* (*)()>(::dlsym(handle, "kepBundleProbeResources"));
    ASSERT_NE(probe, nullptr);
    // The returned string lives inside the loaded module, so it is copied into a path before
    // dlclose.
    EXPECT_EQ(std::filesystem::path(probe()), bundle / "Contents/Resources");
    ::dlclose(handle);
}

TEST(BundleResources, LayoutRuleAndTestingOverride) {
    EXPECT_EQ(bundleResourcesFolderFor("/a/X.vst3/Contents/x86_64-linux/X.so"), "/a/X.vst3/Contents/Resources");
    // A path outside the bundle layout yields an empty result, not an error.
    EXPECT_EQ(bundleResourcesFolderFor("/usr/bin/kep-host"), "");
    EXPECT_EQ(bundleResourcesFolderFor("X.so"), "");

    // The test executable is no bundle.
    EXPECT_EQ(bundleResourcesFolder(), "");
    setBundleResourcesFolderForTesting("/tmp/resources");
    EXPECT_EQ(bundleResourcesFolder(), "/tmp/resources");
    setBundleResourcesFolderForTesting({});
    EXPECT_EQ(bundleResourcesFolder(), "");
}

} // namespace
} // namespace kep::platform
