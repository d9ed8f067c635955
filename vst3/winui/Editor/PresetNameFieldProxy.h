#pragma once
// The preset browser's name field as the preset library holds it: the text field of the open
// window, followed through the editor's pointer; without one the name is empty.

#include "vst3/winui/Files/PresetBrowserView.h"

namespace kep::vst3::winui {

class TextEdit;

class PresetNameFieldProxy final : public PresetNameField {
public:
    explicit PresetNameFieldProxy(TextEdit* const* field) : field_(field) {}
    std::string Text() const override;
    void SetText(const std::string& text) override;
    void Focus() override;

private:
    TextEdit* const* field_;
};

} // namespace kep::vst3::winui
