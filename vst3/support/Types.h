/*
 * Gives the plug-in ABI's plain types their usual names and declares the result codes, bus,
 * process and parameter enums, speaker arrangements and restart flags used across the support
 * code. The result codes take their values from the V3_ constants, so they compare equal to what a
 * host returns.
 */
#pragma once
// Plain types, result codes and flags of the plug-in ABI, under the names plug-in code uses.

#include <cstdint>

#include "travesty/base.h"

namespace kep::vst3 {

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using tresult = v3_result;
using TBool = v3_bool;
using TUID = v3_tuid;
using String128 = v3_str_128;

using ParamID = v3_param_id;
using ParamValue = double;
using UnitID = int32;
using ProgramListID = int32;
using SpeakerArrangement = uint64;
using SampleRate = double;
using TSamples = int64;

// Each code is the matching V3_ constant, so a tresult from a host can be tested against these
// names directly.
enum : tresult {
    kNoInterface = V3_NO_INTERFACE,
    kResultOk = V3_OK,
    kResultTrue = V3_TRUE,
    kResultFalse = V3_FALSE,
    kInvalidArgument = V3_INVALID_ARG,
    kNotImplemented = V3_NOT_IMPLEMENTED,
    kInternalError = V3_INTERNAL_ERR,
    kNotInitialized = V3_NOT_INITIALIZED,
    kOutOfMemory = V3_NOMEM,
};

// The root unit is id 0; kNoParentUnitId and kNoProgramListId mark the absence of a parent or a
// program list.
constexpr UnitID kRootUnitId = 0;
constexpr UnitID kNoParentUnitId = -1;
constexpr ProgramListID kNoProgramListId = -1;

enum MediaTypes : int32 { kAudio = 0, kEvent = 1 };
enum BusDirections : int32 { kInput = 0, kOutput = 1 };
enum BusTypes : int32 { kMain = 0, kAux = 1 };
enum BusFlags : uint32 { kDefaultActive = 1u << 0, kIsControlVoltage = 1u << 1 };
enum IoModes : int32 { kSimple = 0, kAdvanced = 1, kOfflineProcessing = 2 };
enum ProcessModes : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };

namespace SpeakerArr {
constexpr SpeakerArrangement kEmpty = 0;
// Each speaker is one bit: mono is a single bit and counts 1 channel, stereo two bits and counts
// 2.
constexpr SpeakerArrangement kMono = 1ull << 19;
constexpr SpeakerArrangement kStereo = (1ull << 0) | (1ull << 1);
// Number of channels of an arrangement: one per speaker bit.
constexpr int32 getChannelCount(SpeakerArrangement arrangement) {
    int32 count = 0;
    // Each pass clears the lowest set bit: kStereo goes 0b11, 0b10, 0, giving a count of 2.
    for (; arrangement != 0; arrangement &= arrangement - 1) ++count;
    return count;
}
} // namespace SpeakerArr

// The flags are separate bits and are ORed together; kCanAutomate | kIsList is 9, the default of
// StringListParameter.
enum ParameterFlags : int32 {
    kNoFlags = 0,
    kCanAutomate = 1 << 0,
    kIsReadOnly = 1 << 1,
    kIsWrapAround = 1 << 2,
    kIsList = 1 << 3,
    kIsHidden = 1 << 4,
    kIsProgramChange = 1 << 15,
    kIsBypass = 1 << 16,
};

// One restart request may combine several of these bits.
enum RestartFlags : int32 {
    kReloadComponent = 1 << 0,
    kIoChanged = 1 << 1,
    kParamValuesChanged = 1 << 2,
    kLatencyChanged = 1 << 3,
    kParamTitlesChanged = 1 << 4,
    kMidiCCAssignmentChanged = 1 << 5,
    kNoteExpressionChanged = 1 << 6,
    kIoTitlesChanged = 1 << 7,
    kPrefetchableSupportChanged = 1 << 8,
    kRoutingInfoChanged = 1 << 9,
};

// The platform type of views on Linux: the parent is an X11 window id.
inline constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

} // namespace kep::vst3
