#pragma once
// The instrument's edit controller: the units and host parameters (slot controls, the scene
// selector, the hidden MIDI-mapping block), MIDI controller mapping, the engine the processor
// announced, the callbacks through which the editor's edits reach the host, and the editor view.

#include <span>
#include <vector>

#include "engine/SlotParameterValue.h"
#include "platform/Observable.h"
#include "vst3/support/EditControllerEx1.h"

namespace kep {
class Engine;
struct SamplerSettings;
}

namespace kep::vst3 {

class EngineEditorView;

class KepSampleController final : public EditControllerEx1 {
public:
    KepSampleController() = default;
    ~KepSampleController() override;
    // For the factory: a new controller (no engine yet) with one reference, as its IEditController.
    static FUnknown* create(void* context);

    FUnknown* findInterface(const FUID& iid) override;
    const char* isA() const override { return "KepSampleController"; }
    bool isTypeOf(const char* name, bool askBaseClass = true) const override;

    tresult initialize(FUnknown* context) override;
    tresult terminate() override;
    tresult notify(IMessage* message) override;
    // The processor's state as the host hands it over: the parameters take the slot settings and
    // the scene it restores, without edits, so a host that sends the values back sends the
    // project's. A state the processor refuses changes nothing.
    tresult setComponentState(IBStream* state) override;
    IPlugView* createView(const char* name) override;
    // IMidiMapping
    tresult getMidiControllerAssignment(int32 busIndex, int16 channel, int16 midiControllerNumber, ParamID* id);

    // The engine announced by the processor; null before its message and after it withdrew.
    Engine* engine() const { return engine_; }

    // What the editor reports through the hooks: a slot control (plain value in the kind's units)
    // or a scene change becomes a complete edit for the host, unless the host already has it.
    void reportParameterEdit(int32 slot, int32 kind, int32 value);
    void reportSceneEdit(int32 scene);
    // Settings the engine took that are no one edit of the user's, and a scene of 0..7: the
    // parameters follow them without edits, and the host is told once to read them again.
    void followParameterValues(std::span<const SlotParameterValue> values, int32 scene);

    // Views tell their controller when they come and go.
    void viewCreated(EngineEditorView* view);
    void viewDestroyed(EngineEditorView* view);

    // The editor the host's "editor" request gets: the drawn editor when the environment variable
    // KEP_SAMPLE_EDITOR is "drawn" when the view is made, else the sampler window.
    static bool drawnEditorRequested();

private:
    void adoptEngine(Engine* engine);
    // Takes the callbacks out of the engine, closes the editors and forgets the engine.
    void dropEngine();
    void reportEdit(ParamID id, double plainValue);
    // True when any parameter changed; nothing is reported to the host.
    bool takeSlotSettings(const SamplerSettings& settings);
    bool takeValue(ParamID id, double plainValue);
    // The setting the engine plays for the parameter's value: a stepped value rounds to its step.
    static double settingStoodFor(Parameter& parameter);

    Engine* engine_ = nullptr;
    platform::Subscription engineWatch_;
    std::vector<EngineEditorView*> views_;
    Slot<IMidiMapping, KepSampleController> midiMappingSlot_{this};
};

} // namespace kep::vst3
