#pragma once
// A sequencer document for the host tests: the demo's kick and snare with two patterns each, and
// four scenes, the fourth playing the second patterns.

#include <string>

namespace kep::test {

// A demo track with two patterns of sixteen gates each.
inline std::string twoPatternTrack(const std::string& name, int channel, const std::string& first, const std::string& second) {
    auto pattern = [](const std::string& gates) {
        return R"({"resolution": 16, "lanes": ["gate", {"lastStep": 16, "steps": )" + gates +
               R"(}, "length", {"lastStep": 1, "steps": [50]}, "velocity", {"lastStep": 1, "steps": [100]},
                  "notes", {"lastStep": 1, "steps": [0]}]})";
    };
    return R"({"name": ")" + name + R"(", "octave": 0, "transpose": 0, "outputChord": [], "midiOutputChannel": )" +
           std::to_string(channel) + R"(, "ccA": 74, "ccB": 75, "fillEmpty": "circular", "patterns": [)" +
           pattern(first) + ", " + pattern(second) + "]}";
}

// The demo's kick and snare, each with a second pattern, and four scenes: the first three play the
// first patterns, the fourth the second ones (the kick off the beat, the snare on the last sixteenth
// of each beat). The project stands on the fourth scene.
inline std::string fourScenes() {
    return R"({"version": "v14", "notesPoolInput": "internal_chord", "notesPool": [], "swingPercent": 50,
  "current_scene_index": 3,
  "chordPresets": [{"name": "A", "patterns": [1, 1]}, {"name": "B", "patterns": [1, 1]},
                   {"name": "C", "patterns": [1, 1]}, {"name": "D", "patterns": [2, 2]}],
  "tracks": [)" +
           twoPatternTrack("Kick", 1, "[1,0,0,0,1,0,0,0,1,0,0,0,1,0,0,0]", "[0,0,1,0,0,0,1,0,0,0,1,0,0,0,1,0]") + ",\n" +
           twoPatternTrack("Snare", 2, "[0,0,0,0,1,0,0,0,0,0,0,0,1,0,0,0]", "[0,0,0,1,0,0,0,1,0,0,0,1,0,0,0,1]") + "]}";
}

} // namespace kep::test
