#pragma once
// The plug-in's fixed identities: class ids, the message that carries the engine, unit and
// parameter ids, and the texts and versions hosts show.

#include "vst3/support/FUID.h"

namespace kep::vst3 {

inline constexpr FUID kProcessorClassId{0x9DB38220, 0xFAADC05B, 0xB7D1EDD6, 0xAB580D8A};
inline constexpr FUID kControllerClassId{0xD1E643DA, 0x3EC5999A, 0x201BBA48, 0xF08B6940};

inline constexpr const char* kProcessorClassName = "Kep Sample";
inline constexpr const char* kControllerClassName = "Kep SampleController";
inline constexpr const char* kProcessorSubCategories = "Instrument|Sampler";
inline constexpr const char* kSdkVersionText = "VST 3.7.12";

// The processor tells the controller where its engine lives (both run in one process).
inline constexpr const char* kEngineMessageId = "KepEngineHooks";
inline constexpr const char* kEngineAttribute = "enginePtr";

// Units: one per slot, then the global unit of the scene parameter.
inline constexpr int32 kSlotUnitIdBase = 100;
inline constexpr int32 kGlobalUnitId = 200;

// Parameters: 100000 + 32 x slot + kind, the scene selector, and the hidden MIDI-mapping block
// 1000 + 130 x channel + controller (128 aftertouch, 129 pitch bend).
inline constexpr ParamID kSlotParameterIdBase = 100000;
inline constexpr ParamID kSlotParameterIdStride = 32;
inline constexpr ParamID kSceneParameterId = 200000;
inline constexpr ParamID kMidiParameterIdBase = 1000;
inline constexpr int32 kMidiControllersPerChannel = 130;
inline constexpr int32 kMidiChannels = 16;
inline constexpr int32 kScenes = 8;

constexpr ParamID slotParameterId(int32 slot, int32 kind) {
    return kSlotParameterIdBase + kSlotParameterIdStride * static_cast<ParamID>(slot) + static_cast<ParamID>(kind);
}
constexpr ParamID midiParameterId(int32 channel, int32 controller) {
    return kMidiParameterIdBase + static_cast<ParamID>(kMidiControllersPerChannel * channel + controller);
}

} // namespace kep::vst3
