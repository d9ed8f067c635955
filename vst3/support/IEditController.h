/*
 * Wrappers and slots for the edit controller, the host's component handler and MIDI mapping. Each
 * wrapper struct calls a foreign object through its function table. Each Slot specialisation turns
 * its owner into such an object by pointing at a constant table of static thunks that forward to
 * the owner's methods of the same name. IEditController extends the plug-in base, so its slot
 * reuses the initialize and terminate thunks of PluginBaseThunks. The controller is given the
 * host's handler through setComponentHandler and passes edits back to it by id.
 */
#pragma once
// The edit controller, the host's component handler that receives its edits, and MIDI mapping.

#include "travesty/edit_controller.h"
#include "vst3/support/IComponent.h"
#include "vst3/support/IPlugView.h"

namespace kep::vst3 {

using ParameterInfo = v3_param_info;

struct IComponentHandler : FUnknown {
    static constexpr FUID iid{v3_component_handler_iid};
    struct Table : v3_funknown {
        v3_component_handler handler;
    };

    tresult beginEdit(ParamID id) { return table<Table>().handler.begin_edit(this, id); }
    // The value crosses this interface in normalized form; the controller's normalizedParamToPlain
    // and plainParamToNormalized convert between that form and plain values.
    tresult performEdit(ParamID id, ParamValue valueNormalized) {
        return table<Table>().handler.perform_edit(this, id, valueNormalized);
    }
    tresult endEdit(ParamID id) { return table<Table>().handler.end_edit(this, id); }
    // The flags go to the C call as a plain int32, without checking.
    tresult restartComponent(int32 flags) { return table<Table>().handler.restart_component(this, flags); }
};

struct IEditController : IPluginBase {
    static constexpr FUID iid{v3_edit_controller_iid};
    using Table = v3_edit_controller_cpp;

    tresult setComponentState(IBStream* state) {
        // A null stream is passed as null, so abi is never called on it; the same holds for
        // setState and getState below.
        return ctrl().set_component_state(this, state ? state->abi<v3_bstream>() : nullptr);
    }
    tresult setState(IBStream* state) { return ctrl().set_state(this, state ? state->abi<v3_bstream>() : nullptr); }
    tresult getState(IBStream* state) { return ctrl().get_state(this, state ? state->abi<v3_bstream>() : nullptr); }
    int32 getParameterCount() { return ctrl().get_parameter_count(this); }
    tresult getParameterInfo(int32 index, ParameterInfo& info) { return ctrl().get_parameter_info(this, index, &info); }
    tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 text) {
        return ctrl().get_parameter_string_for_value(this, id, valueNormalized, text);
    }
    tresult getParamValueByString(ParamID id, const char16_t* text, ParamValue& valueNormalized) {
        // The C declaration takes a mutable int16_t buffer, so the UTF-16 text is reinterpreted as
        // that type and its const removed. The pointer is only passed on; the slot's thunk casts
        // it back to const char16_t on the receiving side.
        return ctrl().get_parameter_value_for_string(this, id, reinterpret_cast<int16_t*>(const_cast<char16_t*>(text)),
                                                     &valueNormalized);
    }
    ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
        return ctrl().normalised_parameter_to_plain(this, id, valueNormalized);
    }
    ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) {
        return ctrl().plain_parameter_to_normalised(this, id, plainValue);
    }
    // The answer comes back as the return value, so no result code is available here.
    ParamValue getParamNormalized(ParamID id) { return ctrl().get_parameter_normalised(this, id); }
    tresult setParamNormalized(ParamID id, ParamValue value) { return ctrl().set_parameter_normalised(this, id, value); }
    tresult setComponentHandler(IComponentHandler* handler) {
        // A null handler is passed on as null, without calling abi on it.
        return ctrl().set_component_handler(this, handler ? handler->abi<v3_component_handler>() : nullptr);
    }
    // The view comes with one reference, owned by the caller.
    IPlugView* createView(const char* name) { return fromAbi<IPlugView>(ctrl().create_view(this, name)); }

private:
    // Reads the controller section, which follows the funknown and plug-in base sections of the
    // combined table.
    const v3_edit_controller& ctrl() const { return table<Table>().ctrl; }
};

struct IMidiMapping : FUnknown {
    static constexpr FUID iid{v3_midi_mapping_iid};
    using Table = v3_midi_mapping_cpp;

    tresult getMidiControllerAssignment(int32 busIndex, int16 channel, int16 midiControllerNumber, ParamID& id) {
        // The id reference is handed to C as a pointer, and the callee writes the assigned
        // parameter into it.
        return table<Table>().map.get_midi_controller_assignment(this, busIndex, channel, midiControllerNumber, &id);
    }
};

