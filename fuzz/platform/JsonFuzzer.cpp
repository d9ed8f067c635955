// Arbitrary bytes through the JSON reader and every writer style; whatever parses must write and
// read back to the same value, and the readers must never throw.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/Json.h"
#include "platform/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The text rules see the same bytes: they must take any input.
    kep::platform::truncateUtf8Bytes(text, size / 2);
    kep::platform::trimmed(text);

    const auto value = kep::platform::json::parse(text);
    // Leaving the long strings of one member in the text refuses and reads exactly the same.
    const auto left = kep::platform::json::parseLeavingLongStringsInText(text, "sample_data");
    if (left.has_value() != value.has_value()) std::abort();
    if (!value) return 0;
    if (value->is_object() && value->contains("sample_data")) {
        const auto kept = kep::platform::json::stringText((*left)["sample_data"]);
        const auto read = kep::platform::json::stringText((*value)["sample_data"]);
        if (kept != read) std::abort();
    }
    for (const auto& style : {kep::platform::json::WriteStyle::foundationPretty(),
                              kep::platform::json::WriteStyle::compactSorted(),
                              kep::platform::json::WriteStyle::indented(3)}) {
        const auto written = kep::platform::json::write(*value, style);
        const auto again = kep::platform::json::parse(written);
        if (!again || *again != *value) std::abort();
    }
    if (value->is_object()) {
        for (const auto& [key, member] : value->items()) {
            kep::platform::json::integer(*value, key);
            kep::platform::json::floating(*value, key);
            kep::platform::json::string(*value, key);
        }
    }
    return 0;
}
