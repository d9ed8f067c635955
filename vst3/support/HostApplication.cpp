/*
 * Gives the plug-in the host's name and a factory that creates only messages and attribute lists,
 * each handed out through queryInterface with a single reference owned by the caller.
 */
#include "vst3/support/HostApplication.h"

#include "vst3/support/HostMessage.h"
#include "vst3/support/StringConvert.h"

namespace kep::vst3 {

HostApplication::HostApplication(std::string name) : name_(std::move(name)) {}

FUnknown* HostApplication::findInterface(const FUID& iid) {
    if (iid == IHostApplication::iid) return &slot_;
    return FObject::findInterface(iid);
}

tresult HostApplication::getName(String128 name) const {
    if (name == nullptr) return kInvalidArgument;
    copyToString128(name_, name);
    return kResultOk;
}

tresult HostApplication::createInstance(const uint8* cid, const uint8* iid, void** obj) {
    if (obj == nullptr) return kInvalidArgument;
    *obj = nullptr;
    const FUID classId = FUID::fromTUID(cid);
    // Plug-ins ask with the interface id as class id, which is how the objects are known.
    FObject* created = nullptr;
    if (classId == IMessage::iid) created = new HostMessage;
    else if (classId == IAttributeList::iid) created = new HostAttributeList;
    else return kResultFalse;
    // The new object starts with a count of 1; a successful query raises it to 2 and the release
    // drops it back to 1, the caller's reference, while after a failed query the release reaches 0
    // and deletes it.
    const tresult result = created->queryInterface(iid, obj);
    created->release();
    return result == kResultOk ? kResultOk : kResultFalse;
}

} // namespace kep::vst3
