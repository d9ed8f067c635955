#pragma once
// The words of the alert shown when a document's slot list held entries that are no slots: both
// editors read such an entry as an empty slot and tell the user the same thing.

#include <string>
#include <vector>

namespace kep {

// positions: the slots' indexes (0 to 5, ascending, at least one); the words count from 1.
std::string unreadSlotsNoticeTitle(const std::vector<int>& positions);
std::string unreadSlotsNoticeMessage(const std::vector<int>& positions);

} // namespace kep
