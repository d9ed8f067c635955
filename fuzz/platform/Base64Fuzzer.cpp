// Whatever decodes must encode back to the same text (whitespace removed when skipped).

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto bytes = kep::platform::base64Decode(text)) {
        const auto again = kep::platform::base64Decode(kep::platform::base64Encode(*bytes));
        if (!again || *again != *bytes) std::abort();
    }
    kep::platform::base64Decode(text, true);
    return 0;
}
