#pragma once
// The editor's window background: the theme's background colour, the theme's picture scaled to the
// width (a taller picture is centred and cut), and the top bar's band when the theme colours it.

#include <functional>

#include "ui/Image.h"
#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

class Background : public Widget {
public:
    Background(const CRect& size, double topBandHeight);

    void paint(DrawContext& context) override;

    // Runs at the start of every draw; the editor refreshes its palette here.
    std::function<void()> preDraw;
    double topBandHeight = 0;
    ui::Image image;
};

} // namespace kep::vst3::winui
