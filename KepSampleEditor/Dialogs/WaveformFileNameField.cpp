/*
 * Builds the NAME row: a caption, a rounded box, a text field inside the box, and a clear mark
 * that exists only while the draft is non-empty. Each edit, Return and loss of focus goes through
 * commit. Commit offers onCommit the draft, or the last known name when the draft is empty, and
 * only when that name differs from value_. value_ changes only through setValue, so the owner must
 * pass an accepted name back. While the field is focused, such a value updates the fallback name
 * but leaves the typed draft alone.
 */
#include "KepSampleEditor/Dialogs/WaveformFileNameField.h"

#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"
#include "KepSampleEditor/Dialogs/KepSmallButton.h"
#include "ui/Canvas.h"
#include "ui/TextField.h"
#include "ui/TextLayout.h"

namespace kep {
namespace {

namespace style = fileDialogStyle;

constexpr double kNameBoxWidth = 188;
constexpr double kNameBoxHeight = 30;
constexpr double kNameFieldSpacing = 12;

}  // namespace

WaveformFileNameField::WaveformFileNameField(std::string value, std::function<void(const std::string&)> onCommit)
    : value_(std::move(value)), onCommit_(std::move(onCommit)) {
  setIdentifier("NAME");
  field_ = emplace<ui::TextField>();
  field_->setPlaceholder("sample");
  field_->setStyle({ui::Font::system(11.6), ui::Color::fromBytes(219, 223, 230, 0.9)});
  field_->setCaretColor(ui::Color::fromBytes(219, 223, 230, 0.9));
  // The right inset of 26 keeps text clear of the 18-point clear mark, which sits 7 points inside
  // the box's right edge.
  field_->setTextInsets({0, 8, 0, 26});
  field_->setOnChange([this](const std::string& text) {
    draft_ = text;
    refreshClearButton();
    // Each keystroke is offered at once: with value_ "kick", typing "s" at the end offers "kicks"
    // without waiting for Return.
    commit();
  });
  field_->setOnSubmit([this] { commit(); });
  field_->setOnFocusChange([this](bool focused) {
    setNeedsLayout();  // the text sits one point lower while focused
    // Leaving the field offers the current draft once more if it still differs from value_.
    if (!focused) commit();
  });
  // On appear: the draft and the last known name are the current name.
  previousName_ = value_;
  setDraft(value_);
}

void WaveformFileNameField::setDraft(std::string draft) {
  draft_ = std::move(draft);
  // The field is written only when its text differs from the draft.
  if (field_->text() != draft_) field_->setText(draft_);
  refreshClearButton();
}

void WaveformFileNameField::commit() {
  // An empty draft falls back to previousName_. With value_ and previousName_ both "kick",
  // clearing the field offers "kick", which equals value_, so onCommit is not called.
  const std::string& name = draft_.empty() ? previousName_ : draft_;
  if (name != value_ && onCommit_) onCommit_(name);
}

void WaveformFileNameField::setValue(std::string value) {
  // An equal value returns early, so neither the fallback name nor the draft is touched.
  if (value == value_) return;
  value_ = std::move(value);
  previousName_ = value_;
  // While focused, the typed draft stays; the new name still becomes the fallback for an emptied
  // field.
  if (!field_->isFocused()) setDraft(value_);
}

void WaveformFileNameField::refreshClearButton() {
  // The button is added or removed only when the draft's emptiness flips, so keystrokes in a
  // non-empty field reuse the same button.
  if (draft_.empty() && clear_) {
    clear_->removeFromParent();  // it may be running its own action
    clear_ = nullptr;
  } else if (!draft_.empty() && !clear_) {
    KepSmallButton::Config c;
    c.text = "xmark.circle.fill";
    c.isSymbol = true;
    c.fontSize = 14;
    c.weight = ui::FontWeight::semibold;
    c.color = ui::Color::fromBytes(128, 136, 147, 0.78);
    c.minSize = {18, 18};
    c.fixedSize = true;
    c.style = KepButtonStyle::plain;
    clear_ = emplace<KepSmallButton>(c, [this] {
      // Empties the draft, commits (which offers previousName_), then refocuses the field so
      // typing can resume.
      setDraft("");
      commit();
      field_->focus();
    });
    clear_->setIdentifier("clear");
  }
  setNeedsLayout();
}

ui::Rect WaveformFileNameField::editBox() const {
  const double caption = ui::TextLayout::measureWidth("NAME", style::captionStyle());
  // The box starts 12 points right of the measured caption and is centred vertically; at the
  // fitted height of 30 its y is 0.
  return {caption + kNameFieldSpacing, (size().height - kNameBoxHeight) / 2, kNameBoxWidth, kNameBoxHeight};
}

ui::Size WaveformFileNameField::sizeThatFits(const ui::ProposedSize&) {
  return {ui::TextLayout::measureWidth("NAME", style::captionStyle()) + kNameFieldSpacing + kNameBoxWidth, kNameBoxHeight};
}

void WaveformFileNameField::layout() {
  const ui::Rect box = editBox();
  field_->setFrame(box.offset(0, field_->isFocused() ? 1 : 0));
  // The 18 x 18 clear mark's right edge is 7 points inside the box, and the mark is centred on the
  // box's middle.
  if (clear_) clear_->setFrame({box.maxX() - 7 - 18, box.midY() - 9, 18, 18});
}

void WaveformFileNameField::draw(ui::Canvas& canvas) {
  auto caption = ui::TextLayout::cached("NAME", style::captionStyle());
  caption->draw(canvas, {0, (size().height - caption->size().height) / 2});
  canvas.fillRoundedRect(editBox(), 6, style::fieldFill, ui::CornerStyle::continuous);
}

void WaveformFileNameField::drawOverlay(ui::Canvas& canvas) {
  canvas.strokeRoundedRect(editBox(), 6, style::fieldOutline, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
}

}  // namespace kep
