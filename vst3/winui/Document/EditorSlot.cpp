/*
 * Builds a slot's defaults: index 2 gives channel 3 and key 62.
 */
#include "vst3/winui/Document/EditorSlot.h"

namespace kep::vst3::winui {

EditorSlot EditorSlot::atIndex(int index) {
    EditorSlot slot;
    slot.channel = index + 1;
    slot.key = 60 + index;
    return slot;
}

} // namespace kep::vst3::winui
