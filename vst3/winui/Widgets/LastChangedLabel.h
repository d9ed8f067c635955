#pragma once
// The top bar's note of the control that changed last: its name, then its value in the accent colour.

#include <string>

#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

class LastChangedLabel : public Widget {
public:
    explicit LastChangedLabel(const CRect& size);

    // Redraws only when the name or the value changes.
    void SetText(const std::string& newName, const std::string& newValue);

    void paint(DrawContext& context) override;

    std::string name;
    std::string value;
};

} // namespace kep::vst3::winui
