#pragma once
// The general option button of the panels (option choosers, actions, lane kinds, pages, patterns,
// scenes): a rounded body with a label and an optional second text, chevron and accent lines. It
// can be a toggle, show a progress fill, or hand the mouse to a drag callback instead.

#include <functional>
#include <string>

#include "vst3/winui/Widgets/Control.h"

namespace kep::vst3::winui {

struct ChipStyle {
    double cornerRadius = 0;
    double fontSize = 0;
    double tracking = 0;
    bool boldFont = false;
    ui::Color fillColor;
    ui::Color borderColor;
    ui::Color textColor;
    ui::Color litFillColor;
    ui::Color litBorderColor;
    ui::Color litTextColor;
    ui::Color progressColor;
    int32_t align = kCenterText;
    double textInset = 0;
    bool chevron = false;
    double topInset = 0;
    double rightInset = 0;
    bool litWhilePressed = false;
    double secondaryFontSize = 0;
    ui::Color secondaryColor;
    ui::Color litSecondaryColor;
};

class Chip : public Control {
public:
    Chip(const CRect& size, ControlListener* listener, int32_t tag, const std::string& label, const ChipStyle& style,
         bool toggle);

    // Each redraws only when the text changes.
    void SetLabel(const std::string& text);
    void SetSecondaryText(const std::string& text);

    bool IsProgressing() const { return enabled && progress >= 0; }
    bool IsLit() const { return (toggle && getValue() > 0.5) || (pressed && style.litWhilePressed); }
    // The body's rectangle (the view less the top and right insets).
    CRect BodyRect() const;

    void paint(DrawContext& context) override;
    MouseResult onMouseDown(const MouseEvent& event) override;
    MouseResult onMouseUp(const MouseEvent& event) override;
    MouseResult onMouseMoved(const MouseEvent& event) override;
    MouseResult onMouseCancel() override;

    // With a drag callback the chip is no button: it reports (point, true) on the press and
    // (point, false) on every move with the left button held.
    std::function<void(const CPoint&, bool)> onDrag;
    std::string label;
    std::string secondaryText;
    ChipStyle style;
    bool toggle = false;
    bool enabled = true;
    bool dimmed = false;
    bool pressed = false;
    double progress = -1;
    ui::Color topAccentColor = ui::Color::fromRGBA32(0xFFFFFF00);
    ui::Color bottomAccentColor = ui::Color::fromRGBA32(0xFFFFFF00);
};

} // namespace kep::vst3::winui
