/*
 * Reads and writes the editor's preferences as a JSON object in a file. loadPreferences turns the
 * file's text into an EditorPreferences through parsePreferences, which starts from the struct's
 * defaults and overwrites only the members whose keys are present with a usable type.
 * savePreferences builds the text with writePreferencesText and hands it whole to
 * writeFileAtomically. The overloads without a path resolve the file through preferencesFilePath
 * and otherwise behave the same.
 */
#include "vst3/winui/Document/EditorPreferences.h"

#include "platform/Json.h"
#include "vst3/winui/Document/EditorStorage.h"
#include "vst3/winui/Document/JsonReading.h"

namespace kep::vst3::winui {

// A text that parses as an object with none of these keys still gives a full set of defaults. Each
// member is read on its own, so one bad member does not reset the others.
EditorPreferences parsePreferences(std::string_view text) {
    EditorPreferences preferences;
    const auto root = platform::json::parse(text);
    if (!root || !root->is_object()) return preferences;
    readBool(*root, "is_performance_dialog_pinned", preferences.is_performance_dialog_pinned);
    readBool(*root, "tips_dismissed", preferences.tips_dismissed);
    readInt32(*root, "drums_shared_color_hex", preferences.drums_shared_color_hex);
    readInt32(*root, "drums_shared_cc_a", preferences.drums_shared_cc_a);
    readInt32(*root, "drums_shared_cc_b", preferences.drums_shared_cc_b);
    readInt32(*root, "drums_ui_max_width", preferences.drums_ui_max_width);
    // Only string elements are kept, in their order. For example, ["a", 3, "b"] gives {"a", "b"}.
    // A missing or non-array member leaves the list empty.
    if (const nlohmann::json* folders = platform::json::array(*root, "sample_folders")) {
        for (const nlohmann::json& element : *folders) {
            if (element.is_string()) preferences.sample_folders.push_back(element.get<std::string>());
        }
    }
    return preferences;
}

std::string writePreferencesText(const EditorPreferences& p) {
    // An nlohmann object keeps its keys in sorted order, so the file's key order does not follow
    // the order of these assignments.
    nlohmann::json root = nlohmann::json::object();
    root["is_performance_dialog_pinned"] = p.is_performance_dialog_pinned;
    root["drums_shared_color_hex"] = p.drums_shared_color_hex;
    root["drums_shared_cc_a"] = p.drums_shared_cc_a;
    root["drums_shared_cc_b"] = p.drums_shared_cc_b;
    root["drums_ui_max_width"] = p.drums_ui_max_width;
    root["tips_dismissed"] = p.tips_dismissed;
    nlohmann::json folders = nlohmann::json::array();
    for (const std::string& folder : p.sample_folders) folders.push_back(folder);
    root["sample_folders"] = std::move(folders);
    return platform::json::write(root, platform::json::WriteStyle::indented(2));
}

EditorPreferences loadPreferences(const std::filesystem::path& file) {
    // A file that cannot be read gives the defaults, the same result as a file whose text is not
    // an object.
    const auto text = ReadFileToString(file);
    return text ? parsePreferences(*text) : EditorPreferences{};
}

bool savePreferences(const EditorPreferences& preferences, const std::filesystem::path& file) {
    // An empty path is refused before anything is written, so the no-argument overload returns
    // false when preferencesFilePath gives no path.
    if (file.empty()) return false;
    return writeFileAtomically(file, writePreferencesText(preferences));
}

EditorPreferences loadPreferences() { return loadPreferences(preferencesFilePath()); }

bool savePreferences(const EditorPreferences& preferences) {
    return savePreferences(preferences, preferencesFilePath());
}

} // namespace kep::vst3::winui
