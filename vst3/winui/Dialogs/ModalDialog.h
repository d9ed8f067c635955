#pragma once
// The one box through which the drawn editor shows alerts, asks for confirmations and asks for a
// line of text. It covers the whole content area, dims it, and draws a centred box with a title,
// the wrapped message, a frame for the text field (the editor lays its own field over it) and one
// or two buttons. A click outside the box dismisses it.

#include <functional>
#include <string>
#include <vector>

#include "vst3/winui/Dialogs/ButtonDialog.h"

namespace kep::vst3::winui {

// The message broken into lines of at most 46 bytes at single spaces; newlines start paragraphs,
// a longer word stands alone, trailing empty lines are dropped.
std::vector<std::string> wrapDialogText(const std::string& message);

class ModalDialog : public ButtonDialog {
public:
    enum Kind : int32_t { Alert = 0, Confirm = 1, Prompt = 2 };

    struct Layout {
        CRect box, title, close, message, textField, cancel, ok;
    };

    explicit ModalDialog(const CRect& size);

    void Configure(int32_t newKind, const std::string& newTitle, const std::string& newMessage,
                   const std::string& newOkLabel, const std::string& newCancelLabel);
    Layout ComputeLayout() const;
    void Dismiss();
    void Accept();

    void paint(DrawContext& context) override;
    MouseResult onMouseDown(const MouseEvent& event) override;
    MouseResult onMouseUp(const MouseEvent& event) override;

    std::function<void(std::string)> onAccept;
    std::function<void()> onDismiss;
    int32_t kind = Confirm;
    std::string title;
    std::string message;
    std::vector<std::string> lines;
    std::string okLabel = "OK";
    std::string cancelLabel = "Cancel";
    std::string text;
    bool okEnabled = true;

private:
    // Parts: 1 close, 2 cancel, 3 OK.
    void hide();
    CRect buttonRect(const Layout& layout, int32_t role) const;
    CRect rectOfPart(int32_t part) const override { return buttonRect(ComputeLayout(), part); }
    void drawButton(DrawContext& context, const CRect& rect, const std::string& label, int32_t role, bool primary) const;
};

} // namespace kep::vst3::winui
