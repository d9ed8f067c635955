#include "vst3/winui/Widgets/Rule.h"

namespace kep::vst3::winui {

// Fills its whole rectangle with one colour and takes no mouse input.
Rule::Rule(const CRect& size, const ui::Color& color_) : Widget(size), color(color_) { setMouseEnabled(false); }

void Rule::paint(DrawContext& context) { context.fillRect(getViewSize(), color); }

} // namespace kep::vst3::winui
