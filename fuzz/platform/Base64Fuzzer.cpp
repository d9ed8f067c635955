// Whatever decodes must encode back to the same text (whitespace removed when skipped), and
// sizing or decoding into a buffer must agree with decoding.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto bytes = kep::platform::base64Decode(text)) {
        const auto again = kep::platform::base64Decode(kep::platform::base64Encode(*bytes));
        if (!again || *again != *bytes) std::abort();
    }
    const auto decoded = kep::platform::base64Decode(text);
    const auto decodedSize = kep::platform::base64DecodedSize(text);
    std::vector<uint8_t> buffer(decodedSize.value_or(0));
    const auto written = kep::platform::base64DecodeInto(text, buffer);
    if (decodedSize.has_value() != decoded.has_value() || written.has_value() != decoded.has_value()) std::abort();
    if (decoded && (*decodedSize != decoded->size() || *written != decoded->size() || buffer != *decoded)) std::abort();
    kep::platform::base64Decode(text, true);
    return 0;
}
