/*
 * The root view of the drawn editor, sized in content units, which paints its whole bounds in one
 * background colour.
 */
#include "vst3/winui/Editor/EditorFrame.h"

#include "ui/Canvas.h"

namespace kep::vst3::winui {

EditorFrame::EditorFrame(double width, double height) { setFrame({0, 0, width, height}); }

void EditorFrame::setBackgroundColor(const ui::Color& color) {
    // An unchanged colour returns early, so setting it again never causes a redraw.
    if (color == background_) return;
    background_ = color;
    setNeedsDisplay();
}

void EditorFrame::draw(ui::Canvas& canvas) { canvas.fillRect(bounds(), background_); }

} // namespace kep::vst3::winui
