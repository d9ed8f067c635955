// What the built bundle carries in Contents/Resources for its editor, read as a host's plug-in
// would find it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TestPaths.h"

namespace {

uint32_t be32(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | static_cast<uint32_t>(bytes[at + 3]);
}

TEST(BundleResources, TheMidiSetupHelpPicturesArePngImages) {
    for (const char* name : {"1_midi.png", "2_cc.png", "3_slide.png"}) {
        std::ifstream in(kep::test::sampleBundle() + "/Contents/Resources/" + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_GT(bytes.size(), 24u) << name;
        const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), bytes.begin())) << name;
        // The header chunk: drawn at twice 420 x 240 points.
        EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR") << name;
        EXPECT_EQ(be32(bytes, 16), 840u) << name;
        EXPECT_EQ(be32(bytes, 20), 480u) << name;
    }
}

} // namespace
