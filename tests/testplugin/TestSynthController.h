#pragma once
// The test instrument's controller: the level parameter in the "Synth" unit, MIDI volume mapped to
// it, the processor's hello message answered, and a view once that message arrived.

#include "vst3/support/EditControllerEx1.h"

namespace kep {

class TestSynthController final : public vst3::EditControllerEx1 {
public:
    TestSynthController() = default;
    static vst3::FUnknown* create(void*);

    vst3::FUnknown* findInterface(const vst3::FUID& iid) override;
    const char* isA() const override { return "TestSynthController"; }

    vst3::tresult initialize(vst3::FUnknown* context) override;
    vst3::tresult notify(vst3::IMessage* message) override;
    vst3::tresult setComponentState(vst3::IBStream* state) override;
    vst3::IPlugView* createView(const char* name) override;
    vst3::tresult getMidiControllerAssignment(vst3::int32 busIndex, vst3::int16 channel, vst3::int16 controller,
                                              vst3::ParamID* id);

    // A gesture of the view: the level goes to the host as one complete edit.
    void editLevel(double normalized);

private:
    bool helloReceived_ = false;
    vst3::Slot<vst3::IMidiMapping, TestSynthController> midiMapping_{this};
};

} // namespace kep
