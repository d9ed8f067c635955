#include "tools/NoteSchedule.h"

#include <algorithm>
#include <cmath>

namespace kep {

NoteSchedule::NoteSchedule(const std::vector<ScoreNote>& notes, int sampleRate) {
    for (const ScoreNote& note : notes) {
        events_.push_back({std::llround(note.start * sampleRate), true, &note});
        events_.push_back({std::llround((note.start + note.duration) * sampleRate), false, &note});
    }
    // A note that ends where another of its key begins is released before the new one starts.
    std::stable_sort(events_.begin(), events_.end(), [](const NoteEvent& a, const NoteEvent& b) {
        return a.frame != b.frame ? a.frame < b.frame : !a.on && b.on;
    });
}

void NoteSchedule::start(int64_t origin) {
    origin_ = origin;
    started_ = true;
    next_ = 0;
}

int64_t NoteSchedule::endFrame() const {
    return origin_ + (events_.empty() ? 0 : events_.back().frame + 1);
}

void NoteSchedule::queueBlock(int64_t position, int32_t frames, vst3::HostEventList& events,
                              const std::function<void(const NoteEvent&)>& sent) {
    if (!started_) return;
    const int64_t end = position + frames;
    while (next_ < events_.size() && origin_ + events_[next_].frame < end) {
        NoteEvent event = events_[next_++];
        event.frame += origin_;
        const auto offset = static_cast<vst3::int32>(std::max<int64_t>(event.frame - position, 0));
        const auto channel = static_cast<vst3::int16>(event.note->channel);
        const auto pitch = static_cast<vst3::int16>(event.note->pitch);
        if (event.on) events.addNoteOn(offset, channel, pitch, event.note->velocity);
        else events.addNoteOff(offset, channel, pitch);
        if (sent) sent(event);
    }
}

} // namespace kep
