/*
 * Draws a top-bar button body, then an optional icon and label centred as one group. Paint picks
 * fill, border and foreground colours in this order of precedence: pressed, own on colours, lit,
 * plain. Dimmed fades only the foreground. IconRect measures the label with the same 12-unit font
 * that paint uses, and DrawIcon draws the kind's shape into that rectangle.
 */
#include "vst3/winui/Widgets/TopBarChip.h"

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

namespace {
const ui::Color kPressed = rgba(0xBCB6A3FF);
}

TopBarChip::TopBarChip(const CRect& size, ControlListener* listener, int32_t tag, const std::string& label_,
                       int32_t kind_, const ThemePalette& p)
    : ClickButton(size, listener, tag), label(label_), kind(kind_) {
    // These colours are taken once from the given palette. The lit and plain states read
    // paletteColor on every paint.
    textColor = p.color(PaletteKey::topbarButtonText);
    onTextColor = textColor;
    onColor = p.color(PaletteKey::topbarButtonBg);
}

ui::Size TopBarChip::IconSize(int32_t kind) {
    switch (kind) {
    case kNone: return {0, 0};
    case kDot: return {8, 8};
    case kKeyboard: return {13, 11};
    // Undo, redo, save, menu and any other kind get 12 × 12.
    default: return {12, 12};
    }
}

CRect TopBarChip::IconRect(DrawContext& context) const {
    if (kind == kNone) return {};
    const CRect v = getViewSize();
    const ui::Size icon = IconSize(kind);
    double x0 = v.left + (v.getWidth() - icon.width) / 2;
    if (!label.empty()) {
        context.setFont(segoeSemiboldFont(12));
        // For a chip 80 wide with a 12-wide icon and a 30-wide label, x0 = left + (80 − 48) / 2 =
        // left + 16, and the label starts at left + 34.
        x0 = v.left + (v.getWidth() - (icon.width + 6 + context.getStringWidth(label))) / 2;
    }
    return {x0, v.top + (v.getHeight() - icon.height) / 2, x0 + icon.width, v.top + (v.getHeight() + icon.height) / 2};
}

void TopBarChip::DrawIcon(DrawContext& context, const CRect& rect, const ui::Color& colour) const {
    const double x = rect.left, y = rect.top, w = rect.getWidth(), h = rect.getHeight();
    switch (kind) {
    case kUndo:
    case kRedo: DrawUndoRedoArrow(context, rect, kind == kUndo, colour, 1.5); break;
    case kSave: {
        // The save icon is laid out on a 24 × 24 grid scaled to the rectangle. Its stroke is two
        // grid units of the smaller scale.
        const double sx = w / 24, sy = h / 24;
        auto p = [&](double gx, double gy) { return CPoint{x + gx * sx, y + gy * sy}; };
        ui::Path path;
        path.moveTo(p(5, 3)).lineTo(p(16, 3)).lineTo(p(19, 6)).lineTo(p(19, 19)).lineTo(p(17, 21)).lineTo(p(5, 21))
            .lineTo(p(3, 19)).lineTo(p(3, 5)).close();
        path.moveTo(p(8, 3)).lineTo(p(8, 9)).lineTo(p(15, 9)).lineTo(p(15, 3));
        path.moveTo(p(7, 21)).lineTo(p(7, 14)).lineTo(p(17, 14)).lineTo(p(17, 21));
        context.strokePath(path, colour, 2 * std::min(sx, sy));
        break;
    }
    case kMenu:
        for (int k = 0; k < 3; ++k) {
            // For a 12-high rectangle the bar centres fall at y + 1, y + 6 and y + 11, each bar
            // 1.4 units tall.
            const double c = y + 1 + k * (h - 2) / 2;
            context.fillRect({x, c - 0.7, x + w, c + 0.7}, colour);
        }
        break;
    case kKeyboard:
        // Fixed offsets fit the 13 × 11 IconSize, and the half-unit offsets make the 1-unit
        // outline cover exactly that box.
        context.strokePath(ui::Path::rect(CRect{x + 0.5, y + 0.5, x + 12.5, y + 10.5}.rect()), colour, 1);
        for (double d : {4.0, 8.0}) {
            // Each black key is a 1-unit line down the full height plus a 2-unit bar down to y +
            // 7.
            context.fillRect({x + d, y + 1, x + d + 1, y + 10}, colour);
            context.fillRect({x + d - 0.5, y + 1, x + d + 1.5, y + 7}, colour);
        }
        break;
    case kDot: {
        const ui::Color lit = paletteColor(PaletteKey::topbarLitBorder).withAlpha(179 / 255.0);
        context.fillEllipse(rect, on ? rgba(0xFFFFFFFF) : lit);
        break;
    }
    default: break;
    }
}

void TopBarChip::paint(DrawContext& context) {
    const CRect v = getViewSize();
    ui::Color fill, border, fore;
    if (pressed) {
        fill = border = kPressed;
        fore = rgba(0x101012FF);
    } else if (IsOwnOn()) {
        fill = border = onColor;
        fore = onTextColor;
    } else if (IsLit()) {
        fill = paletteColor(PaletteKey::topbarLitBg);
        border = paletteColor(PaletteKey::topbarLitBorder);
        fore = paletteColor(PaletteKey::topbarLitText);
    } else {
        fill = paletteColor(PaletteKey::topbarButtonBg);
        border = paletteColor(PaletteKey::topbarButtonBorder);
        fore = textColor;
    }
    if (dimmed) fore = alphaTimes(fore, 0.35);
    context.fillRoundRect(v, 2, fill);
    StrokeRoundRectInset(context, v, border, 2, 1);

    context.setFont(segoeSemiboldFont(12));
    context.setFontColor(fore);
    if (kind == kNone) {
        if (!label.empty()) context.drawString(label, v, kCenterText);
        return;
    }
    const CRect icon = IconRect(context);
    DrawIcon(context, icon, fore);
    if (!label.empty()) {
        context.setFont(segoeSemiboldFont(12));
        context.setFontColor(fore);
        const double w = context.getStringWidth(label);
        // The label's box is exactly its measured width and starts 6 units right of the icon.
        context.drawString(label, {icon.right + 6, v.top, icon.right + 6 + w, v.bottom}, kCenterText);
    }
}

} // namespace kep::vst3::winui
