#pragma once
// Base of an editor view: the view rectangle, the parent window while attached, the host's frame
// (for resizes and, on Linux, the host's run loop) and the content scale.

#include "vst3/support/FObject.h"
#include "vst3/support/IPlugView.h"
#include "vst3/support/IRunLoop.h"

namespace kep::vst3 {

class CPluginView : public FObject {
public:
    explicit CPluginView(const ViewRect* rect = nullptr);
    ~CPluginView() override;

    IPlugView* plugView() { return &viewSlot_; }
    FUnknown* unknown() override { return &viewSlot_; }
    FUnknown* findInterface(const FUID& iid) override;
    const char* isA() const override { return "CPluginView"; }
    bool isTypeOf(const char* name, bool askBaseClass = true) const override;

    // IPlugView
    // X11 window ids only, unless a subclass says otherwise.
    virtual tresult isPlatformTypeSupported(const char* type);
    virtual tresult attached(void* parent, const char* type);
    virtual tresult removed();
    virtual tresult onWheel(float) { return kResultFalse; }
    virtual tresult onKeyDown(char16_t, int16, int16) { return kResultFalse; }
    virtual tresult onKeyUp(char16_t, int16, int16) { return kResultFalse; }
    virtual tresult getSize(ViewRect* size);
    virtual tresult onSize(ViewRect* newSize);
    virtual tresult onFocus(bool) { return kResultFalse; }
    virtual tresult setFrame(IPlugFrame* frame);
    virtual tresult canResize() { return kResultFalse; }
    virtual tresult checkSizeConstraint(ViewRect*) { return kResultFalse; }
    // IPlugViewContentScaleSupport
    virtual tresult setContentScaleFactor(float factor);

    // Called after attached() stored the parent, and before removed() forgets it.
    virtual void attachedToParent() {}
    virtual void removedFromParent() {}

    bool isAttached() const { return systemWindow_ != nullptr; }
    void* getSystemWindow() const { return systemWindow_; }
    const ViewRect& getRect() const { return rect_; }
    void setRect(const ViewRect& rect) { rect_ = rect; }
    IPlugFrame* getFrame() const { return frame_.get(); }
    float getContentScaleFactor() const { return contentScale_; }
    // The host's run loop, which on Linux the frame provides; empty when it has none.
    IPtr<IRunLoop> getHostRunLoop() const { return queryAs<IRunLoop>(frame_.get()); }

protected:
    ViewRect rect_{};
    void* systemWindow_ = nullptr;
    IPtr<IPlugFrame> frame_;
    float contentScale_ = 1.0f;

private:
    Slot<IPlugView, CPluginView> viewSlot_{this};
    Slot<IPlugViewContentScaleSupport, CPluginView> scaleSlot_{this};
};

} // namespace kep::vst3
