/*
 * Builds the title and message of the notice about slots that could not be read, singular or
 * plural from the count of positions.
 */
#include "Shared/SampleStore/UnreadSlotsNotice.h"

#include "Shared/SamplePreset.h"

namespace kep {

std::string unreadSlotsNoticeTitle(const std::vector<int>& positions) {
    return positions.size() == 1 ? "Slot not read" : "Slots not read";
}

std::string unreadSlotsNoticeMessage(const std::vector<int>& positions) {
    const bool one = positions.size() == 1;
    // "Slot 3", "Slots 3 and 5", "Slots 2, 3 and 5".
    std::string names = one ? "Slot " : "Slots ";
    for (size_t i = 0; i < positions.size(); ++i) {
        if (i > 0) names += i + 1 == positions.size() ? " and " : ", ";
        // Indexes are shown from 1.
        names += std::to_string(positions[i] + 1);
    }
    std::string message = names + " of this preset could not be read. " + (one ? "It is" : "They are") + " empty now";
    // When every slot is listed, there are no untouched slots to mention, so the message just ends
    // with a full stop.
    const bool othersRemain = positions.size() < static_cast<size_t>(kSampleSlotCount);
    return message + (othersRemain ? "; the other slots are as they were saved." : ".");
}

} // namespace kep
