#pragma once
// The host's side of a block's event list: kep-host and tests fill it and hand eventList() to a
// processor. Room is reserved up front so that a block within the reserve allocates nothing.

#include <vector>

#include "vst3/support/FObject.h"
#include "vst3/support/IEventList.h"

namespace kep::vst3 {

class HostEventList final : public FObject {
public:
    explicit HostEventList(size_t reserve = 1024);

    IEventList* eventList() { return &slot_; }
    FUnknown* unknown() override { return &slot_; }
    FUnknown* findInterface(const FUID& iid) override;

    void clear() { events_.clear(); }
    void add(const Event& e) { events_.push_back(e); }
    void addNoteOn(int32 sampleOffset, int16 channel, int16 pitch, float velocity, int32 noteId = -1, int32 bus = 0);
    void addNoteOff(int32 sampleOffset, int16 channel, int16 pitch, float velocity = 0, int32 noteId = -1, int32 bus = 0);
    size_t size() const { return events_.size(); }
    const Event& operator[](size_t index) const { return events_[index]; }

    // IEventList
    int32 getEventCount() const { return static_cast<int32>(events_.size()); }
    tresult getEvent(int32 index, Event* e) const;
    tresult addEvent(const Event* e);

private:
    std::vector<Event> events_;
    Slot<IEventList, HostEventList> slot_{this};
};

} // namespace kep::vst3
