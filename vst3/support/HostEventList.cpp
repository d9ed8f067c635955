/*
 * Keeps one block's events in a vector and serves them to a processor through the IEventList slot;
 * findInterface hands out that slot for IEventList's iid. The host fills the list with addNoteOn
 * and addNoteOff, which may grow the vector. A processor's addEvent never grows it, and getEvent
 * copies one stored event out by index.
 */
#include "vst3/support/HostEventList.h"

namespace kep::vst3 {

HostEventList::HostEventList(size_t reserve) { events_.reserve(reserve); }

FUnknown* HostEventList::findInterface(const FUID& iid) {
    if (iid == IEventList::iid) return &slot_;
    return FObject::findInterface(iid);
}

void HostEventList::addNoteOn(int32 sampleOffset, int16 channel, int16 pitch, float velocity, int32 noteId, int32 bus) {
    // Value-initialised, so every field that is not set below starts at zero.
    Event e{};
    e.bus_index = bus;
    e.sample_offset = sampleOffset;
    e.type = V3_EVENT_NOTE_ON;
    e.note_on.channel = channel;
    e.note_on.pitch = pitch;
    e.note_on.velocity = velocity;
    e.note_on.note_id = noteId;
    events_.push_back(e);
}

void HostEventList::addNoteOff(int32 sampleOffset, int16 channel, int16 pitch, float velocity, int32 noteId, int32 bus) {
    Event e{};
    e.bus_index = bus;
    e.sample_offset = sampleOffset;
    e.type = V3_EVENT_NOTE_OFF;
    e.note_off.channel = channel;
    e.note_off.pitch = pitch;
    e.note_off.velocity = velocity;
    e.note_off.note_id = noteId;
    events_.push_back(e);
}

tresult HostEventList::getEvent(int32 index, Event* e) const {
    if (e == nullptr) return kInvalidArgument;
    // Both negative indices and indices at or past the count are rejected: with 3 events, index 3
    // fails.
    if (index < 0 || static_cast<size_t>(index) >= events_.size()) return kInvalidArgument;
    *e = events_[static_cast<size_t>(index)];
    return kResultOk;
}

tresult HostEventList::addEvent(const Event* e) {
    if (e == nullptr) return kInvalidArgument;
    // Output events come from the audio thread: never grow past the reserve there.
    if (events_.size() == events_.capacity()) return kOutOfMemory;
    events_.push_back(*e);
    return kResultOk;
}

} // namespace kep::vst3
