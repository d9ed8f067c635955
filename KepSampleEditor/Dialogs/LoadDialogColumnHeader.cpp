/*
 * Lays out a file dialog column's header. The title is drawn at the left and an optional accessory
 * sits at the right. Between them goes a path button whose text is cut from the front with an
 * ellipsis until it fits. update() replaces the path button rather than editing it, and layout
 * gives that button whatever room is left between title and accessory.
 */
#include "KepSampleEditor/Dialogs/LoadDialogColumnHeader.h"

#include "KepSampleEditor/Controls/KepButton.h"
#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"
#include "KepSampleEditor/Window/KepPalette.h"
#include "ui/Canvas.h"
#include "ui/TextLayout.h"

#include <algorithm>

namespace kep {
namespace {

namespace style = fileDialogStyle;

constexpr double kLoadDialogColumnHeaderSidePadding = 10;
constexpr double kLoadDialogColumnHeaderSpacing = 8;

ui::TextStyle columnTitleStyle() {
  return {ui::Font::system(11, ui::FontWeight::bold), style::columnHeaderTitle, 1};
}
ui::TextStyle pathStyle() {
  return {ui::Font::system(10, ui::FontWeight::semibold), KepPalette::slateBlue.opacity(0.75)};
}

// The path, one line, cut at its head so that the last folders stay visible.
class PathButton : public KepButton {
public:
  // Insets around the path text; sizeThatFits adds them to the text's natural size.
  static constexpr double kLeading = 4, kTrailing = 8, kVertical = 6;

  PathButton(std::string text, std::function<void()> action) : KepButton(KepInstantButtonStyle), text_(std::move(text)) {
    setAction(std::move(action));
    setIdentifier("path");
  }
  ui::Size sizeThatFits(const ui::ProposedSize&) override {
    const ui::Size text = ui::TextLayout::cached(text_, pathStyle())->size();
    return {text.width + kLeading + kTrailing, text.height + 2 * kVertical};
  }
  std::string shownText(double width) const {
    // Drops leading characters one at a time and keeps the first tail that fits after the
    // ellipsis, so the end of the path survives; if none fits, only the ellipsis shows.
    if (ui::TextLayout::measureWidth(text_, pathStyle()) <= width) return text_;
    for (size_t i = 1; i < text_.size(); ++i) {
      // UTF-8 continuation bytes (10xxxxxx) are skipped so a cut never splits a multi-byte
      // character.
      if ((static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) continue;  // inside a character
      std::string candidate = "…" + text_.substr(i);
      if (ui::TextLayout::measureWidth(candidate, pathStyle()) <= width) return candidate;
    }
    return "…";
  }

protected:
  void drawButton(ui::Canvas& canvas) override {
    // The text's room excludes both insets and never goes below zero.
    const double width = std::max(0.0, size().width - kLeading - kTrailing);
    auto layout = ui::TextLayout::cached(shownText(width), pathStyle());
    layout->draw(canvas, {kLeading, (size().height - layout->size().height) / 2});
  }

private:
  std::string text_;
};

}  // namespace

LoadDialogColumnHeader::LoadDialogColumnHeader(std::string title, std::string pathText, std::function<void()> pathAction,
                                               std::unique_ptr<ui::View> accessory)
    : title_(std::move(title)) {
  if (accessory) accessory_ = addChild(std::move(accessory));
  update(std::move(pathText), std::move(pathAction));
}

void LoadDialogColumnHeader::update(std::string pathText, std::function<void()> pathAction) {
  pathText_ = std::move(pathText);
  // The old button is detached rather than updated; a new one is made only when both the text and
  // an action are present.
  if (pathButton_) {
    pathButton_->removeFromParent();  // it may be running its own action
    pathButton_ = nullptr;
  }
  if (!pathText_.empty() && pathAction) pathButton_ = emplace<PathButton>(pathText_, std::move(pathAction));
  setNeedsLayout();
  setNeedsDisplay();
}

KepButton* LoadDialogColumnHeader::pathButton() const { return pathButton_; }

ui::Size LoadDialogColumnHeader::sizeThatFits(const ui::ProposedSize& proposal) {
  // The proposed width, or 200 when none is proposed, at the fixed 40-point height.
  return {proposal.width.value_or(200), kHeight};
}

void LoadDialogColumnHeader::layout() {
  const double width = size().width;
  const double titleWidth = ui::TextLayout::measureWidth(title_, columnTitleStyle());
  // trailing is the right edge still free; it starts inside the side padding and moves left past
  // the accessory and its spacing.
  double trailing = width - kLoadDialogColumnHeaderSidePadding;
  if (accessory_) {
    const ui::Size s = accessory_->measure(ui::ProposedSize::unspecified());
    accessory_->setFrame({trailing - s.width, (kHeight - s.height) / 2, s.width, s.height});
    trailing -= s.width + kLoadDialogColumnHeaderSpacing;
  }
  if (pathButton_) {
    const double x = kLoadDialogColumnHeaderSidePadding + titleWidth + kLoadDialogColumnHeaderSpacing;
    const ui::Size s = pathButton_->measure(ui::ProposedSize::unspecified());
    // Natural width, narrowed to the gap between title and trailing, down to 0; width 300, no
    // accessory and a 60-point title give x 78 and at most 212 points.
    const double w = std::max(0.0, std::min(s.width, trailing - x));
    pathButton_->setFrame({x, (kHeight - s.height) / 2, w, s.height});
  }
}

void LoadDialogColumnHeader::draw(ui::Canvas& canvas) {
  canvas.fillRect(bounds(), style::columnHeaderFill);
  auto title = ui::TextLayout::cached(title_, columnTitleStyle());
  title->draw(canvas, {kLoadDialogColumnHeaderSidePadding, (kHeight - title->size().height) / 2});
  canvas.fillRect({0, size().height - 1, size().width, 1}, style::columnHeaderLine);
}

}  // namespace kep
