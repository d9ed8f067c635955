#pragma once
// The editor's drop-down list as the document and file code holds it: the list of the open window,
// followed through the editor's pointer, so a rebuilt or closed window is never reached.

#include "vst3/winui/Files/DropdownMenu.h"

namespace kep::vst3::winui {

class DropdownList;

class DropdownMenuProxy final : public DropdownMenu {
public:
    explicit DropdownMenuProxy(DropdownList* const* list) : list_(list) {}
    void Open(const ui::Rect& anchor, std::vector<DropdownItem> items, const DropdownOptions& options,
              std::function<void(int index)> onChoose) override;

private:
    DropdownList* const* list_;
};

} // namespace kep::vst3::winui
