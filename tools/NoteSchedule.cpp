/*
 * Turns each score note into a note-on and a note-off on a frame timeline counted from an origin.
 * The events stay sorted, and next_ divides the ones already sent from the unsent ones. queueBlock
 * sends nothing until start has run, then hands out unsent events block by block. hold and delay
 * change only unsent events and then re-sort that tail, so next_ stays valid. Held events sit
 * kHeldFrames ahead of their real frames, out of reach of any block, until delay brings them back.
 */
#include "tools/NoteSchedule.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace kep {

namespace {

// A note that ends where another of its key begins is released before the new one starts.
bool playsBefore(const NoteEvent& a, const NoteEvent& b) { return a.frame != b.frame ? a.frame < b.frame : !a.on && b.on; }

} // namespace

NoteSchedule::NoteSchedule(const std::vector<ScoreNote>& notes, int sampleRate) {
    for (const ScoreNote& note : notes) {
        // Example: a start of 0.5 s at 48000 Hz gives frame 24000. A pointer to the note is kept,
        // so the notes vector must outlive the schedule unchanged.
        events_.push_back({std::llround(note.start * sampleRate), true, &note});
        events_.push_back({std::llround((note.start + note.duration) * sampleRate), false, &note});
    }
    // The sort is stable, so events with the same frame and kind keep their score order.
    std::stable_sort(events_.begin(), events_.end(), playsBefore);
}

void NoteSchedule::start(int64_t origin) {
    origin_ = origin;
    started_ = true;
    next_ = 0;
}

int64_t NoteSchedule::endFrame() const {
    // Example: origin 1000 with the last event at frame 96000 gives 97001.
    return origin_ + (events_.empty() ? 0 : events_.back().frame + 1);
}

std::vector<size_t> NoteSchedule::notBegun(double fromSeconds) const {
    // An end moves only with its note's start: nothing sounds twice or forever.
    std::set<const ScoreNote*> notes;
    // Only unsent events count, so a note whose on was already sent is never collected, even while
    // its off is still pending.
    for (size_t i = next_; i < events_.size(); ++i) {
        if (events_[i].on && events_[i].note->start >= fromSeconds) notes.insert(events_[i].note);
    }
    std::vector<size_t> found;
    // This second pass gathers the on and the off of each chosen note alike.
    for (size_t i = next_; i < events_.size(); ++i) {
        if (notes.count(events_[i].note)) found.push_back(i);
    }
    return found;
}

void NoteSchedule::sortUnsent() {
    std::stable_sort(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(), playsBefore);
}

void NoteSchedule::hold(double fromSeconds) {
    for (const size_t i : notBegun(fromSeconds)) {
        // The check keeps a second hold from pushing an event twice.
        if (events_[i].frame < kHeldFrames) events_[i].frame += kHeldFrames;
    }
    sortUnsent();
}

int64_t NoteSchedule::delay(double fromSeconds, int64_t frames, int64_t notBefore) {
    const std::vector<size_t> moving = notBegun(fromSeconds);
    if (moving.empty()) return 0;
    int64_t first = std::numeric_limits<int64_t>::max();
    for (const size_t i : moving) {
        // Held events return to their real frames before first is taken, so the move is measured
        // from where the notes would have played.
        if (events_[i].frame >= kHeldFrames) events_[i].frame -= kHeldFrames;
        first = std::min(first, events_[i].frame);
    }
    // Example: frames 4800, origin 1000, first at 2000, notBefore 10000. Then 10000-1000-2000 =
    // 7000 exceeds 4800, so every note moves 7000 and the first lands on frame 10000.
    const int64_t moved = std::max(frames, notBefore - origin_ - first);
    for (const size_t i : moving) events_[i].frame += moved;
    sortUnsent();
    return moved;
}

void NoteSchedule::queueBlock(int64_t position, int32_t frames, vst3::HostEventList& events,
                              const std::function<void(const NoteEvent&)>& sent) {
    if (!started_) return;
    const int64_t end = position + frames;
    // Comparison is on the absolute timeline. Because the events are sorted, stopping at the first
    // one at or past end leaves nothing due behind.
    while (next_ < events_.size() && origin_ + events_[next_].frame < end) {
        NoteEvent event = events_[next_++];
        event.frame += origin_;
        // An event whose frame has already passed goes out at offset 0 instead of being dropped.
        // Example: position 1000 and frame 1020 give offset 20.
        const auto offset = static_cast<vst3::int32>(std::max<int64_t>(event.frame - position, 0));
        const auto channel = static_cast<vst3::int16>(event.note->channel);
        const auto pitch = static_cast<vst3::int16>(event.note->pitch);
        if (event.on) events.addNoteOn(offset, channel, pitch, event.note->velocity);
        else events.addNoteOff(offset, channel, pitch);
        if (sent) sent(event);
    }
}

} // namespace kep
