/*
 * Forwards open requests to whichever drop-down list the editor's pointer names at the moment of
 * the call.
 */
#include "vst3/winui/Editor/DropdownMenuProxy.h"

#include "vst3/winui/Dialogs/DropdownList.h"

namespace kep::vst3::winui {

void DropdownMenuProxy::Open(const ui::Rect& anchor, std::vector<DropdownItem> items, const DropdownOptions& options,
                             std::function<void(int index)> onChoose) {
    // The pointer is read on every call. With no window the request is dropped and onChoose is
    // never called.
    if (*list_ != nullptr) (*list_)->Open(anchor, std::move(items), options, std::move(onChoose));
}

} // namespace kep::vst3::winui
