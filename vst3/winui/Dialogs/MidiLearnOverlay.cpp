/*
 * Draws the MIDI learn marks over each entry in areas and turns left clicks into target choices.
 * mappings is indexed by area id and holds the controller number, 0 meaning unmapped; target is
 * the id drawn with the heavy outline. paint, the wheel handler and onMouseDown all do nothing
 * while shown is false, so the widget can stay in place and be switched by that flag.
 */
#include "vst3/winui/Dialogs/MidiLearnOverlay.h"

#include <string>

#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3::winui {

namespace {
constexpr uint32_t kBlue = 0x59A7E800;  // the overlay blue without its alpha byte
// The alpha is ORed into the low byte, so it must stay within 0..255; 102 gives the mapped fill,
// 128 the plain outline and 255 the target outline and badge.
ui::Color blue(int alpha) { return rgba(kBlue | static_cast<uint32_t>(alpha)); }
}

MidiLearnOverlay::MidiLearnOverlay(const CRect& size) : Widget(size) { setVisible(false); }

int MidiLearnOverlay::MappingFor(int id) const {
    // Ids outside mappings, negative ones included, read as unmapped.
    return id >= 0 && id < static_cast<int>(mappings.size()) ? mappings[static_cast<size_t>(id)] : 0;
}

CRect MidiLearnOverlay::BadgeRect(DrawContext& context, const MidiLearnArea& area, int cc) const {
    context.setFont(segoeBoldFont(9));
    const double w = context.getStringWidth(std::to_string(cc));
    const CPoint c = area.rect.getCenter();
    // The badge is the text width plus 3 on each side and 14 high, centred on the area: a number
    // 12 wide gives an 18 by 14 box.
    return {c.x - w / 2 - 3, c.y - 7, c.x + w / 2 + 3, c.y + 7};
}

void MidiLearnOverlay::paint(DrawContext& context) {
    if (!shown) return;
    for (const MidiLearnArea& area : areas) {
        const int cc = MappingFor(area.id);
        if (cc != 0) context.fillRoundRect(area.rect, 4, blue(102));
        if (area.id == target) StrokeRoundRectInset(context, area.rect, blue(255), 4, 2);
        else StrokeRoundRectInset(context, area.rect, blue(128), 4, 1);
        if (cc == 0) continue;
        const CRect badge = BadgeRect(context, area, cc);
        context.fillRoundRect(badge, 2.4, blue(255));
        StrokeRoundRectInset(context, badge, rgba(0xFFFFFFBF), 2.4, 1);
        context.setFont(segoeBoldFont(9));
        context.setFontColor(rgba(0xFFFFFFFF));
        context.drawString(std::to_string(cc), badge, kCenterText);
    }
}

void MidiLearnOverlay::onMouseWheelEvent(MouseWheel& event) {
    if (shown) event.consumed = true;
}

MouseResult MidiLearnOverlay::onMouseDown(const MouseEvent& event) {
    if (!shown) return kMouseEventNotHandled;
    if (!event.left) return kMouseEventHandled;
    for (const MidiLearnArea& area : areas) {
        if (!area.rect.pointInside(event.where)) continue;
        // A double click clears instead of selecting; the first area holding the point wins, and
        // the local copy keeps the callback alive even if it replaces the member.
        if (event.doubleClick) {
            if (auto callback = onClearTarget) callback(area.id);
        } else if (auto callback = onSelectTarget) {
            callback(area.id);
        }
        break;
    }
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

} // namespace kep::vst3::winui
