/*
 * Formats numbers with std::to_chars, which ignores the locale. trimmed builds on fixed's output.
 */
#include "ui/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kep::ui::NumberFormat {

std::string integer(int64_t value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

std::string fixed(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 17);
    if (!std::isfinite(value)) value = 0;
    // Fixed notation of the largest double needs about 309 integer digits plus sign, point and 17
    // decimals, which fits here.
    char buffer[400];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return "0";
    std::string s(buffer, end);
    // A value that rounds to zero carries no sign.
    if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

std::string trimmed(double value, int maxDecimals) {
    std::string s = fixed(value, maxDecimals);
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

} // namespace kep::ui::NumberFormat
