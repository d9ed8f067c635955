#pragma once
// The edit controller: its parameters, the host's component handler for edits, and views.

#include "vst3/support/ComponentBase.h"
#include "vst3/support/IEditController.h"
#include "vst3/support/ParameterContainer.h"

namespace kep::vst3 {

class EditController : public ComponentBase {
public:
    EditController();

    IEditController* editController() { return &controllerSlot_; }
    FUnknown* unknown() override { return &controllerSlot_; }
    FUnknown* findInterface(const FUID& iid) override;
    const char* isA() const override { return "EditController"; }
    bool isTypeOf(const char* name, bool askBaseClass = true) const override;

    tresult terminate() override;

    // IEditController. The base keeps no state of its own: the state calls are not implemented.
    virtual tresult setComponentState(IBStream* state);
    virtual tresult setState(IBStream* state);
    virtual tresult getState(IBStream* state);
    virtual int32 getParameterCount();
    virtual tresult getParameterInfo(int32 index, ParameterInfo* info);
    virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 text);
    virtual tresult getParamValueByString(ParamID id, const char16_t* text, ParamValue* valueNormalized);
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized);
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue);
    virtual ParamValue getParamNormalized(ParamID id);
    virtual tresult setParamNormalized(ParamID id, ParamValue value);
    virtual tresult setComponentHandler(IComponentHandler* handler);
    // The returned view carries one reference for the caller. None by default.
    virtual IPlugView* createView(const char* name);

    // Edits reported to the host; kResultFalse while there is no component handler.
    tresult beginEdit(ParamID id);
    tresult performEdit(ParamID id, ParamValue valueNormalized);
    tresult endEdit(ParamID id);
    tresult restartComponent(int32 flags);

    IComponentHandler* getComponentHandler() const { return componentHandler_.get(); }
    Parameter* getParameterObject(ParamID id) const { return parameters.getParameter(id); }

protected:
    ParameterContainer parameters;
    IPtr<IComponentHandler> componentHandler_;

private:
    Slot<IEditController, EditController> controllerSlot_{this};
};

} // namespace kep::vst3
