/*
 * Paints three layers in order: the background colour, then the picture scaled to the view's
 * width, then the top band. preDraw runs before any palette colour is read.
 */
#include "vst3/winui/Widgets/Background.h"

namespace kep::vst3::winui {

Background::Background(const CRect& size, double topBandHeight_) : Widget(size), topBandHeight(topBandHeight_) {
    setMouseEnabled(false);
}

void Background::paint(DrawContext& context) {
    if (preDraw) preDraw();
    const CRect r = getViewSize();
    context.fillRect(r, paletteColor(PaletteKey::bg));
    if (!image.isNull()) {
        const ui::Size is = image.size();
        if (is.width > 0 && is.height > 0) {
            const double t = r.getWidth() / is.width;
            const double drawn = is.height * t;
            // A picture taller than the view is centred and the clip cuts it. For example, a view
            // 300 tall and a picture drawn 400 tall give y0 = top - 50, so 50 is cut at each end.
            // A shorter picture stays at the top.
            const double y0 = r.getHeight() >= drawn ? r.top : r.top + (r.getHeight() - drawn) / 2;
            context.save();
            context.clipRect(r);
            context.drawImage(image, CRect::fromSize(r.left, y0, is.width * t, drawn));
            context.restore();
        }
    }
    const ui::Color band = paletteColor(PaletteKey::topbarBg);
    // A band colour with zero alpha skips the band entirely.
    if (band.alpha > 0) context.fillRect({r.left, r.top, r.right, r.top + topBandHeight}, band);
}

} // namespace kep::vst3::winui
