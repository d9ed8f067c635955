#pragma once
// The sampler store's request for a modal message, question or one-line text prompt. The window's
// dialog layer draws it; confirming clears the request first and then runs onConfirm with the
// prompt's text, cancelling only clears it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/Uuid.h"

namespace kep {

struct DialogRequest {
    enum class Kind { alert, confirm, prompt };

    std::string id = platform::newUuidString();  // fresh for every request
    Kind kind = Kind::alert;
    std::string title;
    std::optional<std::string> message;
    std::string confirmLabel = "OK";
    std::string cancelLabel = "Cancel";
    std::string placeholder;
    std::string initialText;
    bool promptRequiresNonEmptyInput = false;
    bool prefersFullscreen = false;
    bool prefersGlobalAccent = false;
    std::optional<uint32_t> accentColorHexOverride;  // 0xRRGGBB
    std::function<void(const std::string&)> onConfirm;

    // An alert with "OK" and "Cancel" whose confirmation does nothing.
    static DialogRequest alert(std::string title, std::string message);
    // A question whose confirmation runs `action` (the prompt text is not used).
    static DialogRequest confirm(std::string title, std::optional<std::string> message, std::string confirmLabel,
                                 std::string cancelLabel, std::function<void()> action);
};

} // namespace kep
