/*
 * Lays out and draws the save button's face: a floppy-disk icon and the word "Save", centred as
 * one group inside the top-bar face. The face is drawn through drawTopBarButtonFace in fixed
 * colours. Layout places the icon, and draw places the text just after the icon's frame, so the
 * text follows wherever layout put the icon.
 */
#include "KepSampleEditor/Sequencer/SavePresetButtonLabel.h"

#include "KepSampleEditor/Sequencer/TopBarButtonFace.h"
#include "KepSampleEditor/Window/TopBarFloppyDiskIcon.h"

namespace kep {
namespace {
constexpr ui::Color kContent = ui::Color::fromRGB24(0x6B6B70);
constexpr double kIconSide = 14;
constexpr double kSavePresetButtonLabelSpacing = 8;
constexpr double kSavePresetButtonLabelPadX = 12;
const char* const kSaveTitle = "Save";

ui::TextStyle saveLabelStyle() { return {ui::Font::system(12, ui::FontWeight::semibold), kContent}; }
}  // namespace

SavePresetButtonLabel::SavePresetButtonLabel() {
  // The label takes no touches, so taps reach the button that holds it.
  setHitTestMode(ui::HitTestMode::none);
  auto icon = std::make_unique<TopBarFloppyDiskIcon>();
  icon->setColor(kContent);
  icon_ = addChild(std::move(icon));
}

ui::Size SavePresetButtonLabel::sizeThatFits(const ui::ProposedSize&) {
  // The width is icon, gap, text and padding on both sides; a 28-point text width gives 14 + 8 +
  // 28 + 24 = 74.
  return {kIconSide + kSavePresetButtonLabelSpacing + singleLineTextSize(kSaveTitle, saveLabelStyle()).width + 2 * kSavePresetButtonLabelPadX, kTopBarControlHeight};
}

void SavePresetButtonLabel::layout() {
  const ui::Rect face = topBarButtonFace(bounds());
  // The icon and text are centred together, so the icon starts half the group's width left of the
  // face's centre.
  const double group = kIconSide + kSavePresetButtonLabelSpacing + singleLineTextSize(kSaveTitle, saveLabelStyle()).width;
  icon_->setFrame({face.midX() - group / 2, face.midY() - kIconSide / 2, kIconSide, kIconSide});
}

void SavePresetButtonLabel::draw(ui::Canvas& canvas) {
  const ui::Rect face = topBarButtonFace(bounds());
  drawTopBarButtonFace(canvas, face, ui::Color::fromRGB24(0x1C1C20), ui::Color::fromRGB24(0x232323), [] {});
  // The text starts one gap after the icon, which relies on layout having placed the icon first.
  const double x = icon_->frame().maxX() + kSavePresetButtonLabelSpacing;
  canvas.drawText(kSaveTitle, saveLabelStyle(), ui::Rect::fromEdges(x, face.y, face.maxX() - kSavePresetButtonLabelPadX + 1, face.maxY()));
}

}  // namespace kep
