#pragma once
// A sample store over a private storage root, temporary folder and bundle Resources folder, with
// helpers that put presets into the library.

#include <string>
#include <vector>

#include "LibraryTestSupport.h"
#include "SampleStoreFixture.h"
#include "Shared/Library/PresetStorage.h"
#include "Shared/SamplePresetJson.h"

namespace kep::testing {

// Set up before the store, torn down after it.
struct FilesEnvironment {
    LibraryTestEnvironment env;
    ScopedTemporaryDirectory temporary;
};

class SampleStoreFilesTestBase : protected FilesEnvironment, public SampleStoreTestBase {
protected:
    static SamplePreset presetNamed(const std::string& name) {
        SamplePreset p = makeDefaultSamplePreset();
        p.presetName = name;
        return p;
    }

    static std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

    static void storePreset(const std::string& name, const PresetFolderName& folder = std::nullopt,
                            SamplePreset preset = makeDefaultSamplePreset()) {
        preset.presetName = name;
        ASSERT_TRUE(writePresetFile(name, folder, bytesOf(encodeSamplePreset(preset))));
    }

    // The message of the current alert, or "" without one.
    std::string alertMessage() const {
        return store.dialog() && store.dialog()->message ? *store.dialog()->message : std::string();
    }
    std::string alertTitle() const { return store.dialog() ? store.dialog()->title : std::string(); }
};

} // namespace kep::testing
