/*
 * Builds a dropdown entry with a fresh id, putting a do-nothing action in place of an empty one so
 * choosing an entry can always call it.
 */
#include "Shared/SequencerStore/StepsDropdownItem.h"

#include "platform/Uuid.h"

namespace kep {

StepsDropdownItem StepsDropdownItem::make(std::string label, std::function<void()> action)
{
    StepsDropdownItem item;
    item.id = platform::newUuidString();
    item.label = std::move(label);
    item.action = action ? std::move(action) : [] {};
    return item;
}

} // namespace kep
