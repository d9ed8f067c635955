#pragma once
// The slot clipboard file, "SlotClipboard"/"slot.json" in the storage folder, shared by every
// instance of both editors: {"format_version": 1, "slot": {...}, "steps_track": {...}} written
// compact with sorted keys. "steps_track" carries {"version": 1, "track": {...},
// "scene_patterns": [n or null per scene]}.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/SequencerDocument.h"
#include "vst3/winui/Document/EditorSlot.h"

namespace kep::vst3::winui {

// A new sample id: 32 upper-case hexadecimal digits in groups of 8-4-4-4-12, from one 64-bit
// Mersenne Twister per process seeded once from the system's random device.
std::string makeRandomSampleId();

// A track's stored pattern number (pattern index + 1) in one scene, when set.
struct ScenePatternEntry {
    int32_t number = 0;
    bool set = false;

    bool operator==(const ScenePatternEntry&) const = default;
};

struct SlotClipboardTrack {
    SequencerTrack track;
    std::vector<ScenePatternEntry> scenePatterns;
};

// The file's text. The track part is written only when given.
std::string writeSlotClipboardText(const EditorSlot& slot, const SequencerTrack* track,
                                   const std::vector<ScenePatternEntry>& scenePatterns);

struct SlotClipboardContent {
    enum class Status { ok, empty, newerVersion };
    Status status = Status::empty;
    // The slot read over the defaults of a slot (channel 1, key 60).
    EditorSlot slot;
    // Present when "steps_track" is an object of version 1 or lower whose track reads.
    std::optional<SlotClipboardTrack> track;
};

// Reads the file's text: not a JSON object is empty; "format_version" an integer above 1 is a
// newer version; a file without an object "slot" is read as a bare slot object.
SlotClipboardContent parseSlotClipboardText(std::string_view text);

} // namespace kep::vst3::winui
