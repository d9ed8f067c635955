// Arbitrary bytes through the JSON reader and every writer style; whatever parses must write and
// read back to the same value, and the readers must never throw. The same bytes in pieces through
// the skipper of "sample_data" strings must refuse what the reader refuses and read what it reads,
// each skipped string judged as Base64 exactly as the string read.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Json.h"
#include "platform/JsonStringSkipper.h"
#include "platform/Text.h"
#include "tests/support/JudgedSampleTexts.h"

namespace {

// Pieces of 1 to 16 bytes, their sizes drawn from the text itself so that a run replays.
std::optional<nlohmann::json> skipped(std::string_view text) {
    kep::platform::JsonStringSkipper skipper("sample_data");
    uint32_t draw = 2166136261u;
    for (size_t at = 0; at < text.size();) {
        draw = (draw ^ static_cast<uint8_t>(text[at])) * 16777619u;
        const size_t piece = std::min<size_t>(1 + draw % 16, text.size() - at);
        skipper.feed(text.substr(at, piece));
        at += piece;
    }
    return skipper.finish();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The text rules see the same bytes: they must take any input.
    kep::platform::truncateUtf8Bytes(text, size / 2);
    kep::platform::trimmed(text);

    const auto value = kep::platform::json::parse(text);
    // Leaving the long strings of one member in the text refuses and reads exactly the same.
    const auto left = kep::platform::json::parseLeavingLongStringsInText(text, "sample_data");
    if (left.has_value() != value.has_value()) std::abort();
    const auto skippedValue = skipped(text);
    if (skippedValue.has_value() != value.has_value()) std::abort();
    if (!value) return 0;
    if (kep::test::judgedSampleTexts(*skippedValue) != kep::test::judgedSampleTexts(*value)) std::abort();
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
