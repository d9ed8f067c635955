/*
 * Acts as the host's component handler for a controller. Every call becomes a log line, which goes
 * to the observer first (if one is set) and is then kept in log. Each accepted performEdit value
 * is queued until takePending collects it. beginEdit and endEdit pair up through a list of open
 * parameter IDs, so openEdits counts gestures that were never closed. performEdit does not check
 * that an edit is open.
 */
#include "tools/HostComponentHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kep {

using namespace vst3;

FUnknown* HostComponentHandler::findInterface(const FUID& iid) {
    // IComponentHandler queries get the slot, the same pointer that componentHandler and unknown
    // return; every other ID is left to the base class.
    if (iid == IComponentHandler::iid) return &slot_;
    return FObject::findInterface(iid);
}

void HostComponentHandler::note(std::string line) {
    // The observer sees the line before it is moved into the log.
    if (observer_) observer_(line);
    log_.push_back(std::move(line));
}

tresult HostComponentHandler::beginEdit(ParamID id) {
    open_.push_back(id);
    note("begin edit " + std::to_string(id));
    return kResultOk;
}

tresult HostComponentHandler::performEdit(ParamID id, double valueNormalized) {
    // NaN and infinities are refused without being queued. A finite value outside 0..1 is clamped
    // instead, so 1.7 is logged and queued as 1.000000.
    if (!std::isfinite(valueNormalized)) {
        note("refused edit " + std::to_string(id) + ": not a number");
        return kInvalidArgument;
    }
    const double value = std::clamp(valueNormalized, 0.0, 1.0);
    char text[96];
    std::snprintf(text, sizeof text, "perform edit %u = %.6f", id, value);
    note(text);
    pending_.emplace_back(id, value);
    return kResultOk;
}

tresult HostComponentHandler::endEdit(ParamID id) {
    // Only the first matching entry is removed, so a parameter begun twice needs two endEdit calls
    // before openEdits stops counting it.
    auto it = std::find(open_.begin(), open_.end(), id);
    if (it == open_.end()) {
        note("end edit " + std::to_string(id) + " without a begin");
        return kResultFalse;
    }
    open_.erase(it);
    note("end edit " + std::to_string(id));
    return kResultOk;
}

void HostComponentHandler::processorChanged(ParamID id, double valueNormalized) {
    char text[96];
    std::snprintf(text, sizeof text, "processor changed %u = %.6f", id, valueNormalized);
    note(text);
}

tresult HostComponentHandler::restartComponent(int32 flags) {
    note("restart component, flags " + std::to_string(flags));
    return kResultOk;
}

} // namespace kep
