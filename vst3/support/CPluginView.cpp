/*
 * Implements the editor base. attached() stores the parent window once and then calls the subclass
 * hook; removed() calls its hook and then forgets the parent. The rectangle, frame and content
 * scale are stored as given, after null or range checks.
 */
#include "vst3/support/CPluginView.h"

#include <cmath>
#include <cstring>

namespace kep::vst3 {

CPluginView::CPluginView(const ViewRect* rect) {
    // With a null rect, rect_ keeps its zero-initialized value.
    if (rect != nullptr) rect_ = *rect;
}

CPluginView::~CPluginView() = default;

FUnknown* CPluginView::findInterface(const FUID& iid) {
    if (iid == IPlugView::iid) return &viewSlot_;
    if (iid == IPlugViewContentScaleSupport::iid) return &scaleSlot_;
    return FObject::findInterface(iid);
}

bool CPluginView::isTypeOf(const char* name, bool askBaseClass) const {
    if (name != nullptr && std::strcmp(name, "CPluginView") == 0) return true;
    return askBaseClass && FObject::isTypeOf(name, true);
}

tresult CPluginView::isPlatformTypeSupported(const char* type) {
    // Only the X11 embed-window type is accepted; null or any other string gives kResultFalse.
    return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue : kResultFalse;
}

tresult CPluginView::attached(void* parent, const char* type) {
    if (parent == nullptr) return kInvalidArgument;
    if (isPlatformTypeSupported(type) != kResultTrue) return kResultFalse;
    // A second attach while attached fails and keeps the first parent.
    if (systemWindow_ != nullptr) return kResultFalse;
    // The parent is stored before the hook, so attachedToParent can already read getSystemWindow.
    systemWindow_ = parent;
    attachedToParent();
    return kResultOk;
}

tresult CPluginView::removed() {
    if (systemWindow_ == nullptr) return kResultFalse;
    // The hook runs while the parent is still stored, so a subclass can tear down its child window
    // first.
    removedFromParent();
    systemWindow_ = nullptr;
    return kResultOk;
}

tresult CPluginView::getSize(ViewRect* size) {
    if (size == nullptr) return kInvalidArgument;
    *size = rect_;
    return kResultOk;
}

tresult CPluginView::onSize(ViewRect* newSize) {
    if (newSize == nullptr) return kInvalidArgument;
    // Any rectangle is accepted; canResize and checkSizeConstraint are not consulted here.
    rect_ = *newSize;
    return kResultOk;
}

tresult CPluginView::setFrame(IPlugFrame* frame) {
    frame_ = IPtr<IPlugFrame>(frame);
    return kResultOk;
}

tresult CPluginView::setContentScaleFactor(float factor) {
    // NaN, infinities, zero and negative values are rejected. For example, 0 or -1 give
    // kInvalidArgument, while 1.5 is stored.
    if (!std::isfinite(factor) || factor <= 0) return kInvalidArgument;
    contentScale_ = factor;
    return kResultOk;
}

} // namespace kep::vst3
