// Feeds arbitrary bytes to the drawn editor's preferences, MIDI mappings and Base64 readers.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vst3/winui/Document/EditorBase64.h"
#include "vst3/winui/Document/EditorPreferences.h"
#include "vst3/winui/Document/MidiMappingsFile.h"

using namespace kep::vst3::winui;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The preferences reader takes any text; writing what it read and reading again must give
    // equal preferences.
    const EditorPreferences preferences = parsePreferences(text);
    if (parsePreferences(writePreferencesText(preferences)) != preferences) std::abort();
    // Every mapped controller must be a MIDI controller number from 0 to 127.
    for (const int32_t controller : parseMidiMappings(text))
        if (controller < 0 || controller > 127) std::abort();
    if (const auto bytes = decodeBase64(text)) {
        // Compared as optionals, so a re-decode that fails aborts as surely as a different byte.
        if (decodeBase64(encodeBase64(*bytes)) != bytes) std::abort();
    }
    return 0;
}
