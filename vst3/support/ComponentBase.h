#pragma once
// What the processor and the controller share: the host context from initialize, the connection to
// the peer (usually a host proxy, never assumed to be one of ours), and messages made by the host.

#include "vst3/support/FObject.h"
#include "vst3/support/IComponent.h"
#include "vst3/support/IMessage.h"

namespace kep::vst3 {

class ComponentBase : public FObject {
public:
    ComponentBase() = default;
    ~ComponentBase() override;

    // IPluginBase
    virtual tresult initialize(FUnknown* context);
    virtual tresult terminate();
    // IConnectionPoint
    virtual tresult connect(IConnectionPoint* other);
    virtual tresult disconnect(IConnectionPoint* other);
    // Messages this class does not know: kResultFalse.
    virtual tresult notify(IMessage* message);

    FUnknown* getHostContext() const { return hostContext_.get(); }
    IConnectionPoint* getPeer() const { return peerConnection_.get(); }
    IConnectionPoint* connectionPoint() { return &connectionSlot_; }

    // A new message from the host's factory; empty when the host cannot make one.
    IPtr<IMessage> allocateMessage() const;
    // Sends to the connected peer; kResultFalse when there is none.
    tresult sendMessage(IMessage* message) const;

    FUnknown* findInterface(const FUID& iid) override;
    const char* isA() const override { return "ComponentBase"; }
    bool isTypeOf(const char* name, bool askBaseClass = true) const override;

protected:
    IPtr<FUnknown> hostContext_;
    IPtr<IConnectionPoint> peerConnection_;

private:
    Slot<IConnectionPoint, ComponentBase> connectionSlot_{this};
};

} // namespace kep::vst3
