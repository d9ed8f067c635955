/*
 * Shows one of three kinds of dialog: Alert with OK only, Confirm with Cancel and OK, and Prompt,
 * which adds a text-field frame. Configure stores the texts, wraps the message once into lines and
 * shows the widget; ComputeLayout rebuilds every rectangle from the view size, the line count and
 * the labels on each paint and click. A button press is recorded on mouse down and acted on at
 * mouse up only if released over the same button; Accept and Dismiss hide the dialog before
 * running their callback.
 */
#include "vst3/winui/Dialogs/ModalDialog.h"

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

namespace {
constexpr size_t kLineBytes = 46;
constexpr double kBoxWidth = 360;
constexpr double kLineHeight = 18;
const char* const kCloseLabel = "X  close";
}

// Works in bytes, not characters. Each paragraph between newlines is split at single spaces; a
// word joins the line unless that would pass 46 bytes, so a longer word still gets a line of its
// own. An empty paragraph yields an empty line, which keeps blank lines inside the message.
std::vector<std::string> wrapDialogText(const std::string& message) {
    std::vector<std::string> out;
    if (message.empty()) return out;
    size_t start = 0;
    while (true) {
        const size_t end = message.find('\n', start);
        const std::string paragraph = message.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        size_t wordStart = 0;
        while (true) {
            const size_t space = paragraph.find(' ', wordStart);
            const std::string word =
                paragraph.substr(wordStart, space == std::string::npos ? std::string::npos : space - wordStart);
            if (!line.empty() && line.size() + 1 + word.size() > kLineBytes) {
                out.push_back(line);
                line.clear();
            }
            if (!line.empty()) line += ' ';
            line += word;
            if (space == std::string::npos) break;
            wordStart = space + 1;
        }
        out.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

ModalDialog::ModalDialog(const CRect& size) : ButtonDialog(size) {}

void ModalDialog::Configure(int32_t newKind, const std::string& newTitle, const std::string& newMessage,
                            const std::string& newOkLabel, const std::string& newCancelLabel) {
    kind = newKind;
    title = newTitle;
    message = newMessage;
    lines = wrapDialogText(newMessage);
    okLabel = newOkLabel;
    cancelLabel = newCancelLabel;
    // Clearing pressed drops any press left over from a previous showing.
    pressed = 0;
    shown = true;
    setVisible(true);
    setMouseEnabled(true);
    invalid();
}

ModalDialog::Layout ModalDialog::ComputeLayout() const {
    const CRect v = getViewSize();
    const double h = kLineHeight * static_cast<double>(lines.size());
    // Example: two message lines make h 36, so the box is 102 + 36 + 14 = 152 high, and a Prompt
    // adds 46 for 198.
    double boxHeight = 102;
    if (h > 0) boxHeight += h + 14;
    if (kind == Prompt) boxHeight += 46;
    Layout l;
    l.box = CRect::fromSize(v.left + (v.getWidth() - kBoxWidth) / 2, v.top + (v.getHeight() - boxHeight) / 2, kBoxWidth,
                            boxHeight);
    const double L = l.box.left + 18, R = l.box.right - 18, T = l.box.top + 18;
    l.title = {L, T, R - 90, T + 18};
    l.close = {R - 84, T - 4, R, T + 22};
    double y = T + 32;
    if (h > 0) {
        l.message = {L, y, R, y + h};
        y += h + 14;
    }
    if (kind == Prompt) {
        l.textField = {L, y, R, y + 32};
        y += 46;
    }
    y += 4;
    // Widths are estimated at 7 per label byte plus 32: "OK" gives 46 and "Cancel" 74, placed 16
    // to the left of OK.
    const double okWidth = 7.0 * static_cast<double>(okLabel.size()) + 32;
    l.ok = {R - okWidth, y, R, y + 30};
    if (kind != Alert) {
        const double cancelWidth = 7.0 * static_cast<double>(cancelLabel.size()) + 32;
        l.cancel = {l.ok.left - 16 - cancelWidth, y, l.ok.left - 16, y + 30};
    }
    return l;
}

void ModalDialog::hide() {
    if (!shown) return;
    shown = false;
    pressed = 0;
    setVisible(false);
    invalid();
}

void ModalDialog::Dismiss() {
    // The callback is copied and the dialog hidden first, so the callback may call Configure to
    // show a following dialog without that being undone.
    auto callback = onDismiss;
    hide();
    if (callback) callback();
}

void ModalDialog::Accept() {
    // Does nothing when hidden or when OK is disabled; the text is taken before hiding and handed
    // over by move.
    if (!shown || !okEnabled) return;
    auto callback = onAccept;
    std::string value = text;
    hide();
    if (callback) callback(std::move(value));
}

CRect ModalDialog::buttonRect(const Layout& l, int32_t role) const {
    return role == 1 ? l.close : role == 2 ? l.cancel : role == 3 ? l.ok : CRect{};
}

void ModalDialog::drawButton(DrawContext& context, const CRect& rect, const std::string& label, int32_t role,
                             bool primary) const {
    const bool enabled = role != 3 || okEnabled;
    // Reads as (primary || !enabled) ? enabled : pressed: the primary OK is lit whenever enabled,
    // a disabled button never is, and the others light only while pressed with the pointer still
    // inside.
    const bool highlighted = primary || !enabled ? enabled : pressed == role && pressInside;
    ui::Color fill = highlighted ? alphaTimes(rgba(0xBCB6A3FF), 0.85) : rgba(0x16181CFF);
    if (!highlighted && !enabled) fill = alphaTimes(fill, 0.6);
    context.fillRoundRect(rect, 4, fill);
    StrokeRoundRectInset(context, rect, rgba(0x8A8F981A), 4, 1);
    ui::Color textColour = highlighted ? rgba(0x000000FF) : role == 1 ? rgba(0x7F8592FF) : rgba(0xD7D9DDFF);
    if (!enabled) textColour = alphaTimes(textColour, 0.5);
    context.setFont(segoeBoldFont(12));
    context.setFontColor(textColour);
    context.drawString(label, rect, kCenterText);
}

void ModalDialog::paint(DrawContext& context) {
    if (!shown) return;
    const Layout l = ComputeLayout();
    context.fillRect(getViewSize(), rgba(0x00000099));
    context.fillRoundRect(l.box, 10, rgba(0x141518FF));
    StrokeRoundRectInset(context, l.box, rgba(0x8A8F981A), 10, 1);
    context.setFont(segoeBoldFont(13));
    context.setFontColor(rgba(0xD7D9DDFF));
    context.drawString(title, l.title, kLeftText);
    drawButton(context, l.close, kCloseLabel, 1, false);
    context.setFont(segoeFont(13));
    context.setFontColor(rgba(0x6E7480FF));
    for (size_t i = 0; i < lines.size(); ++i) {
        const double y = l.message.top + kLineHeight * static_cast<double>(i);
        context.drawString(lines[i], {l.message.left, y, l.message.right, y + kLineHeight}, kLeftText);
    }
    if (kind == Prompt) {
        context.fillRoundRect(l.textField, 4, rgba(0x16181CFF));
        StrokeRoundRectInset(context, l.textField, rgba(0x8A8F981A), 4, 1);
    }
    if (kind == Confirm || kind == Prompt) drawButton(context, l.cancel, cancelLabel, 2, false);
    drawButton(context, l.ok, okLabel, 3, true);
}

MouseResult ModalDialog::onMouseDown(const MouseEvent& event) {
    if (!shown) return kMouseEventNotHandled;
    // Other mouse buttons are swallowed without effect, so nothing under the dialog receives them.
    if (!event.left) return kMouseEventHandled;
    const Layout l = ComputeLayout();
    const CPoint p = event.where;
    // A click outside the box dismisses at once, just like the close button.
    if (!l.box.pointInside(p)) {
        Dismiss();
        return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    }
    if (l.close.pointInside(p)) press(1);
    else if (kind != Alert && l.cancel.pointInside(p)) press(2);
    else if (l.ok.pointInside(p) && okEnabled) press(3);
    return kMouseEventHandled;
}

MouseResult ModalDialog::onMouseUp(const MouseEvent& event) {
    if (!shown) return kMouseEventNotHandled;
    const int32_t role = takePress();
    // Role 0 maps to an empty rectangle, so a release with no recorded press does nothing; a press
    // acts only when released over its own button.
    const bool inside = buttonRect(ComputeLayout(), role).pointInside(event.where);
    if (role == 3 && inside && okEnabled) Accept();
    else if ((role == 1 || role == 2) && inside) Dismiss();
    return kMouseEventHandled;
}

} // namespace kep::vst3::winui
