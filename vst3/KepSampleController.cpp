/*
 * Edit controller of the sampler: initialize registers one unit per slot plus a global one, an
 * automatable parameter for each slot setting, a scene list and hidden MIDI controller parameters.
 * The engine arrives as an address in a message and is taken only when the registry lists it; the
 * controller then installs engine callbacks that report the editor's edits to the host as full
 * edits and mirror engine value changes into its own parameters. dropEngine, reached from
 * terminate, the destructor or the registry's withdrawal notice, closes every open view before
 * clearing those callbacks. setComponentState reads the processor's state stream to bring the slot
 * and scene parameters in line.
 */
#include "vst3/KepSampleController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/ProcessorState.h"
#include "engine/ProcessorStateStreamReader.h"
#include "engine/SamplerSettings.h"
#include "engine/SequencerDocument.h"
#include "engine/SlotSettings.h"
#include "vst3/EngineEditorView.h"
#include "vst3/EngineRegistry.h"
#include "vst3/KepSampleEditorView.h"
#include "vst3/KepSampleIds.h"
#include "vst3/KepVst3DrawnEditor.h"
#include "vst3/KepVst3EditorBridge.h"
#include "vst3/KepSampleProcessor.h"
#include "vst3/KepVst3EngineHookTable.h"
#include "vst3/support/RangeParameter.h"
#include "vst3/support/StreamIO.h"
#include "vst3/support/StringListParameter.h"

