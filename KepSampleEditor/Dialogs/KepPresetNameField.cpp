/*
 * Draws a rounded text field for the preset save name, kept in step with the SampleStore's
 * presetDialogSaveName in both directions. Edits write to the store, and the store's observer
 * calls refresh, which sets the text, the right inset and the clear button. Return commits the
 * save through the store.
 */
#include "KepSampleEditor/Dialogs/KepPresetNameField.h"

#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"
#include "KepSampleEditor/Dialogs/KepSmallButton.h"
#include "Shared/SampleStore/SampleStore.h"
#include "ui/Canvas.h"
#include "ui/TextField.h"

namespace kep {
namespace {

namespace style = fileDialogStyle;

constexpr ui::Color kFieldFill = ui::Color::fromBytes(18, 21, 27);
constexpr ui::Color kPresetNameFieldText = ui::Color::fromBytes(202, 208, 217, 0.95);

}  // namespace

KepPresetNameField::KepPresetNameField(SampleStore& store) : store_(store) {
  setIdentifier("presetName");
  field_ = emplace<ui::TextField>();
  field_->setPlaceholder("Preset name");
  field_->setStyle({ui::Font::system(12.5, ui::FontWeight::semibold), kPresetNameFieldText});
  field_->setCaretColor(kPresetNameFieldText);
  field_->setText(store_.presetDialogSaveName());
  field_->setOnChange([this](const std::string& text) { store_.setPresetDialogSaveName(text); });
  // Return saves, also with a blank name (the store then says why it cannot).
  field_->setOnSubmit([this] { store_.commitPresetDialogSave(); });
  // Edits come back through this observer; refresh sets the text only when it differs, so typing
  // is not overwritten.
  subscription_ = store_.presetDialogSaveName.observe([this](const std::string&) { refresh(); });
  refresh();
}

void KepPresetNameField::refresh() {
  const std::string& name = store_.presetDialogSaveName();
  if (field_->text() != name) field_->setText(name);
  // The right inset grows to 30 while there is a name, leaving room for the 18-wide clear button
  // placed 7 from the edge.
  field_->setTextInsets({0, 10, 0, name.empty() ? 10.0 : 30.0});
  if (name.empty() && clear_) {
    clear_->removeFromParent();  // it may be running its own action
    clear_ = nullptr;
  } else if (!name.empty() && !clear_) {
    KepSmallButton::Config c;
    c.text = "xmark.circle.fill";
    c.isSymbol = true;
    c.fontSize = 12;
    c.weight = ui::FontWeight::semibold;
    c.color = style::buttonText;
    c.minSize = {18, 18};
    c.fixedSize = true;
    c.style = KepButtonStyle::plain;
    // Clearing empties the store's name, which removes this button through refresh, and puts the
    // focus back in the field.
    clear_ = emplace<KepSmallButton>(c, [this] {
      store_.setPresetDialogSaveName("");
      field_->focus();
    });
    clear_->setIdentifier("clear");
  }
  setNeedsLayout();
}

void KepPresetNameField::layout() {
  field_->setFrame(bounds());
  // The clear button is 18 square, 7 from the right and centred vertically; in a 200×24 field it
  // sits at x 175, y 3.
  if (clear_) clear_->setFrame({size().width - 7 - 18, (size().height - 18) / 2, 18, 18});
}

void KepPresetNameField::draw(ui::Canvas& canvas) {
  canvas.fillRoundedRect(bounds(), 4, kFieldFill, ui::CornerStyle::continuous);
}

void KepPresetNameField::drawOverlay(ui::Canvas& canvas) {
  // Drawn as an overlay, so the outline shows over the text field child.
  canvas.strokeRoundedRect(bounds(), 4, style::smallButtonOutline, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
}

}  // namespace kep
