#pragma once
// A divider line: its rectangle filled with one colour.

#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

class Rule : public Widget {
public:
    explicit Rule(const CRect& size, const ui::Color& color = ui::Color::clear());

    void paint(DrawContext& context) override;

    ui::Color color;
};

} // namespace kep::vst3::winui
