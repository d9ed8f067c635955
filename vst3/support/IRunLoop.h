/*
 * Wrappers and slots for the host's run loop and the two kinds of handler it calls back. A plug-in
 * registers an IEventHandler with a file descriptor, or an ITimerHandler with an interval, and
 * later unregisters the same handler object. The loop calls onFDIsSet or onTimer on that handler.
 * Each Slot specialisation exposes an owner as a handler or as a run loop through a constant table
 * of thunks that forward to the owner's methods of the same name.
 */
#pragma once
// The host's run loop on Linux: the plug-in registers descriptor handlers and timers with it, so all
// of its editor work runs on the host's main thread.

#include "travesty/view.h"
#include "vst3/support/FUnknown.h"

namespace kep::vst3 {

using FileDescriptor = int;
using TimerInterval = uint64;

struct IEventHandler : FUnknown {
    static constexpr FUID iid{v3_event_handler_iid};
    using Table = v3_event_handler_cpp;

    // Returns nothing, so the handler cannot report an error back to the loop; onTimer below is
    // the same.
    void onFDIsSet(FileDescriptor fd) { table<Table>().handler.on_fd_is_set(this, fd); }
};

struct ITimerHandler : FUnknown {
    static constexpr FUID iid{v3_timer_handler_iid};
    using Table = v3_timer_handler_cpp;

    void onTimer() { table<Table>().timer.on_timer(this); }
};

struct IRunLoop : FUnknown {
    static constexpr FUID iid{v3_run_loop_iid};
    using Table = v3_run_loop_cpp;

    tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) {
        // A null handler is passed as null, so abi is never called on it.
        return loop().register_event_handler(this, handler ? handler->abi<v3_event_handler>() : nullptr, fd);
    }
    tresult unregisterEventHandler(IEventHandler* handler) {
        // Unregistering names only the handler, not the descriptor, so the handler object itself
        // identifies what is removed.
        return loop().unregister_event_handler(this, handler ? handler->abi<v3_event_handler>() : nullptr);
    }
    tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) {
        // The interval is an unsigned 64-bit count of milliseconds; for example, 16 asks for a
        // call roughly every sixteenth of a second.
        return loop().register_timer(this, handler ? handler->abi<v3_timer_handler>() : nullptr, milliseconds);
    }
    tresult unregisterTimer(ITimerHandler* handler) {
        return loop().unregister_timer(this, handler ? handler->abi<v3_timer_handler>() : nullptr);
    }

private:
    // All four run loop calls read the loop section of the table through this accessor.
    const v3_run_loop& loop() const { return table<Table>().loop; }
};

template <class Owner> class Slot<IEventHandler, Owner> : public SlotBase<IEventHandler, Owner> {
    using Base = SlotBase<IEventHandler, Owner>;

public:
    explicit Slot(Owner* owner) : Base(owner, &kTable) {}

private:
    // The descriptor arrives as a plain int and goes to the owner unchanged.
    static void V3_API onFDIsSet(void* self, int fd) { Base::of(self).onFDIsSet(fd); }
    static constexpr IEventHandler::Table kTable{Base::unknownTable, {&onFDIsSet}};
};

template <class Owner> class Slot<ITimerHandler, Owner> : public SlotBase<ITimerHandler, Owner> {
    using Base = SlotBase<ITimerHandler, Owner>;

public:
    explicit Slot(Owner* owner) : Base(owner, &kTable) {}

private:
    static void V3_API onTimer(void* self) { Base::of(self).onTimer(); }
    static constexpr ITimerHandler::Table kTable{Base::unknownTable, {&onTimer}};
};

template <class Owner> class Slot<IRunLoop, Owner> : public SlotBase<IRunLoop, Owner> {
    using Base = SlotBase<IRunLoop, Owner>;

public:
    explicit Slot(Owner* owner) : Base(owner, &kTable) {}

private:
    static v3_result V3_API registerEventHandler(void* self, v3_event_handler** handler, int fd) {
        // The C handler pointer is turned into a wrapper so the owner can keep it and call it
        // later.
        return Base::of(self).registerEventHandler(FUnknown::fromAbi<IEventHandler>(handler), fd);
    }
    static v3_result V3_API unregisterEventHandler(void* self, v3_event_handler** handler) {
        return Base::of(self).unregisterEventHandler(FUnknown::fromAbi<IEventHandler>(handler));
    }
    static v3_result V3_API registerTimer(void* self, v3_timer_handler** handler, uint64_t ms) {
        return Base::of(self).registerTimer(FUnknown::fromAbi<ITimerHandler>(handler), ms);
    }
    static v3_result V3_API unregisterTimer(void* self, v3_timer_handler** handler) {
        return Base::of(self).unregisterTimer(FUnknown::fromAbi<ITimerHandler>(handler));
    }
    // The four thunks follow v3_run_loop's field order: register and unregister the event handler,
    // then register and unregister the timer.
    static constexpr IRunLoop::Table kTable{
        Base::unknownTable, {&registerEventHandler, &unregisterEventHandler, &registerTimer, &unregisterTimer}};
};

} // namespace kep::vst3
