#pragma once
// What the drawn editor's sequencer panel knows of each lane kind, play direction, control target
// and step resolution: ranges, labels and symbols, shared by the panel, its refresh and the menus.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/SequencerConfig.h"

namespace kep::vst3::winui {

struct LaneKindInfo {
    const char* label = "";
    int32_t minimum = 0;
    int32_t maximum = 1;
    bool centred = false;   // values drawn from a centre line
    bool discrete = false;  // one cell per value
};

// The value lane's settings of a kind (2, 4..9); any other kind has the range 0..1.
LaneKindInfo laneKindInfo(int32_t kind);
// The value range of any lane kind 0..9 as the editor writes it (controllers as shown, −100..100).
std::pair<int32_t, int32_t> laneValueRange(int32_t kind);
// What a reset step of a kind holds: fix 1, octave 0, velocity 100, length 75, otherwise 0.
int32_t defaultStepValue(int32_t kind);
// The last step the engine plays for a lane kind of a track; the fix lane and unknown kinds
// follow the gate lane.
int32_t laneLastStep(const SequencerTrackConfig& track, int32_t kind);
// The labels of the probability steps 0..6.
const std::vector<std::string>& probabilityLabels();

// Control targets in menu order, with their names; any other value is named "OFF".
inline constexpr std::array<int32_t, 12> kControlTargetMenu = {0, 1, 2, 3, 10, 4, 5, 6, 7, 8, 9, 11};
const char* controlTargetName(int32_t target);

// Play directions 0..5: the symbol shown on the chip and the name in the menu.
const char* playDirectionSymbol(int32_t direction);
const char* playDirectionName(int32_t direction);

// Step resolution codes in menu order; a code is valid in −99..299 with code mod 100 one of
// 1, 2, 4, 8, 16, 32, and an invalid one reads as 16.
inline constexpr std::array<int32_t, 18> kResolutionMenu = {32,  16,  8,   4,   2,   1,   132, 116, 108,
                                                             104, 102, 101, 232, 216, 208, 204, 202, 201};
bool isValidResolutionCode(int32_t code);
std::string resolutionLabelText(int32_t code);
// A step's length in quarter notes for a resolution code (dotted 1.5 times, triplet 2/3).
double resolutionStepBeats(int32_t code);

// The scene launch resolutions of the menu, in order, and the chip's label of one.
inline constexpr std::array<int32_t, 4> kLaunchResolutionMenu = {16, 8, 4, 1};
const char* launchResolutionLabel(int32_t resolution);

} // namespace kep::vst3::winui
