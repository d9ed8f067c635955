#pragma once
// Laid over part of the editor while MIDI learn is on: it outlines every learnable control, fills
// the mapped ones with their controller number in a badge, marks the learn target, and turns a
// click into a target choice (a double click clears the control's controller). It swallows every
// click and wheel turn while shown.

#include <functional>
#include <vector>

#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

struct MidiLearnArea {
    int id = 0;  // the learnable control's index, 0..26
    CRect rect;
};

class MidiLearnOverlay : public Widget {
public:
    explicit MidiLearnOverlay(const CRect& size);

    // The controller of an area's id, 0 when none.
    int MappingFor(int id) const;
    // The badge around a controller number centred on an area.
    CRect BadgeRect(DrawContext& context, const MidiLearnArea& area, int cc) const;

    void paint(DrawContext& context) override;
    void onMouseWheelEvent(MouseWheel& event) override;
    MouseResult onMouseDown(const MouseEvent& event) override;

    std::function<void(int)> onSelectTarget;
    std::function<void(int)> onClearTarget;
    std::vector<MidiLearnArea> areas;
    std::vector<int> mappings;
    int target = -1;
    bool shown = false;
};

} // namespace kep::vst3::winui
