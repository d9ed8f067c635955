#pragma once
// A button of the top bar: an optional icon (undo, redo, save, menu, keyboard, dot) and label on a
// rounded body, with a switch state drawn lit or in its own colours. Reports a click.

#include <string>

#include "vst3/winui/Widgets/ClickButton.h"

namespace kep::vst3::winui {

class TopBarChip : public ClickButton {
public:
    enum Kind : int32_t { kNone = 0, kUndo = 1, kRedo = 2, kSave = 3, kMenu = 4, kKeyboard = 5, kDot = 6 };

    // The text and on colours come from the palette the editor draws with when it builds the chip.
    TopBarChip(const CRect& size, ControlListener* listener, int32_t tag, const std::string& label, int32_t kind,
               const ThemePalette& palette = defaultThemePalette());

    // Width and height of the icon of a kind (0 × 0 for none).
    static ui::Size IconSize(int32_t kind);
    // Where the icon is drawn in the parent's coordinates (empty for kind 0).
    CRect IconRect(DrawContext& context) const;
    bool IsOwnOn() const { return on && useOwnOnColors; }
    bool IsLit() const { return on && !useOwnOnColors && litWhenOn; }

    void DrawIcon(DrawContext& context, const CRect& rect, const ui::Color& colour) const;
    void paint(DrawContext& context) override;

    std::string label;
    int32_t kind = kNone;
    bool on = false;
    bool litWhenOn = false;
    bool useOwnOnColors = false;
    bool dimmed = false;
    ui::Color textColor;
    ui::Color onColor;
    ui::Color onTextColor;
};

} // namespace kep::vst3::winui
