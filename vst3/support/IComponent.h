/*
 * Wrappers and slots for the plug-in base and the processor's component. IPluginBase and
 * IComponent call a foreign object through its function table. IComponent's Table holds the
 * plug-in base functions before the component ones, so one object answers both. PluginBaseThunks
 * defines the initialize and terminate thunks once; Slot<IComponent, Owner> inherits them and adds
 * the component thunks in a constant table that forwards each C call to the owner's method of the
 * same name. At each crossing, bools, streams and contexts are converted between their C forms and
 * these wrapper types.
 */
#pragma once
// The processor's component interface (buses, activation, state) and the plug-in base it extends.

#include "travesty/component.h"
#include "vst3/support/IBStream.h"

namespace kep::vst3 {

using BusInfo = v3_bus_info;
using RoutingInfo = v3_routing_info;

struct IPluginBase : FUnknown {
    static constexpr FUID iid{v3_plugin_base_iid};
    struct Table : v3_funknown {
        v3_plugin_base base;
    };

    tresult initialize(FUnknown* context) {
        // A null context is passed on as null rather than converted, so abi is never called
        // through a null pointer.
        return table<Table>().base.initialize(this, context ? context->abi<v3_funknown>() : nullptr);
    }
    tresult terminate() { return table<Table>().base.terminate(this); }
};

struct IComponent : IPluginBase {
    static constexpr FUID iid{v3_component_iid};
    using Table = v3_component_cpp;

    tresult getControllerClassId(TUID classId) { return comp().get_controller_class_id(this, classId); }
    tresult setIoMode(int32 mode) { return comp().set_io_mode(this, mode); }
    int32 getBusCount(int32 type, int32 dir) { return comp().get_bus_count(this, type, dir); }
    tresult getBusInfo(int32 type, int32 dir, int32 index, BusInfo& info) {
        return comp().get_bus_info(this, type, dir, index, &info);
    }
    tresult getRoutingInfo(RoutingInfo& in, RoutingInfo& out) { return comp().get_routing_info(this, &in, &out); }
    tresult activateBus(int32 type, int32 dir, int32 index, bool state) {
        // The C side takes an integer flag, so true becomes 1 and false becomes 0.
        return comp().activate_bus(this, type, dir, index, state ? 1 : 0);
    }
    tresult setActive(bool state) { return comp().set_active(this, state ? 1 : 0); }
    // As with the context, a null stream is passed as null; otherwise it is turned into its C
    // pointer.
    tresult setState(IBStream* state) { return comp().set_state(this, state ? state->abi<v3_bstream>() : nullptr); }
    tresult getState(IBStream* state) { return comp().get_state(this, state ? state->abi<v3_bstream>() : nullptr); }

private:
    // Reads the component section of the combined table; the funknown and plug-in base sections
    // sit before it, as kTable's initializers show.
    const v3_component& comp() const { return table<Table>().comp; }
};

// Thunks of the plug-in base, shared by the component and the controller slots.
template <class Interface, class Owner> struct PluginBaseThunks : SlotBase<Interface, Owner> {
    using SlotBase<Interface, Owner>::SlotBase;
    static v3_result V3_API initialize(void* self, v3_funknown** context) {
        // The host's C context pointer is turned back into a wrapper before the owner sees it.
        return SlotBase<Interface, Owner>::of(self).initialize(FUnknown::fromAbi<FUnknown>(context));
    }
    static v3_result V3_API terminate(void* self) { return SlotBase<Interface, Owner>::of(self).terminate(); }
    // Serves as the plug-in base section of the table in each derived slot, so the component and
    // controller tables share these two entries.
    static constexpr v3_plugin_base baseTable{&initialize, &terminate};
};

template <class Owner> class Slot<IComponent, Owner> : public PluginBaseThunks<IComponent, Owner> {
    using Base = PluginBaseThunks<IComponent, Owner>;

public:
    explicit Slot(Owner* owner) : Base(owner, &kTable) {}

private:
    static v3_result V3_API getControllerClassId(void* self, v3_tuid classId) {
        return Base::of(self).getControllerClassId(classId);
    }
    static v3_result V3_API setIoMode(void* self, int32_t mode) { return Base::of(self).setIoMode(mode); }
    static int32_t V3_API getBusCount(void* self, int32_t type, int32_t dir) {
        return Base::of(self).getBusCount(type, dir);
    }
    static v3_result V3_API getBusInfo(void* self, int32_t type, int32_t dir, int32_t index, v3_bus_info* info) {
        return Base::of(self).getBusInfo(type, dir, index, info);
    }
    static v3_result V3_API getRoutingInfo(void* self, v3_routing_info* in, v3_routing_info* out) {
        return Base::of(self).getRoutingInfo(in, out);
    }
    static v3_result V3_API activateBus(void* self, int32_t type, int32_t dir, int32_t index, v3_bool state) {
        // Any nonzero C flag counts as true, not only 1.
        return Base::of(self).activateBus(type, dir, index, state != 0);
    }
    static v3_result V3_API setActive(void* self, v3_bool state) { return Base::of(self).setActive(state != 0); }
    static v3_result V3_API setState(void* self, v3_bstream** state) {
        return Base::of(self).setState(FUnknown::fromAbi<IBStream>(state));
    }
    static v3_result V3_API getState(void* self, v3_bstream** state) {
        return Base::of(self).getState(FUnknown::fromAbi<IBStream>(state));
    }
    // The three initializers must follow the layout of v3_component_cpp: the funknown section,
    // then the plug-in base section, then nine component thunks in the field order of
    // v3_component.
    static constexpr IComponent::Table kTable{
        Base::unknownTable,
        Base::baseTable,
        {&getControllerClassId, &setIoMode, &getBusCount, &getBusInfo, &getRoutingInfo, &activateBus, &setActive,
         &setState, &getState}};
};

} // namespace kep::vst3
