#pragma once
// The host's context object: its name, and the factory for messages and attribute lists.

#include "travesty/host.h"
#include "vst3/support/FUnknown.h"

namespace kep::vst3 {

struct IHostApplication : FUnknown {
    static constexpr FUID iid{v3_host_application_iid};
    using Table = v3_host_application_cpp;

    tresult getName(String128 name) { return table<Table>().app.get_name(this, name); }
    // The travesty declaration takes non-const ids although nothing writes them.
    tresult createInstance(const TUID cid, const TUID interfaceId, void** obj) {
        return table<Table>().app.create_instance(this, const_cast<uint8*>(cid), const_cast<uint8*>(interfaceId), obj);
    }
};

template <class Owner> class Slot<IHostApplication, Owner> : public SlotBase<IHostApplication, Owner> {
    using Base = SlotBase<IHostApplication, Owner>;

public:
    explicit Slot(Owner* owner) : Base(owner, &kTable) {}

private:
    static v3_result V3_API getName(void* self, v3_str_128 name) { return Base::of(self).getName(name); }
    static v3_result V3_API createInstance(void* self, v3_tuid cid, v3_tuid iid, void** obj) {
        return Base::of(self).createInstance(cid, iid, obj);
    }
    static constexpr IHostApplication::Table kTable{Base::unknownTable, {&getName, &createInstance}};
};

} // namespace kep::vst3