template <class Owner> class Slot<IComponentHandler, Owner> : public SlotBase<IComponentHandler, Owner> {
    using Base = SlotBase<IComponentHandler, Owner>;

public:
    explicit Slot(Owner* owner) : Base(owner, &kTable) {}

private:
    static v3_result V3_API beginEdit(void* self, v3_param_id id) { return Base::of(self).beginEdit(id); }
    static v3_result V3_API performEdit(void* self, v3_param_id id, double value) {
        return Base::of(self).performEdit(id, value);
    }
    static v3_result V3_API endEdit(void* self, v3_param_id id) { return Base::of(self).endEdit(id); }
    static v3_result V3_API restartComponent(void* self, int32_t flags) { return Base::of(self).restartComponent(flags); }
    // The four thunks follow the field order of v3_component_handler: begin, perform, end,
    // restart.
    static constexpr IComponentHandler::Table kTable{Base::unknownTable,
                                                     {&beginEdit, &performEdit, &endEdit, &restartComponent}};
};

template <class Owner> class Slot<IEditController, Owner> : public PluginBaseThunks<IEditController, Owner> {
    using Base = PluginBaseThunks<IEditController, Owner>;

public:
    explicit Slot(Owner* owner) : Base(owner, &kTable) {}

private:
    static v3_result V3_API setComponentState(void* self, v3_bstream** s) {
        return Base::of(self).setComponentState(FUnknown::fromAbi<IBStream>(s));
    }
    static v3_result V3_API setState(void* self, v3_bstream** s) {
        return Base::of(self).setState(FUnknown::fromAbi<IBStream>(s));
    }
    static v3_result V3_API getState(void* self, v3_bstream** s) {
        return Base::of(self).getState(FUnknown::fromAbi<IBStream>(s));
    }
    static int32_t V3_API getParameterCount(void* self) { return Base::of(self).getParameterCount(); }
    static v3_result V3_API getParameterInfo(void* self, int32_t index, v3_param_info* info) {
        return Base::of(self).getParameterInfo(index, info);
    }
    static v3_result V3_API getParamStringByValue(void* self, v3_param_id id, double value, v3_str_128 text) {
        return Base::of(self).getParamStringByValue(id, value, text);
    }
    static v3_result V3_API getParamValueByString(void* self, v3_param_id id, int16_t* text, double* value) {
        // This reverses the cast in IEditController::getParamValueByString: the mutable int16_t
        // buffer from C is viewed as const UTF-16 text for the owner.
        return Base::of(self).getParamValueByString(id, reinterpret_cast<const char16_t*>(text), value);
    }
    static double V3_API normalizedParamToPlain(void* self, v3_param_id id, double value) {
        return Base::of(self).normalizedParamToPlain(id, value);
    }
    static double V3_API plainParamToNormalized(void* self, v3_param_id id, double value) {
        return Base::of(self).plainParamToNormalized(id, value);
    }
    static double V3_API getParamNormalized(void* self, v3_param_id id) { return Base::of(self).getParamNormalized(id); }
    static v3_result V3_API setParamNormalized(void* self, v3_param_id id, double value) {
        return Base::of(self).setParamNormalized(id, value);
    }
    static v3_result V3_API setComponentHandler(void* self, v3_component_handler** handler) {
        return Base::of(self).setComponentHandler(FUnknown::fromAbi<IComponentHandler>(handler));
    }
    static v3_plugin_view** V3_API createView(void* self, const char* name) {
        // The owner's view is returned as its C pointer, and a null view from the owner stays a
        // null C pointer.
        IPlugView* view = Base::of(self).createView(name);
        return view ? view->template abi<v3_plugin_view>() : nullptr;
    }
    // The thirteen controller thunks follow the field order of v3_edit_controller, after the
    // funknown and plug-in base sections.
    static constexpr IEditController::Table kTable{
        Base::unknownTable,
        Base::baseTable,
        {&setComponentState, &setState, &getState, &getParameterCount, &getParameterInfo, &getParamStringByValue,
         &getParamValueByString, &normalizedParamToPlain, &plainParamToNormalized, &getParamNormalized,
         &setParamNormalized, &setComponentHandler, &createView}};
};

template <class Owner> class Slot<IMidiMapping, Owner> : public SlotBase<IMidiMapping, Owner> {
    using Base = SlotBase<IMidiMapping, Owner>;

public:
    explicit Slot(Owner* owner) : Base(owner, &kTable) {}

private:
    // The thunk is named get, but it forwards to getMidiControllerAssignment, the only entry in
    // the mapping table.
    static v3_result V3_API get(void* self, int32_t bus, int16_t channel, int16_t cc, v3_param_id* id) {
        return Base::of(self).getMidiControllerAssignment(bus, channel, cc, id);
    }
    static constexpr IMidiMapping::Table kTable{Base::unknownTable, {&get}};
};

} // namespace kep::vst3
