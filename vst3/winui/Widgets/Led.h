#pragma once
// A slot's activity light: a glowing gradient when lit, a dark faded lens when not.

#include "vst3/winui/Widgets/Widget.h"

namespace kep::vst3::winui {

class Led : public Widget {
public:
    explicit Led(const CRect& size);

    void paint(DrawContext& context) override;

    bool lit = false;
};

} // namespace kep::vst3::winui
