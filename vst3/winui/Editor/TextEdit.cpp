/*
 * Wraps a ui::TextField in a control that paints the rounded background and frame behind it and
 * keeps the field filling its bounds. The listener hears through valueChanged each time the field
 * loses focus, which is how looseFocus, hideField and a click elsewhere all end an edit. showAt
 * and hideField lay the control over a dialog and take it away again.
 */
#include "vst3/winui/Editor/TextEdit.h"

#include <memory>

#include "ui/Font.h"
#include "ui/Path.h"
#include "ui/RootView.h"
#include "ui/TextStyle.h"

namespace kep::vst3::winui {

TextEdit::TextEdit(const CRect& size, ControlListener* listener, int32_t tag, const TextEditLook& look)
    : Control(size, listener, tag), look_(look) {
    auto field = std::make_unique<ui::TextField>();
    ui::TextStyle style;
    style.font = ui::Font::named("Segoe UI", look_.fontSize);
    style.color = look_.textColor;
    field->setStyle(style);
    field->setCaretColor(look_.textColor);
    field->setTextInsets(ui::Insets{0, look_.textInsetX, 0, look_.textInsetX});
    // Only losing focus reports the text; gaining focus and typing report nothing.
    field->setOnFocusChange([this](bool focused) {
        if (!focused) valueChanged();
    });
    field_ = add(std::move(field));
    layout();
}

void TextEdit::setText(const std::string& text) {
    // Equal text is not set again, so writing back the same name leaves the field as it is.
    if (field_->text() != text) field_->setText(text);
}

const std::string& TextEdit::getText() const { return field_->text(); }

void TextEdit::takeFocus() { field_->focus(); }

void TextEdit::looseFocus() {
    // Only a focused field clears the root's focus; otherwise some other view's focus would be
    // taken away.
    if (!field_->isFocused()) return;
    if (ui::RootView* r = root()) r->setFocusedView(nullptr);
}

bool TextEdit::isEditing() const { return field_->isFocused(); }

void TextEdit::showAt(const CRect& place) {
    // Invalidating before the resize repaints the old place, and the invalid below repaints the
    // new one.
    if (getViewSize() != place) {
        invalid();
        setViewSize(place);
    }
    setMouseEnabled(true);
    setVisible(true);
    invalid();
}

void TextEdit::hideField() {
    // A hidden field is left alone; otherwise focus is dropped first, so the edit is reported
    // while the field is still visible.
    if (!isVisible()) return;
    looseFocus();
    setVisible(false);
    setMouseEnabled(false);
}

void TextEdit::layout() { field_->setFrame(bounds()); }

void TextEdit::paint(DrawContext& context) {
    const CRect r = getViewSize();
    // The inset is half the frame width, for example 0.5 for width 1, so the stroke centred on the
    // inner rectangle stays inside the view.
    const double half = look_.frameWidth / 2;
    const CRect inner = r.inset(half, half);
    context.fillRoundRect(inner, look_.radius, look_.background);
    context.strokePath(ui::Path::roundedRect(inner.rect(), look_.radius), look_.frameColor, look_.frameWidth);
}

} // namespace kep::vst3::winui
