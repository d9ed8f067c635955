/*
 * Holds the host context from initialize and a single peer connection point. Messages are made
 * through the host's IHostApplication and sent to the peer. terminate drops both references, so
 * the component can be initialized again.
 */
#include "vst3/support/ComponentBase.h"

#include <cstring>

#include "vst3/support/IHostApplication.h"

namespace kep::vst3 {

ComponentBase::~ComponentBase() = default;

tresult ComponentBase::initialize(FUnknown* context) {
    // A second initialize is rejected until terminate clears the context.
    if (hostContext_) return kResultFalse;  // initialized twice
    hostContext_ = IPtr<FUnknown>(context);
    return kResultOk;
}

tresult ComponentBase::terminate() {
    // A host that forgets to disconnect would otherwise keep both sides alive through its proxies.
    peerConnection_.reset();
    hostContext_.reset();
    return kResultOk;
}

tresult ComponentBase::connect(IConnectionPoint* other) {
    if (other == nullptr) return kInvalidArgument;
    // Only one peer is kept; a second connect is refused while one is held.
    if (peerConnection_) return kResultFalse;
    peerConnection_ = IPtr<IConnectionPoint>(other);
    return kResultOk;
}

tresult ComponentBase::disconnect(IConnectionPoint* other) {
    // Disconnect must name the current peer; any other pointer, or null, is refused.
    if (other == nullptr || peerConnection_.get() != other) return kInvalidArgument;
    peerConnection_.reset();
    return kResultOk;
}

// Incoming messages are ignored unless a subclass overrides this.
tresult ComponentBase::notify(IMessage*) { return kResultFalse; }

IPtr<IMessage> ComponentBase::allocateMessage() const {
    // Without a host that offers IHostApplication, no message can be made and the result is empty.
    IPtr<IHostApplication> host = queryAs<IHostApplication>(hostContext_.get());
    if (!host) return {};
    void* obj = nullptr;
    // The message interface id serves as both the class id and the interface id asked for.
    if (host->createInstance(IMessage::iid.data(), IMessage::iid.data(), &obj) != kResultOk || obj == nullptr) return {};
    // adopt takes over the reference from createInstance, so no extra reference is added.
    return IPtr<IMessage>::adopt(static_cast<IMessage*>(obj));
}

tresult ComponentBase::sendMessage(IMessage* message) const {
    if (message == nullptr) return kInvalidArgument;
    // Hold the peer: it may disconnect while it handles the message.
    IPtr<IConnectionPoint> peer = peerConnection_;
    if (!peer) return kResultFalse;
    // The peer's result is returned unchanged.
    return peer->notify(message);
}

FUnknown* ComponentBase::findInterface(const FUID& iid) {
    if (iid == IConnectionPoint::iid) return &connectionSlot_;
    return FObject::findInterface(iid);
}

bool ComponentBase::isTypeOf(const char* name, bool askBaseClass) const {
    if (name != nullptr && std::strcmp(name, "ComponentBase") == 0) return true;
    return askBaseClass && FObject::isTypeOf(name, true);
}

} // namespace kep::vst3
