/*
 * Builds the default six slots by asking EditorSlot::atIndex for each position in turn.
 */
#include "vst3/winui/Document/EditorDocument.h"

namespace kep::vst3::winui {

std::array<EditorSlot, kEditorSlotCount> EditorDocument::defaultSlots() {
    std::array<EditorSlot, kEditorSlotCount> slots;
    for (int k = 0; k < kEditorSlotCount; ++k) slots[k] = EditorSlot::atIndex(k);
    return slots;
}

} // namespace kep::vst3::winui
