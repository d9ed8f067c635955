/*
 * Builds dialog requests, each with a fresh id, and decides whether typed text may confirm a
 * prompt. make fills the common fields, and alert builds on it with OK/Cancel labels and the
 * accent preference.
 */
#include "Shared/SequencerStore/StepsDialogRequest.h"

#include "platform/Text.h"
#include "platform/Uuid.h"

namespace kep {

StepsDialogRequest StepsDialogRequest::make(Kind kind, std::string title, std::optional<std::string> message,
                                            std::string confirmLabel, std::string cancelLabel)
{
    StepsDialogRequest request;
    request.id = platform::newUuidString();
    request.kind = kind;
    request.title = std::move(title);
    request.message = std::move(message);
    request.confirmLabel = std::move(confirmLabel);
    request.cancelLabel = std::move(cancelLabel);
    // The default is a do-nothing handler, so onConfirm is always callable even when no caller
    // replaces it.
    request.onConfirm = [](const std::string&) {};
    return request;
}

StepsDialogRequest StepsDialogRequest::alert(std::string title, std::string message, bool prefersGlobalAccent)
{
    StepsDialogRequest request = make(Kind::alert, std::move(title), std::move(message), "OK", "Cancel");
    request.prefersGlobalAccent = prefersGlobalAccent;
    return request;
}

bool StepsDialogRequest::acceptsConfirmation(const std::string& text) const
{
    // Alerts, confirmations and prompts without the flag accept any text, the empty string
    // included.
    if (kind != Kind::prompt || !promptRequiresNonEmptyInput)
        return true;
    return !platform::trimmed(text).empty();
}

} // namespace kep
