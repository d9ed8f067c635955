/*
 * Reaches the name field through the editor's pointer at each call; with no field, Text is an
 * empty string and SetText and Focus do nothing.
 */
#include "vst3/winui/Editor/PresetNameFieldProxy.h"

#include "vst3/winui/Editor/TextEdit.h"

namespace kep::vst3::winui {

std::string PresetNameFieldProxy::Text() const { return *field_ != nullptr ? (*field_)->getText() : std::string(); }

void PresetNameFieldProxy::SetText(const std::string& text) {
    if (*field_ != nullptr) (*field_)->setText(text);
}

void PresetNameFieldProxy::Focus() {
    if (*field_ != nullptr) (*field_)->takeFocus();
}

} // namespace kep::vst3::winui
