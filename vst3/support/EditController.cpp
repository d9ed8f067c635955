/*
 * Implements the controller calls over the parameter container, answering unknown ids with
 * kResultFalse or 0, and passes edits on to the host's component handler. Edit calls work only
 * between setComponentHandler and terminate, which drops the handler and clears the parameters
 * before the base terminates.
 */
#include "vst3/support/EditController.h"

#include <cstring>

#include "vst3/support/StringConvert.h"

namespace kep::vst3 {

EditController::EditController() = default;

FUnknown* EditController::findInterface(const FUID& iid) {
    // One slot serves both interfaces, so a query for IPluginBase returns the same pointer as one
    // for IEditController; other ids fall through to ComponentBase.
    if (iid == IEditController::iid || iid == IPluginBase::iid) return &controllerSlot_;
    return ComponentBase::findInterface(iid);
}

bool EditController::isTypeOf(const char* name, bool askBaseClass) const {
    if (name != nullptr && std::strcmp(name, "EditController") == 0) return true;
    // With askBaseClass false only the exact name "EditController" matches.
    return askBaseClass && ComponentBase::isTypeOf(name, true);
}

tresult EditController::terminate() {
    // Cleared before the base terminate runs; from here on, edit calls return kResultFalse until a
    // new handler is set.
    parameters.removeAll();
    componentHandler_.reset();
    return ComponentBase::terminate();
}

tresult EditController::setComponentState(IBStream*) { return kNotImplemented; }
tresult EditController::setState(IBStream*) { return kNotImplemented; }
tresult EditController::getState(IBStream*) { return kNotImplemented; }

int32 EditController::getParameterCount() { return parameters.getParameterCount(); }

tresult EditController::getParameterInfo(int32 index, ParameterInfo* info) {
    if (info == nullptr) return kInvalidArgument;
    Parameter* parameter = parameters.getParameterByIndex(index);
    if (parameter == nullptr) return kResultFalse;
    *info = parameter->getInfo();
    return kResultOk;
}

tresult EditController::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 text) {
    if (text == nullptr) return kInvalidArgument;
    Parameter* parameter = parameters.getParameter(id);
    if (parameter == nullptr) return kResultFalse;
    copyToString128(parameter->toString(valueNormalized), text);
    return kResultOk;
}

tresult EditController::getParamValueByString(ParamID id, const char16_t* text, ParamValue* valueNormalized) {
    if (text == nullptr || valueNormalized == nullptr) return kInvalidArgument;
    Parameter* parameter = parameters.getParameter(id);
    if (parameter == nullptr) return kResultFalse;
    size_t length = 0;
    while (length < 1024 && text[length] != 0) ++length;  // host strings are short; never read without end
    ParamValue value = 0;
    // A text the parameter cannot parse leaves *valueNormalized untouched.
    if (!parameter->fromString(toUtf8(std::u16string_view(text, length)), value)) return kResultFalse;
    *valueNormalized = value;
    return kResultOk;
}

ParamValue EditController::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
    Parameter* parameter = parameters.getParameter(id);
    // An unknown id gives 0, which cannot be told apart from a real value of 0.
    return parameter ? parameter->toPlain(valueNormalized) : 0;
}

ParamValue EditController::plainParamToNormalized(ParamID id, ParamValue plainValue) {
    Parameter* parameter = parameters.getParameter(id);
    return parameter ? parameter->toNormalized(plainValue) : 0;
}

ParamValue EditController::getParamNormalized(ParamID id) {
    Parameter* parameter = parameters.getParameter(id);
    return parameter ? parameter->getNormalized() : 0;
}

tresult EditController::setParamNormalized(ParamID id, ParamValue value) {
    Parameter* parameter = parameters.getParameter(id);
    if (parameter == nullptr) return kResultFalse;
    parameter->setNormalized(value);
    return kResultOk;
}

tresult EditController::setComponentHandler(IComponentHandler* handler) {
    // Setting the handler already held returns kResultTrue without touching its reference count;
    // any other pointer, null included, releases the old handler and holds the new one.
    if (componentHandler_.get() == handler) return kResultTrue;
    componentHandler_ = IPtr<IComponentHandler>(handler);
    return kResultOk;
}

IPlugView* EditController::createView(const char*) { return nullptr; }

tresult EditController::beginEdit(ParamID id) {
    // The local reference keeps the handler alive if the host replaces it during the call.
    IPtr<IComponentHandler> handler = componentHandler_;
    return handler ? handler->beginEdit(id) : kResultFalse;
}

tresult EditController::performEdit(ParamID id, ParamValue valueNormalized) {
    IPtr<IComponentHandler> handler = componentHandler_;
    // Only the value goes through Parameter::sanitize; the id reaches the host unchanged.
    return handler ? handler->performEdit(id, Parameter::sanitize(valueNormalized)) : kResultFalse;
}

tresult EditController::endEdit(ParamID id) {
    IPtr<IComponentHandler> handler = componentHandler_;
    return handler ? handler->endEdit(id) : kResultFalse;
}

tresult EditController::restartComponent(int32 flags) {
    IPtr<IComponentHandler> handler = componentHandler_;
    return handler ? handler->restartComponent(flags) : kResultFalse;
}

} // namespace kep::vst3
