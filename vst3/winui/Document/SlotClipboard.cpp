/*
 * Turns a slot, plus an optional sequencer track with its pattern number for each scene, into the
 * slot clipboard's compact JSON text, and reads that text back. Writing nests the track under
 * "steps_track" with its own version. Reading checks the outer version first and then reads the
 * slot. It reads the track only when its object, its version and its track JSON all pass, so a bad
 * track part still leaves an ok slot. The random sample id maker also lives here.
 */
#include "vst3/winui/Document/SlotClipboard.h"

#include <mutex>
#include <random>

#include "platform/Json.h"
#include "vst3/winui/Document/EditorPresetJson.h"
#include "vst3/winui/Document/JsonReading.h"
#include "vst3/winui/Document/SequencerDocumentJson.h"

namespace kep::vst3::winui {

namespace {
using json = nlohmann::json;
}

// Every digit takes the low 4 bits of a fresh 64-bit draw: 32 digits plus 4 dashes make 36
// characters, hence the reserve.
std::string makeRandomSampleId() {
    static std::mutex mutex;
    // The generator is a function-local static, so it is seeded from the random device only on the
    // first call.
    static std::mt19937_64 generator = [] {
        std::random_device device;
        return std::mt19937_64(device());
    }();
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string id;
    id.reserve(36);
    // The generator is shared by every caller, so each draw happens under the lock.
    std::lock_guard<std::mutex> lock(mutex);
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
        id += kHex[generator() & 0xF];
    }
    return id;
}

std::string writeSlotClipboardText(const EditorSlot& slot, const SequencerTrack* track,
                                   const std::vector<ScenePatternEntry>& scenePatterns) {
    json root = json::object();
    root["format_version"] = 1;
    root["slot"] = writeEditorSlotJson(slot);
    if (track != nullptr) {
        json steps = json::object();
        steps["version"] = 1;
        steps["track"] = writeTrackJson(*track);
        json patterns = json::array();
        for (const ScenePatternEntry& entry : scenePatterns) {
            // An unset scene is written as null, not skipped, so each element's position still
            // matches its scene.
            if (entry.set) patterns.push_back(entry.number);
            else patterns.push_back(nullptr);
        }
        steps["scene_patterns"] = std::move(patterns);
        root["steps_track"] = std::move(steps);
    }
    return writeJsonCompact(root);
}

SlotClipboardContent parseSlotClipboardText(std::string_view text) {
    SlotClipboardContent content;
    const auto root = platform::json::parse(text);
    if (!root || !root->is_object()) return content;
    // An absent "format_version" counts as readable, and so does 1 or below; only a larger integer
    // stops the read.
    if (const auto version = memberInt32(*root, "format_version"); version && *version > 1) {
        content.status = SlotClipboardContent::Status::newerVersion;
        return content;
    }
    content.status = SlotClipboardContent::Status::ok;
    const json* slotObject = platform::json::object(*root, "slot");
    // Without an object "slot", the root itself is read as the slot's fields.
    readEditorSlotJson(slotObject != nullptr ? *slotObject : *root, content.slot);

    const json* steps = platform::json::object(*root, "steps_track");
    if (steps == nullptr) return content;
    // A newer track part is dropped silently: the status stays ok and the slot is still pasted.
    if (const auto version = memberInt32(*steps, "version"); version && *version > 1) return content;
    const auto trackIt = steps->find("track");
    if (trackIt == steps->end()) return content;
    SlotClipboardTrack pasted;
    if (!parseTrackWithLaneDefaults(*trackIt, pasted.track)) return content;
    if (const json* patterns = platform::json::array(*steps, "scene_patterns")) {
        for (const json& element : *patterns) {
            // Anything that is not an integer, such as null, becomes an unset entry, so later
            // scenes keep their positions.
            if (const auto number = jsonInt32(element)) pasted.scenePatterns.push_back({*number, true});
            else pasted.scenePatterns.push_back({0, false});
        }
    }
    content.track = std::move(pasted);
    return content;
}

} // namespace kep::vst3::winui
