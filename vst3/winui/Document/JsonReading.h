#pragma once
// Member readers of the drawn editor's JSON: a member is taken only when present with the right
// type; integer members are saturated into 32 bits, so hostile values never overflow. Most take
// JSON integers only (a fraction or an exponent is not an integer); the sampler preset's take a
// floating-point number with a whole value (33.0) as well, as the engine and the sampler window do.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace kep::vst3::winui {

// A JSON integer within 64 bits, saturated to 32 bits; one beyond 64 bits is none, as the sampler
// side's reader and the engine take it.
std::optional<int32_t> jsonInt32(const nlohmann::json& value);
std::optional<int32_t> memberInt32(const nlohmann::json& object, std::string_view key);

void readInt32(const nlohmann::json& object, std::string_view key, int32_t& field);
void readClampedInt32(const nlohmann::json& object, std::string_view key, int32_t& field, int32_t low, int32_t high);

// A JSON integer, or a floating-point number naming one within 64 bits (33.0, 1e3, -0.0); 33.5
// is none. Saturated to 32 bits.
std::optional<int32_t> jsonWholeInt32(const nlohmann::json& value);
std::optional<int32_t> memberWholeInt32(const nlohmann::json& object, std::string_view key);
void readWholeInt32(const nlohmann::json& object, std::string_view key, int32_t& field);
void readClampedWholeInt32(const nlohmann::json& object, std::string_view key, int32_t& field, int32_t low,
                           int32_t high);
void readBool(const nlohmann::json& object, std::string_view key, bool& field);
void readString(const nlohmann::json& object, std::string_view key, std::string& field);

} // namespace kep::vst3::winui
