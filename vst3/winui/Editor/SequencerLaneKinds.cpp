/*
 * Lookup tables for lane kinds, step values, control targets, play directions and resolution
 * codes, each a switch with a fallback for unknown input. laneValueRange builds on laneKindInfo
 * for the value lanes and adds the gate, fix and tie ranges itself. A resolution code is read as a
 * hundreds digit, 1 for dotted and 2 for triplet, and a remainder that gives the note division.
 */
#include "vst3/winui/Editor/SequencerLaneKinds.h"

#include <algorithm>

#include "engine/SequencerDocument.h"

namespace kep::vst3::winui {

LaneKindInfo laneKindInfo(int32_t kind) {
    switch (kind) {
    case kLaneNotes: return {"PITCH", -12, 12, true, true};
    case kLaneOctave: return {"OCTAVE", -3, 3, true, false};
    case kLaneVelocity: return {"VELOCITY", 0, 127, false, false};
    case kLaneLength: return {"LENGTH", 0, 100, false, false};
    case kLaneProbability: return {"PROBABILITY", 0, 6, false, true};
    case kLaneCcA: return {"CTL A", -100, 100, true, false};
    case kLaneCcB: return {"CTL B", -100, 100, true, false};
    // Gate, fix and tie fall here too, so their own ranges come only from laneValueRange.
    default: return {"", 0, 1, false, false};
    }
}

std::pair<int32_t, int32_t> laneValueRange(int32_t kind) {
    switch (kind) {
    case kLaneGate:
    case kLaneFix: return {0, 1};
    // The tie lane has three states, 0 to 2, while gate and fix are on or off.
    case kLaneTie: return {0, 2};
    default: {
        const LaneKindInfo info = laneKindInfo(kind);
        return {info.minimum, info.maximum};
    }
    }
}

int32_t defaultStepValue(int32_t kind) {
    switch (kind) {
    case kLaneFix: return 1;
    case kLaneVelocity: return 100;
    case kLaneLength: return 75;
    default: return 0;
    }
}

int32_t laneLastStep(const SequencerTrackConfig& track, int32_t kind) {
    switch (kind) {
    case kLaneTie: return track.laneLengths[kLengthTie];
    case kLaneNotes: return track.laneLengths[kLengthNotes];
    case kLaneOctave: return track.laneLengths[kLengthOctave];
    case kLaneVelocity: return track.laneLengths[kLengthVelocity];
    case kLaneLength: return track.laneLengths[kLengthLength];
    case kLaneProbability: return track.laneLengths[kLengthProbability];
    case kLaneCcA: return track.laneLengths[kLengthCcA];
    case kLaneCcB: return track.laneLengths[kLengthCcB];
    default: return track.laneLengths[kLengthGate];
    }
}

const std::vector<std::string>& probabilityLabels() {
    // A probability step's value 0..6 indexes this list, the same range laneKindInfo gives the
    // probability lane.
    static const std::vector<std::string> labels = {"1/1", "1/2", "2/2", "1/4", "2/4", "3/4", "4/4"};
    return labels;
}

const char* controlTargetName(int32_t target) {
    switch (target) {
    case 1: return "START";
    case 2: return "END";
    case 3: return "LOOP";
    case 4: return "HPF";
    case 5: return "LPF";
    case 6: return "ATTACK";
    case 7: return "RELEASE";
    case 8: return "PAN";
    case 9: return "LEVEL";
    case 10: return "LOOP MODE";
    case 11: return "FINE";
    default: return "OFF";
    }
}

const char* playDirectionSymbol(int32_t direction) {
    switch (direction) {
    case 1: return "\u21FD";
    case 2: return "\u27F7";
    case 3: return "\u21C4";
    case 4: return "\u2681";
    case 5: return "\u2682";
    default: return "\u21FE";
    }
}

const char* playDirectionName(int32_t direction) {
    switch (direction) {
    case 1: return "Backward";
    case 2: return "Ping-pong";
    case 3: return "Ping-pong 2";
    case 4: return "Random";
    case 5: return "Smart random";
    default: return "Forward";
    }
}

bool isValidResolutionCode(int32_t code) {
    // Negative codes pass the range check, but their remainder in C++ is negative and matches no
    // case, so the valid codes are exactly the eighteen in kResolutionMenu.
    if (code < -99 || code > 299) return false;
    switch (code % 100) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 32: return true;
    default: return false;
    }
}

std::string resolutionLabelText(int32_t code) {
    // An invalid code is labelled as plain 16, giving "1/16"; for example, 116 gives "1/16D" and
    // 204 gives "1/4T".
    if (!isValidResolutionCode(code)) code = 16;
    std::string text = "1/" + std::to_string(code % 100);
    if (code / 100 == 1) text += "D";
    if (code / 100 == 2) text += "T";
    return text;
}

double resolutionStepBeats(int32_t code) {
    // This function does not validate the code: a remainder below 2, including 0 and negatives,
    // counts as a whole note of 4 beats. For example, 16 gives 0.25 beats, 116 gives 0.375, and
    // 216 gives about 0.167.
    int32_t n = code % 100;
    if (n < 2) n = 1;
    double length = 4.0 / n;
    if (code / 100 == 2) length *= 2.0 / 3.0;
    if (code / 100 == 1) length *= 1.5;
    return length;
}

const char* launchResolutionLabel(int32_t resolution) {
    switch (resolution) {
    case 1: return "1 bar";
    case 4: return "1/4";
    case 8: return "1/8";
    // Any resolution other than 1, 4 or 8 is labelled "1/16", including the menu's 16.
    default: return "1/16";
    }
}

} // namespace kep::vst3::winui
