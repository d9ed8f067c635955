#pragma once
// The host's message object: an id and an attribute list, created through HostApplication.

#include <optional>
#include <string>

#include "vst3/support/HostAttributeList.h"

namespace kep::vst3 {

class HostMessage final : public FObject {
public:
    HostMessage();

    IMessage* message() { return &slot_; }
    FUnknown* unknown() override { return &slot_; }
    FUnknown* findInterface(const FUID& iid) override;
    HostAttributeList& attributes() { return *attributes_; }
    // The HostMessage behind a message pointer when it is one of ours (made by HostApplication).
    static HostMessage* fromMessage(IMessage* message);

    // IMessage
    const char* getMessageID() const { return id_ ? id_->c_str() : nullptr; }
    void setMessageID(const char* id);
    IAttributeList* getAttributes() { return attributes_->attributeList(); }

private:
    std::optional<std::string> id_;
    IPtr<HostAttributeList> attributes_;
    Slot<IMessage, HostMessage> slot_{this};
};

} // namespace kep::vst3
