#pragma once
// How readers of a state are compared where one keeps the samples' texts and another only judges
// them: a document with each "sample_data" string (kept, left in its text or skipped) replaced by
// whether it is Base64.

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Json.h"

namespace kep::test {

inline nlohmann::json judgedSampleTexts(nlohmann::json value) {
    std::vector<nlohmann::json*> pending{&value};
    while (!pending.empty()) {
        nlohmann::json* next = pending.back();
        pending.pop_back();
        for (auto it = next->begin(); it != next->end(); ++it) {
            const std::optional<bool> base64 = platform::json::stringIsBase64(*it);
            if (next->is_object() && it.key() == "sample_data" && base64) *it = *base64;
            else if (it->is_structured()) pending.push_back(&*it);
        }
    }
    return value;
}

} // namespace kep::test
