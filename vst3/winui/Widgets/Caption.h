#pragma once
// A line of static text with its own font, colour, alignment and letter spacing; fades to 0.2
// when dimmed. Slider captions and the panels' small headings use it.

#include <string>

#include "ui/Font.h"
#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

class Caption : public Widget {
public:
    Caption(const CRect& size, const std::string& text, const ui::Font& font, const ui::Color& color, int align,
            double tracking);

    // Redraws only when the text changes.
    void SetText(const std::string& newText);

    void paint(DrawContext& context) override;

    std::string text;
    ui::Font font;
    ui::Color color;
    double tracking = 0;
    int32_t align = kLeftText;
    bool dimmed = false;
};

} // namespace kep::vst3::winui
