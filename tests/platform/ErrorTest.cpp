/*
 * Checks that Error::cancelled carries code 3072 and counts as a cancellation only in its own
 * domain. It also checks that a thrown PlatformError gives its description through what() and the
 * Error it wraps through error().
 */
#include "platform/Error.h"

#include <gtest/gtest.h>

namespace kep::platform {
namespace {

TEST(Error, CancelledIsRecognisedAndCarriedByTheException) {
    const auto cancelled = Error::cancelled();
    EXPECT_EQ(cancelled.code, 3072);
    EXPECT_TRUE(cancelled.isCancelled());
    EXPECT_FALSE(Error::file(Error::kFileNoSuchFile, "gone").isCancelled());
    // Code 3072 of another domain is not a cancellation.
    EXPECT_FALSE((Error{"other", Error::kUserCancelled, "x"}).isCancelled());

    try {
        throw PlatformError(Error::file(Error::kFileReadCorruptFile, "The file is not a preset."));
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "The file is not a preset.");
        // A reference dynamic_cast throws std::bad_cast if the caught exception is not a
        // PlatformError, which fails the test.
        const auto& error = dynamic_cast<const PlatformError&>(e).error();
        EXPECT_EQ(error.code, 259);
        EXPECT_EQ(error.localizedDescription(), "The file is not a preset.");
    }
}

} // namespace
} // namespace kep::platform