namespace kep::vst3 {

namespace {

// Names of the slot parameter kinds; the scene kinds (18..25) only name learnable controllers and
// have no host parameter. Ranges and defaults come from the engine's own slot settings.
constexpr std::array<const char*, kSlotParameterKinds> kKindNames = {
    "COARSE", "ATTACK", "RELEASE", "GAIN",    "HPF",     "LPF",     "FINE",    "DELAY",   "DEPTH",
    "SPEED",  "MUTE",   "OCTAVE",  "LEVEL",   "PAN",     "SPREAD",  "END",     "LOOP",    "START",
    "SCENE 1", "SCENE 2", "SCENE 3", "SCENE 4", "SCENE 5", "SCENE 6", "SCENE 7", "SCENE 8", "SOLO"};

// Mute and Solo are OFF/ON lists; every other setting kind is a stepped range.
bool isListKind(int32 kind) { return kind == kKindMute || kind == kKindSolo; }

} // namespace

FUnknown* KepSampleController::create(void*) {
    auto* controller = new KepSampleController;
    return controller->editController();
}

// Closes the views and clears the engine callbacks, which capture this, before the controller
// goes.
KepSampleController::~KepSampleController() { dropEngine(); }

FUnknown* KepSampleController::findInterface(const FUID& iid) {
    // MIDI mapping queries are answered by a member slot rather than by the base class.
    if (iid == IMidiMapping::iid) return &midiMappingSlot_;
    return EditControllerEx1::findInterface(iid);
}

bool KepSampleController::isTypeOf(const char* name, bool askBaseClass) const {
    if (name != nullptr && std::strcmp(name, "KepSampleController") == 0) return true;
    return askBaseClass && EditControllerEx1::isTypeOf(name, true);
}

tresult KepSampleController::initialize(FUnknown* context) {
    // A base failure is returned as is, before any unit or parameter exists.
    if (tresult result = EditControllerEx1::initialize(context); result != kResultOk) return result;
    try {
        for (int32 slot = 0; slot < kSlotCount; ++slot) {
            char name[32];
            std::snprintf(name, sizeof name, "Slot %d", slot + 1);
            addUnit(std::make_unique<Unit>(name, kSlotUnitIdBase + slot, kRootUnitId, kNoProgramListId));
        }
        addUnit(std::make_unique<Unit>("Global", kGlobalUnitId, kRootUnitId, kNoProgramListId));

        const SlotSettings defaults{};
        for (int32 slot = 0; slot < kSlotCount; ++slot) {
            for (int32 kind = 0; kind < kSlotParameterKinds; ++kind) {
                if (!isSlotSettingKind(kind)) continue;
                char title[64];
                std::snprintf(title, sizeof title, "Slot %d %s", slot + 1, kKindNames[static_cast<size_t>(kind)]);
                const ParamID id = slotParameterId(slot, kind);
                const UnitID unit = kSlotUnitIdBase + slot;
                const int32 defaultValue = defaults.valueForKind(kind);
                if (isListKind(kind)) {
                    auto list = std::make_unique<StringListParameter>(title, id, "", kCanAutomate, unit);
                    list->appendString("OFF");
                    list->appendString("ON");
                    Parameter* added = parameters.addParameter(std::move(list));
                    // Any non-zero default counts as ON.
                    if (added != nullptr) added->setNormalized(defaultValue != 0 ? 1.0 : 0.0);
                } else {
                    const SlotParameterRange range = slotParameterRange(kind);
                    // One step per integer: a range of 0 to 127 gets 127 steps, so each host step
                    // is one engine value.
                    parameters.addParameter(std::make_unique<RangeParameter>(title, id, "", range.min, range.max,
                                                                             defaultValue, range.max - range.min,
                                                                             kCanAutomate, unit));
                }
            }
        }

        // The list's plain value is the scene index, so index 0 shows as Scene 1.
        auto scene = std::make_unique<StringListParameter>("Scene", kSceneParameterId, "", kCanAutomate, kGlobalUnitId);
        for (int32 i = 1; i <= kScenes; ++i) {
            char name[24];
            std::snprintf(name, sizeof name, "Scene %d", i);
            scene->appendString(name);
        }
        parameters.addParameter(std::move(scene));

        for (int32 channel = 0; channel < kMidiChannels; ++channel) {
            for (int32 controller = 0; controller < kMidiControllersPerChannel; ++controller) {
                // Two thousand titles of every instance: put together without a format parser.
                const std::string title = "MIDI ch" + std::to_string(channel + 1) + " #" + std::to_string(controller);
                // Pitch bend rests in the middle; controllers and aftertouch at zero.
                const double defaultValue = controller == 129 ? 0.5 : 0.0;
                // Hidden from the host's lists; one per channel and controller number that
                // getMidiControllerAssignment maps to.
                parameters.addParameter(std::make_unique<Parameter>(title, midiParameterId(channel, controller), "",
                                                                    defaultValue, 0, kIsHidden, kRootUnitId));
            }
        }
    } catch (const std::bad_alloc&) {
        // Parameters added before the failure stay registered.
        return kOutOfMemory;
    }
    return kResultOk;
}

tresult KepSampleController::terminate() {
    // Views close and engine callbacks are cleared before the base class tears down.
    dropEngine();
    return EditControllerEx1::terminate();
}

tresult KepSampleController::notify(IMessage* message) {
    const char* id = message != nullptr ? message->getMessageID() : nullptr;
    // Other messages go to the base class; an engine message without its address attribute is
    // ignored but still answered kResultOk.
    if (id == nullptr || std::strcmp(id, kEngineMessageId) != 0) return EditControllerEx1::notify(message);
    IAttributeList* attributes = message->getAttributes();
    int64 address = 0;
    if (attributes == nullptr || attributes->getInt(kEngineAttribute, address) != kResultOk) return kResultOk;
    // Only an engine that a processor of this module owns right now is taken.
    Engine* engine = EngineRegistry::shared().find(reinterpret_cast<const void*>(static_cast<intptr_t>(address)));
    if (engine == nullptr) {
        std::fprintf(stderr, "KepSampleVST3: ignored an engine address that names no live engine\n");
        return kResultOk;
    }
    adoptEngine(engine);
    return kResultOk;
}

void KepSampleController::adoptEngine(Engine* engine) {
    // Adopting the same engine again skips the drop and the new subscription, but installs the
    // callbacks and pushes the mappings anew.
    if (engine != engine_) {
        dropEngine();
        engine_ = engine;
        // The listener ignores other engines; it fires on withdraw as well as remove, so the
        // controller lets go before the processor destroys the engine.
        engineWatch_ = EngineRegistry::shared().subscribe([this](Engine* gone) {
            if (gone == engine_) dropEngine();
        });
    }
    engine_->setParameterEditCallback(
        [this](int32_t slot, int32_t kind, int32_t value) { reportParameterEdit(slot, kind, value); });
    engine_->setSceneEditCallback([this](int32_t scene) { reportSceneEdit(scene); });
    engine_->setParameterValuesCallback([this](std::span<const SlotParameterValue> values, int32_t scene) {
        followParameterValues(values, scene);
    });
    const KepVst3EngineHooks hooks = buildEngineHooks(engine_);
    KepVst3PushPersistedMIDIMappings(&hooks);
}

void KepSampleController::dropEngine() {
    Engine* engine = engine_;
    if (engine == nullptr) return;
    // engine_ and the subscription are cleared first, so a call back into dropEngine during the
    // steps below returns at the null check.
    engine_ = nullptr;
    engineWatch_.reset();
    // Editors first: closing one pushes its document to the engine, which still exists now.
    const std::vector<EngineEditorView*> views = views_;
    for (EngineEditorView* view : views) view->dropEngine();
    // On remove the registry notifies before erasing, so this holds then; an engine no longer
    // listed may be freed and is not touched.
    if (EngineRegistry::shared().contains(engine)) {
        engine->setParameterEditCallback({});
        engine->setSceneEditCallback({});
        engine->setParameterValuesCallback({});
    }
}

IPlugView* KepSampleController::createView(const char* name) {
    if (name == nullptr || std::strcmp(name, "editor") != 0) return nullptr;
    // Null for any other name or without a live engine; KEP_SAMPLE_EDITOR=drawn picks the drawn
    // editor, otherwise the default editor view is made.
    if (engine_ == nullptr || !EngineRegistry::shared().contains(engine_)) return nullptr;
    if (drawnEditorRequested()) return createDrawnEditorView(this, engine_);
    auto* view = new KepSampleEditorView(this, engine_);
    return view->plugView();
}

bool KepSampleController::drawnEditorRequested() {
    const char* choice = std::getenv("KEP_SAMPLE_EDITOR");
    return choice != nullptr && std::strcmp(choice, "drawn") == 0;
}

tresult KepSampleController::getMidiControllerAssignment(int32 busIndex, int16 channel, int16 midiControllerNumber,
                                                         ParamID* id) {
    if (id == nullptr) return kInvalidArgument;
    // Unsigned casts turn a negative channel or number into a large value, so channel -1 becomes
    // 65535 and fails the bounds check.
    const auto c = static_cast<uint16_t>(channel);
    const auto n = static_cast<uint16_t>(midiControllerNumber);
    if (busIndex != 0 || c >= kMidiChannels || n >= kMidiControllersPerChannel) return kResultFalse;
    *id = midiParameterId(c, n);
    return kResultOk;
}

void KepSampleController::reportParameterEdit(int32 slot, int32 kind, int32 value) {
    if (slot < 0 || slot >= kSlotCount || !isSlotSettingKind(kind)) return;
    reportEdit(slotParameterId(slot, kind), static_cast<double>(value));
}

void KepSampleController::reportSceneEdit(int32 scene) {
    // The unsigned cast makes -1 into 0xFFFFFFFF, so negative scenes fail the same check as ones
    // past the end.
    if (static_cast<uint32_t>(scene) >= static_cast<uint32_t>(kScenes)) return;
    reportEdit(kSceneParameterId, static_cast<double>(scene));
}

void KepSampleController::reportEdit(ParamID id, double plainValue) {
    Parameter* parameter = getParameterObject(id);
    if (parameter == nullptr) return;
    // The host has it already, also when it left its value between two steps that stand for it.
    if (settingStoodFor(*parameter) == plainValue) return;
    const double normalized = parameter->toNormalized(plainValue);
    if (normalized == parameter->getNormalized()) return;
    // Unlike takeValue this tells the host with a full begin, perform and end edit, so the host
    // records it as a user change.
    beginEdit(id);
    setParamNormalized(id, normalized);
    performEdit(id, normalized);
    endEdit(id);
}

tresult KepSampleController::setComponentState(IBStream* state) {
    // Only a null stream and memory exhaustion return failure; every refused or unreadable state
    // answers kResultOk and leaves the parameters as they were.
    if (state == nullptr) return kResultFalse;
    try {
        // Read as the processor reads it: what it refuses, or hands the engine no settings of,
        // changes nothing, and a stream that broke off inside the state's parts is no state. The
        // processor holds the state already; here it streams through in pieces, and of its samples
        // only whether they are Base64 is kept.
        ProcessorStateStreamReader reader;
        const auto take = [&reader](std::span<const uint8> piece) { reader.feed(piece); };
        // The read stops at the processor's limit on state size.
        const StreamReading read = readInPieces(state, KepSampleProcessor::kMaxStateBytes, take);
        if (read.result != kResultOk) return kResultOk;
        // A stream cut short is still used when the cut falls outside the state's parts.
        if (read.endedEarly() && reader.endsInsideItsParts()) return kResultOk;
        const std::optional<ProcessorState::Reading> reading = reader.finish();
        if (!reading) return kResultOk;
        const std::optional<std::vector<int32_t>> config = KepVst3ReadRestoredEngineConfig(reading->document.get());
        if (!config) return kResultOk;
        SamplerSettings settings;
        if (SamplerSettings::decode(config->data(), config->size(), settings)) {
            // Clamped so out-of-range values from a stored state land inside each parameter's
            // range.
            settings.clampAll();
            takeSlotSettings(settings);
        }
        // Only states that carry scenes move the scene parameter.
        if (reading->scenes) takeValue(kSceneParameterId, static_cast<double>(reading->scenes->currentScene));
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    return kResultOk;
}

void KepSampleController::followParameterValues(std::span<const SlotParameterValue> values, int32 scene) {
    // Entries with a bad slot or kind are skipped; a scene outside 0 to kScenes-1, such as -1,
    // leaves the scene as it is. The host is told once, and only when a value moved.
    bool changed = false;
    for (const SlotParameterValue& v : values) {
        if (v.slot < 0 || v.slot >= kSlotCount || !isSlotSettingKind(v.kind)) continue;
        if (takeValue(slotParameterId(v.slot, v.kind), static_cast<double>(v.value))) changed = true;
    }
    if (scene >= 0 && scene < kScenes && takeValue(kSceneParameterId, static_cast<double>(scene))) changed = true;
    if (changed) restartComponent(kParamValuesChanged);
}

bool KepSampleController::takeSlotSettings(const SamplerSettings& settings) {
    bool changed = false;
    for (int32 slot = 0; slot < kSlotCount; ++slot) {
        const SlotSettings& slotSettings = settings.slots[static_cast<size_t>(slot)];
        for (int32 kind = 0; kind < kSlotParameterKinds; ++kind) {
            if (!isSlotSettingKind(kind)) continue;
            if (takeValue(slotParameterId(slot, kind), static_cast<double>(slotSettings.valueForKind(kind)))) changed = true;
        }
    }
    return changed;
}

// Changes the controller's own value only, with no edit sent to the host; followParameterValues
// then calls restartComponent so the host rereads it.
bool KepSampleController::takeValue(ParamID id, double plainValue) {
    Parameter* parameter = getParameterObject(id);
    if (parameter == nullptr) return false;
    // A value the host left between two steps stands for the setting the engine rounds it to: when
    // that is the setting given, the host's value stays as it is.
    if (settingStoodFor(*parameter) == plainValue) return false;
    const double normalized = parameter->toNormalized(plainValue);
    if (normalized == parameter->getNormalized()) return false;
    setParamNormalized(id, normalized);
    return true;
}

// Stepped parameters round the normalized value to the nearest step: with min 0, 127 steps and
// normalized 0.5, 63.5 rounds away from zero to 64. Unstepped ones give their plain value
// directly.
double KepSampleController::settingStoodFor(Parameter& parameter) {
    const double steps = parameter.getInfo().step_count;
    if (steps <= 0) return parameter.toPlain(parameter.getNormalized());
    return parameter.toPlain(0.0) + static_cast<double>(std::lround(steps * parameter.getNormalized()));
}

void KepSampleController::viewCreated(EngineEditorView* view) { views_.push_back(view); }

void KepSampleController::viewDestroyed(EngineEditorView* view) {
    // Removes every entry for the view, so a view registered twice leaves none behind.
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

} // namespace kep::vst3
