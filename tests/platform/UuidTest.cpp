/*
 * Generates 200 identifiers. Each must be 36 upper-case hex characters with hyphens at 8, 13, 18
 * and 23, the digit 4 at 14, and one of 8, 9, A or B at 19. No identifier may repeat.
 */
#include "platform/Uuid.h"

#include <gtest/gtest.h>

#include <set>

namespace kep::platform {
namespace {

TEST(Uuid, IsVersion4InUpperCaseCanonicalForm) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const auto id = newUuidString();
        ASSERT_EQ(id.size(), 36u);
        for (size_t k = 0; k < id.size(); ++k) {
            if (k == 8 || k == 13 || k == 18 || k == 23) EXPECT_EQ(id[k], '-');
            else EXPECT_TRUE((id[k] >= '0' && id[k] <= '9') || (id[k] >= 'A' && id[k] <= 'F')) << id;
        }
        EXPECT_EQ(id[14], '4');
        EXPECT_NE(std::string("89AB").find(id[19]), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

} // namespace
} // namespace kep::platform
