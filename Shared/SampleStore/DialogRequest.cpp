/*
 * Builds the two canned requests; each sets onConfirm to a callable that takes and ignores the
 * prompt text, so for these kinds onConfirm is never empty.
 */
#include "Shared/SampleStore/DialogRequest.h"

#include <utility>

namespace kep {

DialogRequest DialogRequest::alert(std::string title, std::string message) {
    DialogRequest request;
    request.kind = Kind::alert;
    request.title = std::move(title);
    request.message = std::move(message);
    request.onConfirm = [](const std::string&) {};
    return request;
}

DialogRequest DialogRequest::confirm(std::string title, std::optional<std::string> message, std::string confirmLabel,
                                     std::string cancelLabel, std::function<void()> action) {
    DialogRequest request;
    request.kind = Kind::confirm;
    request.title = std::move(title);
    request.message = std::move(message);
    request.confirmLabel = std::move(confirmLabel);
    request.cancelLabel = std::move(cancelLabel);
    // The action is moved into the closure, and a null action makes confirming do nothing beyond
    // clearing the request.
    request.onConfirm = [action = std::move(action)](const std::string&) {
        if (action) action();
    };
    return request;
}

} // namespace kep
