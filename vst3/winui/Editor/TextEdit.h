#pragma once
// The editor's one-line text fields (preset name, waveform name, scene name, prompt): a control
// that reports its text to the listener with its tag when editing ends (the field loses the
// keyboard focus), with a rounded frame of its own.

#include <string>

#include "ui/Color.h"
#include "ui/TextField.h"
#include "vst3/winui/Widgets/Control.h"

namespace kep::vst3::winui {

struct TextEditLook {
    double radius = 4;
    double frameWidth = 1;
    ui::Color background = ui::Color::fromRGBA32(0x16181CFF);
    ui::Color frameColor = ui::Color::fromRGBA32(0x8A8F981A);
    ui::Color textColor = ui::Color::fromRGBA32(0xD7D9DDFF);
    double fontSize = 14;
    double textInsetX = 10;
};

class TextEdit final : public Control {
public:
    TextEdit(const CRect& size, ControlListener* listener, int32_t tag, const TextEditLook& look = {});

    void setText(const std::string& text);
    const std::string& getText() const;
    ui::TextField& field() { return *field_; }

    void takeFocus();
    // Ends editing: the field gives up the keyboard focus and reports its text.
    void looseFocus();
    bool isEditing() const;
    // A field laid over a dialog: shown at its place there and taking the mouse, or, once the
    // dialog goes, hidden with its editing ended.
    void showAt(const CRect& place);
    void hideField();

    void paint(DrawContext& context) override;
    void layout() override;

private:
    TextEditLook look_;
    ui::TextField* field_;
};

} // namespace kep::vst3::winui
