/*
 * Forwards each message it receives to the single destination set by connect, after showing it to
 * the observer and counting it; disconnect clears the destination only when given the same
 * pointer.
 */
#include "vst3/support/ConnectionProxy.h"

namespace kep::vst3 {

FUnknown* ConnectionProxy::findInterface(const FUID& iid) {
    if (iid == IConnectionPoint::iid) return &slot_;
    return FObject::findInterface(iid);
}

tresult ConnectionProxy::connect(IConnectionPoint* destination) {
    if (destination == nullptr) return kInvalidArgument;
    // A proxy holds one destination; a second connect is refused and the first destination stays.
    if (destination_) return kResultFalse;
    destination_ = IPtr<IConnectionPoint>(destination);
    return kResultOk;
}

tresult ConnectionProxy::disconnect(IConnectionPoint* destination) {
    if (destination == nullptr || destination_.get() != destination) return kInvalidArgument;
    destination_.reset();
    return kResultOk;
}

tresult ConnectionProxy::notify(IMessage* message) {
    if (message == nullptr) return kInvalidArgument;
    // Keep the destination while it runs: it may disconnect in the middle of the message.
    IPtr<IConnectionPoint> destination = destination_;
    if (!destination) return kResultFalse;
    if (observer_) observer_(message);
    // Counted before the destination answers, so failed deliveries are counted too.
    ++forwarded_;
    return destination->notify(message);
}

} // namespace kep::vst3
