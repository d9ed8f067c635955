// A score's notes on the audio timeline when a wait line holds the score: the notes from the wait
// on that have not begun sound nowhere while it holds and then move later, never into frames the
// audio has passed; a note already sounding keeps its end, and what was sent stays.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/NoteSchedule.h"
#include "vst3/support/HostEventList.h"
#include "vst3/support/FUnknown.h"

// A namespace of its own: the suite's sources are compiled together.
namespace note_schedule {
namespace {

using kep::NoteEvent;
using kep::NoteSchedule;
using kep::ScoreNote;

constexpr int kRate = 1000;  // a frame a millisecond

// "on 60 @1100"-style lines for the events sent in the blocks of [from, to).
std::vector<std::string> play(NoteSchedule& schedule, int64_t from, int64_t to) {
    auto list = kep::vst3::IPtr<kep::vst3::HostEventList>::adopt(new kep::vst3::HostEventList(16));
    std::vector<std::string> sent;
    schedule.queueBlock(from, static_cast<int32_t>(to - from), *list, [&](const NoteEvent& e) {
        sent.push_back(std::string(e.on ? "on " : "off ") + std::to_string(e.note->pitch) + " @" + std::to_string(e.frame));
    });
    return sent;
}

TEST(NoteSchedule, AWaitHoldsTheNotesFromItsTimeOnThatHaveNotBegunThenMovesThem) {
    // 60 sounds across the wait at 0.5 s; 62 starts at the wait; 64 later; 61 before the wait, not
    // yet sent when the wait begins (the audio lags), so it plays in its place.
    const std::vector<ScoreNote> notes = {
        {0.2, 0.6, 60, 0.8f, 0}, {0.45, 0.1, 61, 0.8f, 0}, {0.5, 0.2, 62, 0.8f, 0}, {0.9, 0.1, 64, 0.8f, 0}};
    NoteSchedule schedule(notes, kRate);
    schedule.start(1000);
    EXPECT_EQ(play(schedule, 0, 1400), (std::vector<std::string>{"on 60 @1200"}));
    schedule.hold(0.5);
    EXPECT_EQ(play(schedule, 1400, 1800), (std::vector<std::string>{"on 61 @1450", "off 61 @1550"}))
        << "held: 62 does not start at 1500";
    EXPECT_EQ(schedule.delay(0.5, 300, 1800), 300);
    EXPECT_EQ(play(schedule, 1800, 3000), (std::vector<std::string>{"off 60 @1800", "on 62 @1800", "off 62 @2000",
                                                                    "on 64 @2200", "off 64 @2300"}));
    EXPECT_EQ(schedule.endFrame(), 2301) << "the end moved with the last note";
}

TEST(NoteSchedule, HeldNotesNeverLandInFramesTheAudioHasPassed) {
    const std::vector<ScoreNote> notes = {{0.5, 0.2, 62, 0.8f, 0}, {0.9, 0.1, 64, 0.8f, 0}};
    NoteSchedule schedule(notes, kRate);
    schedule.start(1000);
    schedule.hold(0.5);
    EXPECT_TRUE(play(schedule, 0, 2000).empty());
    // Held 0.3 s, but the audio is at 2000, past 1500 + 300: the notes begin there, 0.4 s apart.
    EXPECT_EQ(schedule.delay(0.5, 300, 2000), 500);
    EXPECT_EQ(play(schedule, 2000, 3000), (std::vector<std::string>{"on 62 @2000", "off 62 @2200", "on 64 @2400",
                                                                    "off 64 @2500"}));
    EXPECT_EQ(schedule.endFrame(), 2501);
    EXPECT_EQ(schedule.delay(0.5, 100, 0), 0) << "nothing left to move";
}

TEST(NoteSchedule, WaitsAddUpAndAnEndBeforeAStartOfOneFrameStaysFirst) {
    const std::vector<ScoreNote> notes = {{0.1, 0.25, 60, 0.8f, 0}, {0.3, 0.1, 60, 0.8f, 0}, {0.6, 0.1, 62, 0.8f, 0}};
    NoteSchedule schedule(notes, kRate);
    schedule.start(0);
    EXPECT_EQ(play(schedule, 0, 150), (std::vector<std::string>{"on 60 @100"}));
    // The second 60 now starts where the first ends: the first is released before it begins.
    schedule.delay(0.25, 50, 150);
    schedule.delay(0.5, 100, 150);
    EXPECT_EQ(play(schedule, 150, 1000), (std::vector<std::string>{"off 60 @350", "on 60 @350", "off 60 @450",
                                                                   "on 62 @750", "off 62 @850"}));
}

} // namespace
} // namespace note_schedule
