#pragma once
// The drawn editor's modal dialog as the document and file code asks for it: an alert with one
// button, a confirmation with "Cancel", and a one-line text prompt with "Cancel". Each call
// returns at once; the action runs later, only when the user confirms. The shell implements it.

#include <functional>
#include <string>

namespace kep::vst3::winui {

class EditorDialogs {
public:
    virtual ~EditorDialogs() = default;
    virtual void ShowAlert(const std::string& title, const std::string& message) = 0;
    virtual void AskConfirm(const std::string& title, const std::string& message, const std::string& confirmLabel,
                            std::function<void()> onConfirm) = 0;
    // With requireText, confirming needs a text that is not empty.
    virtual void AskPrompt(const std::string& title, const std::string& message, const std::string& confirmLabel,
                           const std::string& initialText, bool requireText,
                           std::function<void(const std::string& text)> onConfirm) = 0;
};

} // namespace kep::vst3::winui
