#pragma once
// The drawn editor's preferences, "preferences.json" in the storage folder (indented by 2, keys
// sorted). Readers keep the default of every member that is missing or of the wrong type.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kep::vst3::winui {

struct EditorPreferences {
    bool is_performance_dialog_pinned = false;
    int32_t drums_shared_color_hex = 0x5394A7;
    int32_t drums_shared_cc_a = 74;
    int32_t drums_shared_cc_b = 75;
    int32_t drums_ui_max_width = 2000;
    bool tips_dismissed = false;
    std::vector<std::string> sample_folders;

    bool operator==(const EditorPreferences&) const = default;
};

// The defaults when the text is not a JSON object.
EditorPreferences parsePreferences(std::string_view text);
// All seven members, indented by 2, keys sorted.
std::string writePreferencesText(const EditorPreferences& preferences);

// From preferencesFilePath(); the defaults when there is no file or no storage folder.
EditorPreferences loadPreferences();
// Written atomically to preferencesFilePath(); false without a storage folder or on a failed write.
bool savePreferences(const EditorPreferences& preferences);

EditorPreferences loadPreferences(const std::filesystem::path& file);
bool savePreferences(const EditorPreferences& preferences, const std::filesystem::path& file);

} // namespace kep::vst3::winui
