#pragma once
// The sequencer store's request for an alert, a confirmation or a one-line text prompt. The
// sequencer's dialog layer shows it; confirming clears the store's `dialog` first and then runs
// onConfirm with the field's text (initialText for alerts and confirmations); cancelling only clears it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kep {

struct StepsDialogRequest {
    enum class Kind { alert, confirm, prompt };

    std::string id;  // fresh for every request
    Kind kind = Kind::alert;
    std::string title;
    std::optional<std::string> message;
    std::string confirmLabel;
    std::string cancelLabel;
    std::string placeholder;
    std::string initialText;
    bool promptRequiresNonEmptyInput = false;
    bool prefersFullscreen = false;
    bool prefersGlobalAccent = false;
    std::optional<int64_t> accentColorHexOverride;  // 0xRRGGBB
    std::function<void(const std::string&)> onConfirm;

    // A request of the given kind with a new id; every other field empty, false or absent.
    static StepsDialogRequest make(Kind kind, std::string title, std::optional<std::string> message,
                                   std::string confirmLabel, std::string cancelLabel);
    // An alert whose confirmation does nothing.
    static StepsDialogRequest alert(std::string title, std::string message, bool prefersGlobalAccent = false);

    // Whether the layer may confirm with this text: a prompt that requires text refuses one that is
    // empty once white space and line breaks are stripped from both ends.
    bool acceptsConfirmation(const std::string& text) const;
};

} // namespace kep
