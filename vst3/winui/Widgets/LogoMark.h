#pragma once
// The maker's logo in the top bar, drawn from a path text (absolute M, L, Q and Z commands) scaled
// to the view's height, left-aligned and centred vertically.

#include <string_view>

#include "ui/Path.h"
#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

class LogoMark : public Widget {
public:
    // The art's box in path units.
    static constexpr double kArtWidth = 3032.23;
    static constexpr double kArtHeight = 781.25;

    explicit LogoMark(const CRect& size, const ui::Color& color = ui::Color::clear());

    // Turns a path text into a path: a point (x, y) of the art goes to (originX + x × k, originY + y × k).
    static ui::Path ParseLogoPath(std::string_view text, double originX, double originY, double k);
    // The logo path for the view's rectangle.
    ui::Path LogoPath() const;

    void paint(DrawContext& context) override;

    ui::Color color;
};

} // namespace kep::vst3::winui
