/*
 * Draws the recording-input chip: a rounded border, a coloured dot and the mode's label, with the
 * dot and label centred together in the view. Mode 0 shows off colours, and every non-zero mode
 * shows on colours. A mode other than 1 or 2 therefore shows "INPUT OFF" in on colours.
 */
#include "vst3/winui/Widgets/InputToggle.h"

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

InputToggle::InputToggle(const CRect& size, ControlListener* listener, int32_t tag)
    : ClickButton(size, listener, tag) {}

const char* InputToggle::ModeText(int32_t mode) {
    return mode == 1 ? "INPUT ON" : mode == 2 ? "RESAMPLE" : "INPUT OFF";
}

void InputToggle::paint(DrawContext& context) {
    const CRect v = getViewSize();
    const bool on = mode != 0;
    ui::Color border;
    if (pressed) {
        context.fillRoundRect(v, 1.6, paletteColor(PaletteKey::chipBg));
        // While pressed, the chip gets a filled background and a fixed border colour whatever the
        // mode.
        border = alphaTimes(rgba(0xBCB6A3FF), 0.8);
    } else {
        border = paletteColor(on ? PaletteKey::inputChipOn : PaletteKey::inputChipBorder);
    }
    StrokeRoundRectInset(context, v, border, 1.6, 1);

    const std::string text = ModeText(mode);
    context.setFont(segoeSemiboldFont(8.6));
    // The measured width adds 0.7 per byte to match the tracking passed to DrawTrackedTextCentered
    // below. The 13 is the 7-wide dot plus a 6 gap.
    const double w = context.getStringWidth(text) + 0.7 * static_cast<double>(text.size());
    const double x0 = v.left + (v.getWidth() - (w + 13)) / 2;
    const double c = (v.top + v.bottom) / 2;
    context.fillEllipse({x0, c - 3.5, x0 + 7, c + 3.5}, paletteColor(on ? PaletteKey::inputChipOn : PaletteKey::inputChipDot));
    context.setFontColor(paletteColor(on ? PaletteKey::inputChipTextOn : PaletteKey::inputChipTextOff));
    DrawTrackedTextCentered(context, text, {x0 + 13, v.top, x0 + 13 + w, v.bottom}, 0.7);
}

} // namespace kep::vst3::winui
