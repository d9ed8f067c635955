#pragma once
// The rounded panel behind a group of controls; half transparent over a theme picture.

#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

class Panel : public Widget {
public:
    explicit Panel(const CRect& size, double cornerRadius = 0, const ui::Color& borderColor = ui::Color::clear());

    void paint(DrawContext& context) override;

    double cornerRadius = 0;
    ui::Color borderColor;
};

} // namespace kep::vst3::winui
