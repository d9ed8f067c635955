#include "vst3/support/HostMessage.h"

namespace kep::vst3 {

HostMessage::HostMessage() : attributes_(IPtr<HostAttributeList>::adopt(new HostAttributeList)) {}

FUnknown* HostMessage::findInterface(const FUID& iid) {
    if (iid == IMessage::iid) return &slot_;
    return FObject::findInterface(iid);
}

void HostMessage::setMessageID(const char* id) {
    if (id == nullptr) id_.reset();
    else id_ = id;
}

} // namespace kep::vst3
