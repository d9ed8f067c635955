/*
 * Serves a plug-in view's frame. IPlugFrame is always offered, IRunLoop only when a host loop was
 * given. resizeView counts the request, lets the resizer veto it, then sizes the view.
 */
#include "tools/HostPlugFrame.h"

namespace kep {

using namespace vst3;

FUnknown* HostPlugFrame::findInterface(const FUID& iid) {
    if (iid == IPlugFrame::iid) return &frameSlot_;
    if (iid == IRunLoop::iid && runLoop_ != nullptr) return &runLoopSlot_;
    return FObject::findInterface(iid);
}

tresult HostPlugFrame::resizeView(IPlugView* view, ViewRect* newSize) {
    if (view == nullptr || newSize == nullptr) return kInvalidArgument;
    ++resizeRequests_;
    const int width = newSize->right - newSize->left;
    const int height = newSize->bottom - newSize->top;
    if (width <= 0 || height <= 0) return kInvalidArgument;
    if (resizer_ && !resizer_(width, height)) return kResultFalse;
    // The view is always sized at the origin: a request of {10, 20, 410, 320} reaches onSize as
    // {0, 0, 400, 300}.
    ViewRect size{0, 0, width, height};
    return view->onSize(&size);
}

} // namespace kep
