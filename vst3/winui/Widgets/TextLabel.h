#pragma once
// A line of text in a rectangle: font, font colour, horizontal alignment, and optional back and
// frame colours (drawn only when not transparent). The static texts of the panels use it, and the
// top bar's text button is one that takes clicks.

#include <string>

#include "ui/Font.h"
#include "vst3/winui/Widgets/Control.h"

namespace kep::vst3::winui {

class TextLabel : public Control {
public:
    TextLabel(const CRect& size, const std::string& text, ControlListener* listener = nullptr, int32_t tag = -1);

    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setFont(const ui::Font& font);
    const ui::Font& getFont() const { return font_; }
    void setFontColor(const ui::Color& color);
    const ui::Color& getFontColor() const { return fontColor_; }
    void setBackColor(const ui::Color& color);
    void setFrameColor(const ui::Color& color);
    void setHoriAlign(int align);
    int getHoriAlign() const { return align_; }

    void paint(DrawContext& context) override;

private:
    std::string text_;
    ui::Font font_;
    ui::Color fontColor_ = ui::Color::white();
    ui::Color backColor_ = ui::Color::clear();
    ui::Color frameColor_ = ui::Color::clear();
    int align_ = kCenterText;
};

} // namespace kep::vst3::winui
