// The age of an edit the editor reported, however long the engine has run: a host change hours
// after an unanswered report is the host's own, not a hand-back of that old edit.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/SlotParameterWords.h"

namespace kep::test {
namespace {

using Change = SlotParameterWords::HostChange;

constexpr uint64_t kWindow = 2 * 48000;
constexpr int32_t kSlot = 2;
constexpr int32_t kValue = 300;
// Where the engine's clock stood at the report: early on, and after many hours at several rates.
constexpr uint64_t kReportClocks[] = {7, (uint64_t{5} << 32) + 7, (uint64_t{1} << 40) + 12345};

// The editor reports kValue at reportedAt; the host sets kValue at now.
Change hostChangeAfterReport(uint64_t reportedAt, uint64_t now, const uint64_t* learnedAt) {
    auto words = std::make_unique<SlotParameterWords>();
    words->reported(kSlot, kKindPan, kValue, reportedAt);
    return words->hostChange(kSlot, kKindPan, kValue, now, kWindow, learnedAt);
}

TEST(SlotParameterWords, AReportIsHandedBackOnlyWithinTheWindow) {
    struct Case {
        int64_t age;  // of the report when the host change comes
        Change expected;
    };
    const Case cases[] = {
        {-1, Change::handBack},  // a clock ahead of now counts as now
        {1, Change::handBack},
        {static_cast<int64_t>(kWindow), Change::handBack},
        {static_cast<int64_t>(kWindow) + 1, Change::own},
        {(int64_t{1} << 31) + 10, Change::own},
        {(int64_t{1} << 32) + 10, Change::own},
        {int64_t{1} << 33, Change::own},
    };
    for (const uint64_t reportedAt : kReportClocks) {
        for (const Case& c : cases) {
            SCOPED_TRACE("reported at " + std::to_string(reportedAt) + ", age " + std::to_string(c.age));
            EXPECT_EQ(hostChangeAfterReport(reportedAt, reportedAt + static_cast<uint64_t>(c.age), nullptr),
                      c.expected);
        }
    }
}

TEST(SlotParameterWords, OnlyALearnedMoveAtOrAfterAnEditOverrulesIt) {
    struct Case {
        int64_t learnedAfterEdit;  // frames from the edit's report to the controller's move
        Change expected;
    };
    const Case cases[] = {
        {1, Change::staleHandBack},
        {0, Change::staleHandBack},
        {-1, Change::handBack},
        {-((int64_t{1} << 31) + 10), Change::handBack},
        {-(int64_t{1} << 32), Change::handBack},
    };
    for (const uint64_t reportedAt : {kReportClocks[1], kReportClocks[2]}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("reported at " + std::to_string(reportedAt) + ", learned " +
                         std::to_string(c.learnedAfterEdit));
            const uint64_t learnedAt = reportedAt + static_cast<uint64_t>(c.learnedAfterEdit);
            EXPECT_EQ(hostChangeAfterReport(reportedAt, reportedAt + 2, &learnedAt), c.expected);
        }
    }
}

} // namespace
} // namespace kep::test
