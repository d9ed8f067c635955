#pragma once
// A group heading: small tracked capitals between two thin lines that run to the view's edges.

#include <string>

#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

class GroupLabel : public Widget {
public:
    GroupLabel(const CRect& size, const std::string& text);

    void paint(DrawContext& context) override;

    std::string text;
};

} // namespace kep::vst3::winui
