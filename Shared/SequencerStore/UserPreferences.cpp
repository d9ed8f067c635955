/*
 * Converts the editor's preferences to and from one JSON object. fromJson starts from the defaults
 * and overwrites each member it finds, fails the whole record on a value of the wrong kind, and
 * then normalizes the width. toJson writes all fields as stored, without normalizing.
 */
#include "Shared/SequencerStore/UserPreferences.h"

#include "Shared/Sequencer/Skin.h"
#include "platform/Json.h"

#include <algorithm>

namespace kep {

namespace {

// These keys are shared by fromJson and toJson, so a written record reads back under the same
// names.
constexpr const char* kPinnedKey = "is_performance_dialog_pinned";
constexpr const char* kColorKey = "drums_shared_color_hex";
constexpr const char* kCCAKey = "drums_shared_cc_a";
constexpr const char* kCCBKey = "drums_shared_cc_b";
constexpr const char* kWidthKey = "drums_ui_max_width";

// A member that is absent (or null) takes the default; one of another kind fails the record.
bool readPreferenceInteger(const nlohmann::json& object, const char* key, int64_t& out)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return true;
    const auto value = platform::json::asInteger(*it);
    if (!value)
        return false;
    out = *value;
    return true;
}

} // namespace

int64_t UserPreferences::defaultSharedColorHex()
{
    const auto& accents = Skin::defaultSkin().trackAccents;
    // The member initializer calls this, so every new record takes its default colour from the
    // default skin's palette at construction time.
    return accents.empty() ? 0 : accents.front();
}

int64_t UserPreferences::normalizedUIMaxWidth(int64_t width)
{
    const int64_t w = std::clamp(width, kMinUIMaxWidth, kMaxUIMaxWidth);
    const int64_t offset = w - kMinUIMaxWidth; // 0..1000, never negative
    // Adding 25 before the integer division rounds to the nearest 50, with halves going up. 1024
    // gives 1000, 1025 gives 1050, and 5000 clamps to 2000 and stays 2000.
    const int64_t k = (offset + 25) / 50;
    return kMinUIMaxWidth + 50 * k;
}

std::optional<UserPreferences> UserPreferences::fromJson(const nlohmann::json& value)
{
    if (!value.is_object())
        return std::nullopt;
    UserPreferences record;
    // Null counts as absent, as it does for the integer keys. Only a real JSON boolean is
    // accepted, so 0 or "true" makes the record unreadable.
    if (const auto it = value.find(kPinnedKey); it != value.end() && !it->is_null()) {
        if (!it->is_boolean())
            return std::nullopt;
        record.isPerformanceDialogPinned = it->get<bool>();
    }
    if (!readPreferenceInteger(value, kColorKey, record.drumsSharedColorHex) ||
        !readPreferenceInteger(value, kCCAKey, record.drumsSharedCCA) || !readPreferenceInteger(value, kCCBKey, record.drumsSharedCCB) ||
        !readPreferenceInteger(value, kWidthKey, record.drumsUIMaxWidth))
        return std::nullopt;
    // The width is normalized even when the key was absent. The default of 2000 is already on the
    // grid and comes through unchanged.
    record.drumsUIMaxWidth = normalizedUIMaxWidth(record.drumsUIMaxWidth);
    return record;
}

nlohmann::json UserPreferences::toJson() const
{
    nlohmann::json object = nlohmann::json::object();
    // The width is written as stored, so a value set outside the 50-step grid is only normalized
    // when it is read back.
    object[kPinnedKey] = isPerformanceDialogPinned;
    object[kColorKey] = drumsSharedColorHex;
    object[kCCAKey] = drumsSharedCCA;
    object[kCCBKey] = drumsSharedCCB;
    object[kWidthKey] = drumsUIMaxWidth;
    return object;
}

} // namespace kep
