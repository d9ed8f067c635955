#pragma once
// Member readers of the drawn editor's JSON: a member is taken only when present with the right
// type; integer members take JSON integers only (a fraction or an exponent is not an integer) and
// are saturated into 32 bits, so hostile values never overflow.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace kep::vst3::winui {

// A JSON integer, signed or unsigned, saturated to 32 bits.
std::optional<int32_t> jsonInt32(const nlohmann::json& value);
std::optional<int32_t> memberInt32(const nlohmann::json& object, std::string_view key);

void readInt32(const nlohmann::json& object, std::string_view key, int32_t& field);
void readClampedInt32(const nlohmann::json& object, std::string_view key, int32_t& field, int32_t low, int32_t high);
void readBool(const nlohmann::json& object, std::string_view key, bool& field);
void readString(const nlohmann::json& object, std::string_view key, std::string& field);

} // namespace kep::vst3::winui
