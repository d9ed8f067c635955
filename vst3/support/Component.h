/*
 * Declares Component, the processor's component. It has public helpers to add buses to the four
 * lists, each list fixed to one media type and direction. It also holds the controller class id
 * reported to the host and the current I/O mode.
 */
#pragma once
// The processor's component: its controller's class id, its buses and its state hooks.

#include "vst3/support/Bus.h"
#include "vst3/support/ComponentBase.h"

namespace kep::vst3 {

class Component : public ComponentBase {
public:
    Component();

    IComponent* component() { return &componentSlot_; }
    FUnknown* unknown() override { return &componentSlot_; }
    FUnknown* findInterface(const FUID& iid) override;
    const char* isA() const override { return "Component"; }
    bool isTypeOf(const char* name, bool askBaseClass = true) const override;

    tresult terminate() override;

    // IComponent
    virtual tresult getControllerClassId(TUID classId);
    virtual tresult setIoMode(int32 mode);
    virtual int32 getBusCount(int32 type, int32 dir);
    virtual tresult getBusInfo(int32 type, int32 dir, int32 index, BusInfo* info);
    virtual tresult getRoutingInfo(RoutingInfo* in, RoutingInfo* out);
    virtual tresult activateBus(int32 type, int32 dir, int32 index, bool state);
    virtual tresult setActive(bool state);
    virtual tresult setState(IBStream* state);
    virtual tresult getState(IBStream* state);

    // Sets the id that getControllerClassId reports.
    void setControllerClass(const FUID& cid) { controllerClass_ = cid; }
    AudioBus* addAudioInput(std::string_view name, SpeakerArrangement arrangement, int32 busType = kMain,
                            uint32 flags = kDefaultActive);
    AudioBus* addAudioOutput(std::string_view name, SpeakerArrangement arrangement, int32 busType = kMain,
                             uint32 flags = kDefaultActive);
    // Event buses default to 16 channels.
    EventBus* addEventInput(std::string_view name, int32 channels = 16, int32 busType = kMain,
                            uint32 flags = kDefaultActive);
    EventBus* addEventOutput(std::string_view name, int32 channels = 16, int32 busType = kMain,
                             uint32 flags = kDefaultActive);
    // Public so that subclasses and AudioEffect can reach a list by type and direction. It returns
    // null for pairs that match no list.
    BusList* getBusList(int32 type, int32 dir);
    void removeAllBusses();
    int32 getIoMode() const { return ioMode_; }

protected:
    // Stays invalid until setControllerClass is called.
    FUID controllerClass_;
    // The media type and direction of each list are fixed at construction.
    BusList audioInputs_{kAudio, kInput};
    BusList audioOutputs_{kAudio, kOutput};
    BusList eventInputs_{kEvent, kInput};
    BusList eventOutputs_{kEvent, kOutput};

private:
    // Changed only through setIoMode, which range-checks it.
    int32 ioMode_ = kSimple;
    Slot<IComponent, Component> componentSlot_{this};
};

} // namespace kep::vst3
