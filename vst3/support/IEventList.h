/*
 * Wraps a per-block event list in both directions. The IEventList struct reads and adds events
 * through a foreign list's table. Slot<IEventList, Owner> exposes an owner's getEventCount,
 * getEvent and addEvent to C callers through a constant table of thunks.
 */
#pragma once
// A list of note and other events for one block.

#include "travesty/events.h"
#include "vst3/support/FUnknown.h"

namespace kep::vst3 {

using Event = v3_event;

struct IEventList : FUnknown {
    static constexpr FUID iid{v3_event_list_iid};
    using Table = v3_event_list_cpp;

    // The C count is unsigned and is cast to int32 here; a count beyond the int32 range would come
    // out negative.
    int32 getEventCount() { return static_cast<int32>(table<Table>().list.get_event_count(this)); }
    tresult getEvent(int32 index, Event& e) { return table<Table>().list.get_event(this, index, &e); }
    tresult addEvent(Event& e) { return table<Table>().list.add_event(this, &e); }
};

template <class Owner> class Slot<IEventList, Owner> : public SlotBase<IEventList, Owner> {
    using Base = SlotBase<IEventList, Owner>;

public:
    explicit Slot(Owner* owner) : Base(owner, &kTable) {}

private:
    static uint32_t V3_API getEventCount(void* self) {
        const int32 n = Base::of(self).getEventCount();
        // The owner's signed count is clamped at zero before it becomes unsigned. A count of -1
        // therefore reaches C as 0 rather than 4294967295.
        return n > 0 ? static_cast<uint32_t>(n) : 0;
    }
    static v3_result V3_API getEvent(void* self, int32_t index, v3_event* e) { return Base::of(self).getEvent(index, e); }
    static v3_result V3_API addEvent(void* self, v3_event* e) { return Base::of(self).addEvent(e); }
    static constexpr IEventList::Table kTable{Base::unknownTable, {&getEventCount, &getEvent, &addEvent}};
};

} // namespace kep::vst3
