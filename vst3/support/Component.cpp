/*
 * Implements the component interface on top of ComponentBase. It keeps four BusLists, one per
 * media type and direction, and getBusList maps a type and direction pair to one of them. Every
 * bus query and activation first resolves the list and then the index, and either miss returns
 * kInvalidArgument. terminate empties all lists before the base drops its host context and peer.
 */
#include "vst3/support/Component.h"

#include <cstring>

namespace kep::vst3 {

Component::Component() = default;

FUnknown* Component::findInterface(const FUID& iid) {
    // IPluginBase resolves to the component slot too, so initialize and terminate reach this
    // object.
    if (iid == IComponent::iid || iid == IPluginBase::iid) return &componentSlot_;
    return ComponentBase::findInterface(iid);
}

bool Component::isTypeOf(const char* name, bool askBaseClass) const {
    if (name != nullptr && std::strcmp(name, "Component") == 0) return true;
    return askBaseClass && ComponentBase::isTypeOf(name, true);
}

tresult Component::terminate() {
    // After terminate, every bus count is 0 until buses are added again.
    removeAllBusses();
    return ComponentBase::terminate();
}

tresult Component::getControllerClassId(TUID classId) {
    if (classId == nullptr) return kInvalidArgument;
    // With no valid controller class set, the host is told there is no controller to load.
    if (!controllerClass_.isValid()) return kResultFalse;
    controllerClass_.toTUID(classId);
    return kResultOk;
}

tresult Component::setIoMode(int32 mode) {
    // Accepts every value from kSimple through kOfflineProcessing and nothing outside that range.
    if (mode < kSimple || mode > kOfflineProcessing) return kInvalidArgument;
    ioMode_ = mode;
    return kResultOk;
}

BusList* Component::getBusList(int32 type, int32 dir) {
    // Any direction other than kInput or kOutput, or any type other than kAudio or kEvent, gives
    // null.
    if (type == kAudio) return dir == kInput ? &audioInputs_ : dir == kOutput ? &audioOutputs_ : nullptr;
    if (type == kEvent) return dir == kInput ? &eventInputs_ : dir == kOutput ? &eventOutputs_ : nullptr;
    return nullptr;
}

int32 Component::getBusCount(int32 type, int32 dir) {
    BusList* list = getBusList(type, dir);
    // An unknown type or direction counts as zero buses, not an error.
    return list ? list->size() : 0;
}

tresult Component::getBusInfo(int32 type, int32 dir, int32 index, BusInfo* info) {
    if (info == nullptr) return kInvalidArgument;
    BusList* list = getBusList(type, dir);
    Bus* bus = list ? list->at(index) : nullptr;
    if (bus == nullptr) return kInvalidArgument;
    // Zeroing first, then setting type and direction, leaves Bus::getInfo to fill only the
    // remaining fields.
    std::memset(info, 0, sizeof *info);
    info->media_type = type;
    info->direction = dir;
    bus->getInfo(*info);
    return kResultOk;
}

// No routing information is provided.
tresult Component::getRoutingInfo(RoutingInfo*, RoutingInfo*) { return kNotImplemented; }

tresult Component::activateBus(int32 type, int32 dir, int32 index, bool state) {
    BusList* list = getBusList(type, dir);
    Bus* bus = list ? list->at(index) : nullptr;
    if (bus == nullptr) return kInvalidArgument;
    // Stores the flag only; processing code must check isActive itself.
    bus->setActive(state);
    return kResultOk;
}

tresult Component::setActive(bool) { return kResultOk; }

// Both state calls report kNotImplemented until a subclass overrides them.
tresult Component::setState(IBStream*) { return kNotImplemented; }

tresult Component::getState(IBStream*) { return kNotImplemented; }

AudioBus* Component::addAudioInput(std::string_view name, SpeakerArrangement arrangement, int32 busType, uint32 flags) {
    // The cast is sound because add returns the bus that was just created.
    return static_cast<AudioBus*>(audioInputs_.add(std::make_unique<AudioBus>(name, busType, flags, arrangement)));
}

AudioBus* Component::addAudioOutput(std::string_view name, SpeakerArrangement arrangement, int32 busType, uint32 flags) {
    return static_cast<AudioBus*>(audioOutputs_.add(std::make_unique<AudioBus>(name, busType, flags, arrangement)));
}

EventBus* Component::addEventInput(std::string_view name, int32 channels, int32 busType, uint32 flags) {
    return static_cast<EventBus*>(eventInputs_.add(std::make_unique<EventBus>(name, busType, flags, channels)));
}

EventBus* Component::addEventOutput(std::string_view name, int32 channels, int32 busType, uint32 flags) {
    return static_cast<EventBus*>(eventOutputs_.add(std::make_unique<EventBus>(name, busType, flags, channels)));
}

// Destroys every bus, so pointers returned by the add functions become invalid.
void Component::removeAllBusses() {
    audioInputs_.clear();
    audioOutputs_.clear();
    eventInputs_.clear();
    eventOutputs_.clear();
}

} // namespace kep::vst3
