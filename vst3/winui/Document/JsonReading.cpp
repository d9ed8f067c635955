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

std::optional<int32_t> jsonInt32(const nlohmann::json& value) {
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    if (value.is_number_unsigned()) {
        const uint64_t u = value.get<uint64_t>();
        return static_cast<int32_t>(std::min<uint64_t>(u, static_cast<uint64_t>(high)));
    }
    if (value.is_number_integer()) return static_cast<int32_t>(std::clamp(value.get<int64_t>(), low, high));
    return std::nullopt;
}

std::optional<int32_t> memberInt32(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* value = member(object, key);
    return value != nullptr ? jsonInt32(*value) : std::nullopt;
}

void readInt32(const nlohmann::json& object, std::string_view key, int32_t& field) {
    if (auto value = memberInt32(object, key)) field = *value;
}

void readClampedInt32(const nlohmann::json& object, std::string_view key, int32_t& field, int32_t low, int32_t high) {
    if (auto value = memberInt32(object, key)) field = std::clamp(*value, low, high);
}

std::optional<int32_t> jsonWholeInt32(const nlohmann::json& value) {
    if (!value.is_number_float()) return jsonInt32(value);
    // A whole floating-point number as the sampler side's reader takes it.
    const std::optional<int64_t> whole = platform::json::asWholeInteger(value);
    if (!whole) return std::nullopt;
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(*whole, low, high));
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
    if (auto value = memberWholeInt32(object, key)) field = std::clamp(*value, low, high);
}

void readBool(const nlohmann::json& object, std::string_view key, bool& field) {
    if (!object.is_object()) return;
    const auto it = object.find(key);
    if (it != object.end() && it->is_boolean()) field = it->get<bool>();
}

void readString(const nlohmann::json& object, std::string_view key, std::string& field) {
    if (!object.is_object()) return;
    const auto it = object.find(key);
    if (it != object.end() && it->is_string()) field = it->get<std::string>();
}

} // namespace kep::vst3::winui
