/*
 * Shows a clickable title: a faint triangle, then the text drawn as outlined glyphs with widened
 * spacing. It acts as a momentary button. A press sets the value to 1 and reports it, and a
 * release or cancel sets it back to 0 and reports that. The pressed flag guards the release and
 * also raises painting from 0.8 to full alpha.
 */
#include "vst3/winui/Widgets/ModelTitle.h"

#include "ui/TextLayout.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

ModelTitle::ModelTitle(const CRect& size, ControlListener* listener, int32_t tag) : Control(size, listener, tag) {}

void ModelTitle::SetText(const std::string& newText) {
    if (newText == text) return;
    text = newText;
    invalid();
}

void ModelTitle::paint(DrawContext& context) {
    const CRect r = getViewSize();
    const double h = r.getHeight();
    context.setGlobalAlpha(pressed ? 1.0 : 0.8);
    const ui::Font font = michromaFont(fontSize);
    const ui::Color label = paletteColor(PaletteKey::modelLabel);

    // The triangle is centred vertically, then moved 2 lower.
    const double y0 = r.top + (h - arrowSize) / 2 + 2;
    ui::Path triangle;
    triangle.moveTo({r.left, y0}).lineTo({r.left + arrowSize, y0 + arrowSize / 2}).lineTo({r.left, y0 + arrowSize}).close();
    context.fillPath(triangle, alphaTimes(label, 0.2));

    const ui::TextStyle style{font, label};
    ui::Rect bb;
    // The text's ink bounds come from its outline. When they are empty, as for blank text, the
    // plain centred string below is drawn instead.
    if (!text.empty()) bb = ui::TextLayout(text, style).outline().bounds();
    if (!text.empty() && bb.width > 0 && bb.height > 0) {
        context.setFont(font);
        // Subtracting the bounds' offsets puts the ink box right after the arrow and gap, and
        // centres it vertically.
        double x = r.left + arrowSize + gap - bb.x;
        const double y = r.top + (h - bb.height) / 2 - bb.y;
        // One character at a time, so the letters can be spaced wider than the font sets them.
        size_t start = 0;
        for (size_t i = 1; i <= text.size(); ++i) {
            // UTF-8 continuation bytes (10xxxxxx) are skipped, so each slice holds a whole code
            // point. A two-byte "é" stays one slice.
            if (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
            const std::string_view ch = std::string_view(text).substr(start, i - start);
            start = i;
            const ui::Path glyph = ui::TextLayout(ch, style).outline({x, y});
            if (!glyph.isEmpty()) {
                // Two strokes with different widths and alphas give a soft hollow outline with no
                // fill.
                context.strokePath(glyph, alphaTimes(label, 0.45), 1.5);
                context.strokePath(glyph, alphaTimes(label, 0.28), 0.8);
            }
            // Each character advances by its own width plus 7% of the font size. A 20-point font
            // adds 1.4 per character.
            x += context.getStringWidth(ch) + fontSize * 0.07;
        }
    } else {
        context.setFont(font);
        context.setFontColor(alphaTimes(label, 0.45));
        context.drawString(text, r, kCenterText);
    }
    context.setGlobalAlpha(1.0);
}

MouseResult ModelTitle::onMouseDown(const MouseEvent& event) {
    if (!event.left) return kMouseEventNotHandled;
    pressed = true;
    // The value stays 1 while the press is held.
    setValue(1);
    invalid();
    valueChanged();
    return kMouseEventHandled;
}

MouseResult ModelTitle::onMouseUp(const MouseEvent&) {
    release();
    return kMouseEventHandled;
}

// A press that ends without its release (the view hidden or removed meanwhile) must still end the
// preview it started.
MouseResult ModelTitle::onMouseCancel() {
    release();
    return kMouseEventHandled;
}

void ModelTitle::release() {
    // Returning when not pressed means a release after a cancel, or a cancel after a release,
    // reports 0 only once.
    if (!pressed) return;
    pressed = false;
    setValue(0);
    invalid();
    valueChanged();
}

} // namespace kep::vst3::winui
