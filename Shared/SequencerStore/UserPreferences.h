#pragma once
// The sequencer editor's settings kept outside the document, stored as one JSON object under
// "kep.user_preferences" in the user defaults.

#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace kep {

struct UserPreferences {
    static constexpr int64_t kMinUIMaxWidth = 1000;
    static constexpr int64_t kMaxUIMaxWidth = 2000;

    bool isPerformanceDialogPinned = false;
    int64_t drumsSharedColorHex = defaultSharedColorHex();
    int64_t drumsSharedCCA = 74;
    int64_t drumsSharedCCB = 75;
    int64_t drumsUIMaxWidth = kMaxUIMaxWidth;

    // The first colour of the default skin's track palette, 0 when that palette is empty.
    static int64_t defaultSharedColorHex();
    // Clamped to 1000..2000, then snapped to the nearest 1000 + 50k (halves away from zero).
    static int64_t normalizedUIMaxWidth(int64_t width);

    // Every key is optional (a missing one takes its default, the width its rule); a key present
    // with a value of the wrong kind, or a value that is not an object, makes the record unreadable.
    static std::optional<UserPreferences> fromJson(const nlohmann::json& value);
    // All five keys.
    nlohmann::json toJson() const;

    bool operator==(const UserPreferences&) const = default;
};

} // namespace kep
