/*
 * Holds a message's optional id and an owned attribute list, and answers IMessage through its
 * slot. fromMessage maps an IMessage pointer back to the HostMessage that owns it.
 */
#include "vst3/support/HostMessage.h"

namespace kep::vst3 {

HostMessage::HostMessage() : attributes_(IPtr<HostAttributeList>::adopt(new HostAttributeList)) {}

FUnknown* HostMessage::findInterface(const FUID& iid) {
    if (iid == IMessage::iid) return &slot_;
    return FObject::findInterface(iid);
}

HostMessage* HostMessage::fromMessage(IMessage* message) {
    if (message == nullptr) return nullptr;
    // Probed once: every HostMessage slot carries the same table, so comparing table addresses
    // tells our messages from anyone else's.
    static const void* const ourTable = [] {
        auto probe = IPtr<HostMessage>::adopt(new HostMessage);
        return probe->message()->tableAddress();
    }();
    if (message->tableAddress() != ourTable) return nullptr;
    return static_cast<Slot<IMessage, HostMessage>*>(message)->owner();
}

void HostMessage::setMessageID(const char* id) {
    if (id == nullptr) id_.reset();
    else id_ = id;
}

} // namespace kep::vst3
