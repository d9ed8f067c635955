/*
 * Checks the factory samples and presets that the build stages into the bundle's Resources folder.
 * The first test decodes each staged sample and checks its rate, length, level grid and peak. The
 * second points the bundle resources at the staging folder and lists the drum kits. It then
 * re-imports every sample that a preset embeds, through a sample library, and compares the bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/UserDefaults.h"
#include "Shared/Library/PresetStorage.h"
#include "Shared/Library/SampleLibrary.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/WavCodec.h"
#include "tests/Shared/LibraryTestSupport.h"
#include "tests/support/TestPaths.h"

namespace kep {
namespace {

namespace fs = std::filesystem;

// The Resources folder as the build stages it for the bundle.
const fs::path kStaged = fs::path(kep::test::buildDir()) / "resources-staging";

// Reads a whole file; a file that cannot be opened gives an empty vector.
std::vector<uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(FactoryContent, SamplesAreInTheHouseFormat) {
    ASSERT_TRUE(fs::is_regular_file(kStaged / "Factory" / "TONE.wav")) << "build the kep_resources target first";
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kStaged / "Factory")) {
        if (!entry.is_regular_file()) continue;
        ++count;
        const auto wav = decodeWAV(fileBytes(entry.path()));
        ASSERT_TRUE(wav) << entry.path();
        EXPECT_EQ(wav->sampleRate, 32000) << entry.path();
        // At 32000 Hz this allows at most 30 seconds' worth of samples.
        EXPECT_LE(wav->samples.size(), 30u * 32000u);
        // Each sample must be a multiple of 16, so its lowest four bits are zero.
        EXPECT_TRUE(std::all_of(wav->samples.begin(), wav->samples.end(), [](int16_t x) { return x % 16 == 0; }))
            << entry.path();
        const auto loudest = std::max_element(wav->samples.begin(), wav->samples.end(),
                                              [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); });
        EXPECT_GT(std::abs(*loudest), 16000) << entry.path();
    }
    EXPECT_GE(count, 5);
}

TEST(FactoryContent, PresetsPlayTheFactorySamples) {
    testing::LibraryTestEnvironment env;
    // Replaces the resources folder that the environment registered; the environment's destructor
    // clears it again.
    platform::setBundleResourcesFolderForTesting(kStaged);
    const std::vector<std::string> drums{"Drums"};
    const auto kits = factoryFolderEntries(drums);
    ASSERT_GE(kits.size(), 2u);
    // The size is copied from the entry itself, so only the other two fields are really compared.
    EXPECT_EQ(kits[0], (PresetDialogFileEntry{"Kit 1", kits[0].sizeBytes, false}));

    platform::UserDefaults defaults(env.base() / "defaults.json");
    SampleLibrary library(defaults);
    int presets = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kStaged / "Presets")) {
        if (!entry.is_regular_file()) continue;
        ++presets;
        const auto bytes = fileBytes(entry.path());
        const SamplePreset preset = parseSamplePreset(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        EXPECT_EQ(preset.presetName, entry.path().stem().string());
        for (const auto& slot : preset.slots) {
            if (!slot.sampleData) continue;
            const auto wav = decodeWAV(slot.sampleData->span());
            ASSERT_TRUE(wav);
            EXPECT_EQ(slot.sampleLengthSmpl, static_cast<int64_t>(wav->samples.size()));
            EXPECT_EQ(slot.sampleEndSmpl, slot.sampleLengthSmpl);
            // The load dialog finds the slot's source again among the factory samples.
            EXPECT_EQ(slot.sourceFolderID, "factory");
            // Importing by folder ID and file name must give back exactly the bytes the preset
            // embedded.
            const auto loaded = library.importSample("factory", slot.sourceFileName, SampleImportChannel::left);
            ASSERT_TRUE(loaded) << slot.sourceFileName;
            EXPECT_EQ(loaded->wav, slot.sampleData->bytes());
        }
    }
    EXPECT_GE(presets, 3);
}

} // namespace
} // namespace kep
