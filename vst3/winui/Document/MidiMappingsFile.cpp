/*
 * Converts the 27 learned controller numbers to and from an object keyed by kMidiMappingIds, and
 * loads or saves that object through the storage helpers. Index i of the array pairs with
 * kMidiMappingIds[i] in both directions, so the array order is the file's meaning.
 */
#include "vst3/winui/Document/MidiMappingsFile.h"

#include "platform/Json.h"
#include "vst3/winui/Document/EditorStorage.h"
#include "vst3/winui/Document/JsonReading.h"

namespace kep::vst3::winui {

MidiMappings parseMidiMappings(std::string_view text) {
    MidiMappings mappings{};
    const auto root = platform::json::parse(text);
    // Unparsable text or a root that is not an object gives all zeros.
    if (!root || !root->is_object()) return mappings;
    for (int i = 0; i < kMidiMappingCount; ++i) {
        const auto value = memberInt32(*root, kMidiMappingIds[i]);
        // A value outside 1..127, such as 0 or 200, stays 0, which means not mapped.
        if (value && *value >= 1 && *value <= 127) mappings[i] = *value;
    }
    return mappings;
}

std::string writeMidiMappingsText(const MidiMappings& mappings) {
    nlohmann::json root = nlohmann::json::object();
    for (int i = 0; i < kMidiMappingCount; ++i) root[std::string(kMidiMappingIds[i])] = mappings[i];
    return platform::json::write(root, platform::json::WriteStyle::indented(2));
}

MidiMappings loadMidiMappings(const std::filesystem::path& file) {
    const auto text = ReadFileToString(file);
    // A missing, unreadable or oversized file reads as all zeros, the same as an empty mapping.
    return text ? parseMidiMappings(*text) : MidiMappings{};
}

bool saveMidiMappings(const MidiMappings& mappings, const std::filesystem::path& file) {
    // Without a storage folder the path is empty, so this fails before any text is built.
    if (file.empty()) return false;
    return writeFileAtomically(file, writeMidiMappingsText(mappings));
}

MidiMappings loadMidiMappings() { return loadMidiMappings(midiMappingsFilePath()); }

bool saveMidiMappings(const MidiMappings& mappings) { return saveMidiMappings(mappings, midiMappingsFilePath()); }

} // namespace kep::vst3::winui
