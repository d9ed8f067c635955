#pragma once
// A score's notes as note-on and note-off events on a timeline of audio frames, each handed to the
// processor in the block that holds its frame, at its offset there, so what plays does not depend
// on the block size. render counts the frames from 0; edit from the frame at which the window first
// drew, and holds back and moves the notes after a wait line of the score as long as it waits.

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/Score.h"
#include "vst3/support/HostEventList.h"

namespace kep {

struct NoteEvent {
    int64_t frame = 0;  // on the processed timeline, the origin included
    bool on = false;
    const ScoreNote* note = nullptr;
};

class NoteSchedule {
public:
    // The notes outlive the schedule.
    NoteSchedule(const std::vector<ScoreNote>& notes, int sampleRate);

    // A note of the score at START then begins at origin + llround(START * rate), and ends at
    // origin + llround((START + DURATION) * rate).
    void start(int64_t origin);
    bool started() const { return started_; }
    // The frame after the last event, origin included; the origin when there are no notes.
    int64_t endFrame() const;

    // Queues the events not yet sent whose frame lies before position + frames, at their offsets in
    // the block that begins at position, and tells `sent` of each. Nothing before start().
    void queueBlock(int64_t position, int32_t frames, vst3::HostEventList& events,
                    const std::function<void(const NoteEvent&)>& sent = {});
    // For a wait line at fromSeconds: the notes of the score that start there or later and have not
    // begun are sent to no block (and endFrame lies far ahead) until delay moves them.
    void hold(double fromSeconds);
    // Those notes, held or not, begin and end `frames` later, and later still if the first would
    // begin before notBefore (a frame the audio has passed, origin included); a note already
    // sounding keeps its end. Answers how far they moved (0 when there were none).
    int64_t delay(double fromSeconds, int64_t frames, int64_t notBefore);

private:
    // Held events lie this far ahead of their frames.
    static constexpr int64_t kHeldFrames = int64_t{1} << 52;
    // The events not sent yet of the notes from fromSeconds on that have not begun.
    std::vector<size_t> notBegun(double fromSeconds) const;
    void sortUnsent();

    std::vector<NoteEvent> events_;  // frames from the origin, note-offs first at one frame
    int64_t origin_ = 0;
    bool started_ = false;
    size_t next_ = 0;
};

} // namespace kep
