/*
 * Paints and drives the option chip. paint layers the rounded body, an optional left-to-right
 * progress fill, the border, the label and secondary text, the chevron and the accent lines. Each
 * colour is picked from the style by the lit, progressing and enabled states. With onDrag set,
 * every press and held move goes to the callback and a release does nothing. Otherwise the chip
 * tracks pressed like a button, and a release inside either flips its toggle value or sends a
 * click report to its listener.
 */
#include "vst3/winui/Widgets/Chip.h"

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

Chip::Chip(const CRect& size, ControlListener* listener, int32_t tag, const std::string& label_,
           const ChipStyle& style_, bool toggle_)
    : Control(size, listener, tag), label(label_), style(style_), toggle(toggle_) {}

void Chip::SetLabel(const std::string& text) {
    if (text == label) return;
    label = text;
    invalid();
}

void Chip::SetSecondaryText(const std::string& text) {
    if (text == secondaryText) return;
    secondaryText = text;
    invalid();
}

CRect Chip::BodyRect() const {
    const CRect v = getViewSize();
    return {v.left, v.top + style.topInset, v.right - style.rightInset, v.bottom};
}

void Chip::paint(DrawContext& context) {
    const CRect v = getViewSize();
    // Disabled fades to 0.42 and dimmed to 0.45; disabled wins when both hold.
    if (!enabled) context.setGlobalAlpha(0.42);
    else if (dimmed) context.setGlobalAlpha(0.45);
    const bool lit = IsLit();
    const bool progressing = IsProgressing();

    const CRect body = BodyRect();
    // While progressing, the lit fill and border are not used, but the text still takes the lit
    // colours.
    context.fillRoundRect(body, style.cornerRadius, lit && !progressing ? style.litFillColor : style.fillColor);
    if (progressing && progress > 0) {
        context.save();
        // Progress is a fraction of the body width: 0.25 clips the same rounded shape to its left
        // quarter, which keeps the rounded left corners.
        context.clipRect({body.left, body.top, body.left + progress * body.getWidth(), body.bottom});
        context.fillRoundRect(body, style.cornerRadius, style.progressColor);
        context.restore();
    }
    StrokeRoundRectInset(context, body, lit && !progressing ? style.litBorderColor : style.borderColor,
                         style.cornerRadius, 1);

    // Disabled text uses a fixed grey whatever the style says.
    const ui::Color text = !enabled ? rgba(0x76797DFF) : (lit || progressing) ? style.litTextColor : style.textColor;
    const CRect textRect{v.left + style.textInset, v.top, v.right - style.textInset, v.bottom};
    context.setFont(style.boldFont ? segoeBoldFont(style.fontSize) : segoeSemiboldFont(style.fontSize));
    context.setFontColor(text);
    // Only a centred label without secondary text is centred as a whole. Otherwise the label is
    // placed by align and the secondary text follows it.
    if (style.align == kCenterText && secondaryText.empty()) {
        if (style.tracking > 0) DrawTrackedTextCentered(context, label, textRect, style.tracking);
        else context.drawString(label, textRect, kCenterText);
    } else {
        DrawTrackedText(context, label, textRect, style.align, style.tracking);
        if (!secondaryText.empty()) {
            const double labelWidth = TrackedTextWidth(context, label, style.tracking);
            // The gap after the label is 6/13 of the font size, for example 6 units at font size
            // 13.
            const double x = textRect.left + style.fontSize / 13 * 6 + labelWidth;
            context.setFont(segoeSemiboldFont(style.secondaryFontSize));
            context.setFontColor(lit || progressing ? style.litSecondaryColor : style.secondaryColor);
            context.drawString(secondaryText, {x, v.top, textRect.right, v.bottom}, kLeftText);
        }
    }

    if (style.chevron) {
        // The chevron is a V 6.8 wide, with its point 5.4 inside the text inset and 1.7 below the
        // middle.
        const double x = v.right - style.textInset - 5.4;
        const double y = v.top + v.getHeight() / 2 + 1.7;
        const ui::Color muted = paletteColor(PaletteKey::stepsMuted);
        context.drawLine({x - 3.4, y - 3.4}, {x, y}, muted, 1.4);
        context.drawLine({x, y}, {x + 3.4, y - 3.4}, muted, 1.4);
    }
    // Each accent line is drawn only when its colour has some alpha; the default colours have
    // none.
    if (topAccentColor.alpha > 0) context.fillRect({v.left + 1, v.top, v.right - 1, v.top + 1}, topAccentColor);
    if (bottomAccentColor.alpha > 0) context.fillRect({v.left + 3, v.bottom - 1, v.right - 3, v.bottom}, bottomAccentColor);
    context.setGlobalAlpha(1.0);
}

MouseResult Chip::onMouseDown(const MouseEvent& event) {
    if (!event.left || !enabled) return kMouseEventNotHandled;
    if (onDrag) {
        auto callback = onDrag;
        callback(event.where, true);
        return kMouseEventHandled;
    }
    // A redraw is queued only when pressed actually changes.
    if (!pressed) {
        pressed = true;
        invalid();
    }
    return kMouseEventHandled;
}

MouseResult Chip::onMouseMoved(const MouseEvent& event) {
    if (!event.left) return kMouseEventNotHandled;
    if (onDrag) {
        auto callback = onDrag;
        callback(event.where, false);
        return kMouseEventHandled;
    }
    // Moving off the chip unpresses it and moving back presses it again, so only a release over
    // the chip counts.
    const bool inside = getViewSize().pointInside(event.where);
    if (inside != pressed) {
        pressed = inside;
        invalid();
    }
    return kMouseEventHandled;
}

MouseResult Chip::onMouseUp(const MouseEvent& event) {
    // In drag mode, or without a preceding press, the release is swallowed.
    if (onDrag || !pressed) return kMouseEventHandled;
    pressed = false;
    invalid();
    // pressed is cleared first. A release outside the chip, or one that finds the chip disabled,
    // then ends without a report.
    if (!enabled || !getViewSize().pointInside(event.where)) return kMouseEventHandled;
    if (toggle) {
        // A toggle flips around 0.5 and reports the new value. A plain chip sends value 1, then
        // resets to 0.
        setValue(getValue() > 0.5f ? 0.0f : 1.0f);
        invalid();
        valueChanged();
    } else {
        clickReport();
    }
    return kMouseEventHandled;
}

MouseResult Chip::onMouseCancel() {
    // A cancel clears the press without any report.
    if (pressed) {
        pressed = false;
        invalid();
    }
    return kMouseEventHandled;
}

} // namespace kep::vst3::winui
