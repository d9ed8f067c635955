/*
 * Implements the member readers on top of the platform's integer conversions. member() finds the
 * value, saturated() narrows 64-bit results to 32 bits, and each read helper writes its field only
 * when a value came back. A missing or mistyped member therefore leaves the caller's value in
 * place. The clamping readers clamp after saturation, so a field they write ends inside low..high.
 */
#include "vst3/winui/Document/JsonReading.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/Json.h"

namespace kep::vst3::winui {

namespace {

// The member's value; null when `object` is no object or has no such member.
const nlohmann::json* member(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it != object.end() ? &*it : nullptr;
}

} // namespace

namespace {

// Clamps instead of casting: 5000000000 becomes 2147483647 and -5000000000 becomes -2147483648,
// where a plain cast would wrap.
std::optional<int32_t> saturated(std::optional<int64_t> value) {
    if (!value) return std::nullopt;
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(*value, low, high));
}

} // namespace

std::optional<int32_t> jsonInt32(const nlohmann::json& value) { return saturated(platform::json::asInteger(value)); }

std::optional<int32_t> memberInt32(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* value = member(object, key);
    return value != nullptr ? jsonInt32(*value) : std::nullopt;
}

void readInt32(const nlohmann::json& object, std::string_view key, int32_t& field) {
    if (auto value = memberInt32(object, key)) field = *value;
}

void readClampedInt32(const nlohmann::json& object, std::string_view key, int32_t& field, int32_t low, int32_t high) {
    // Saturation comes first, then the clamp: 5000000000 with low 0 and high 127 stores 127.
    if (auto value = memberInt32(object, key)) field = std::clamp(*value, low, high);
}

std::optional<int32_t> jsonWholeInt32(const nlohmann::json& value) {
    // A whole floating-point number as the sampler side's reader takes it.
    return saturated(platform::json::asWholeInteger(value));
}

std::optional<int32_t> memberWholeInt32(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* value = member(object, key);
    return value != nullptr ? jsonWholeInt32(*value) : std::nullopt;
}

void readWholeInt32(const nlohmann::json& object, std::string_view key, int32_t& field) {
    if (auto value = memberWholeInt32(object, key)) field = *value;
}

void readClampedWholeInt32(const nlohmann::json& object, std::string_view key, int32_t& field, int32_t low,
                           int32_t high) {
    // Whole floats pass here too: 33.0 under bounds 0..20 stores 20, while 33.5 leaves the field
    // unchanged.
    if (auto value = memberWholeInt32(object, key)) field = std::clamp(*value, low, high);
}

// Only a JSON boolean counts; 1 or "true" leave the field as it was.
void readBool(const nlohmann::json& object, std::string_view key, bool& field) {
    if (!object.is_object()) return;
    const auto it = object.find(key);
    if (it != object.end() && it->is_boolean()) field = it->get<bool>();
}

// Only a JSON string counts; a number under the key is not turned into text.
void readString(const nlohmann::json& object, std::string_view key, std::string& field) {
    if (!object.is_object()) return;
    const auto it = object.find(key);
    if (it != object.end() && it->is_string()) field = it->get<std::string>();
}

} // namespace kep::vst3::winui
