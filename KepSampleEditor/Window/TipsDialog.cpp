/*
 * Builds the "Getting started" modal: a header, one bulleted rich-text paragraph per tip, and two
 * buttons that act on the store. Each paragraph is owned by a TipRow, which draws the bullet and
 * places the paragraph beside it. The dialog keeps raw pointers to the paragraphs, so
 * setPanelWidth can reach each row through its parent and pass on the paragraph width that
 * paragraphWidth derives from the panel width.
 */
#include "KepSampleEditor/Window/TipsDialog.h"

#include "KepSampleEditor/Window/KepModalColors.h"
#include "KepSampleEditor/Window/ModalActionButtonLabeled.h"
#include "KepSampleEditor/Window/ModalHeader.h"
#include "KepSampleEditor/Window/ModalPanel.h"
#include "Shared/SampleStore/SampleStore.h"
#include "ui/Canvas.h"
#include "ui/FontLibrary.h"
#include "ui/Label.h"
#include "ui/StackView.h"

#include <algorithm>

namespace kep {
namespace {

// A bullet and its paragraph, the bullet beside the first line.
class TipRow : public ui::View {
public:
  TipRow(ui::Label* paragraph, double width) : width_(width) {
    setHitTestMode(ui::HitTestMode::none);
    paragraph_ = paragraph;
  }
  void setParagraphWidth(double width) {
    width_ = width;
    setNeedsLayout();
  }
  ui::Size sizeThatFits(const ui::ProposedSize&) override {
    const ui::Size p = paragraph_->measure({width_, std::nullopt});
    // The row is the 4-point bullet, a 9-point gap and the paragraph, so a 310-point paragraph
    // gives a 323-point row; its height is the paragraph's wrapped height.
    return {4 + 9 + width_, p.height};
  }
  void layout() override {
    const ui::Size p = paragraph_->measure({width_, std::nullopt});
    // The x of 13 is the bullet's 4 points plus the 9-point gap.
    paragraph_->setFrame({13, 0, width_, p.height});
  }
  void draw(ui::Canvas& canvas) override {
    // The bullet stands on the first line's baseline, moved up by 3 points.
    const double baseline = ui::FontLibrary::shared().metrics(ui::Font::system(13)).ascent;
    canvas.fillEllipse({0, baseline - 4 - 3, 4, 4}, modalColors::sand);
  }

private:
  ui::Label* paragraph_;
  double width_;
};

}  // namespace

const std::array<GettingStartedTip, 5>& gettingStartedTips() {
  // The array is built once, on the first call; the views point at string literals, so they stay
  // valid for the program's whole run.
  static const std::array<GettingStartedTip, 5> tips{{
      {"Samples live inside the preset.",
       "No links to external files, no audio shared between slots. Never worry about breaking another slot/preset "
       "when editing a sample."},
      {"Every recording is also stored to the Recordings folder.", "Just in case. Browse it from the LOAD dialog."},
      {"Default format is mono, 12-bit, 32 kHz.", "Degrade your samples even more in the sample edit dialog."},
      {"30 seconds.", "Both recording and importing are capped at 30 seconds per sample."},
      {"Trim and degrade your samples.",
       "Fitting sounds into a few kilobytes is half the magic of vintage samplers."},
  }};
  return tips;
}

// Example: a 400-point panel gives 310, and any panel narrower than 310 gets the 220-point floor.
double TipsDialog::paragraphWidth(double panelWidth) { return std::max(220.0, panelWidth - 90); }

TipsDialog::TipsDialog(SampleStore& store, double panelWidth) : panelWidth_(panelWidth) {
  setHitTestMode(ui::HitTestMode::passThrough);
  auto panel = makeModalPanel(panelWidth_);
  panel_ = panel.get();
  addChild(std::move(panel));
  panel_->add(std::make_unique<ModalHeader>("Getting started"));

  auto tips = std::make_unique<ui::StackView>(ui::Axis::vertical, 9, ui::StackAlignment::start);
  tips->setHitTestMode(ui::HitTestMode::none);
  for (const auto& tip : gettingStartedTips()) {
    auto paragraph = std::make_unique<ui::Label>();
    paragraph->setRichText({
        {std::string(tip.title) + " ", {ui::Font::system(13, ui::FontWeight::semibold), modalColors::lightText}},
        {std::string(tip.body), {ui::Font::system(13), ui::Color::fromRGB24(0xA0A5AE)}},
    });
    paragraph->setLineBreak(ui::LineBreak::wrap);
    paragraph->setAlignment(ui::Alignment::topLeading());
    // The row stores the label's pointer before taking ownership of the label, so the pointer
    // lives as long as the row.
    auto row = std::make_unique<TipRow>(paragraph.get(), paragraphWidth(panelWidth_));
    paragraphs_.push_back(static_cast<ui::Label*>(row->addChild(std::move(paragraph))));
    tips->addChild(std::move(row));
  }
  panel_->add(std::move(tips));

  SampleStore* s = &store;
  auto buttons = std::make_unique<ui::StackView>(ui::Axis::horizontal, 16, ui::StackAlignment::center);
  buttons->setHitTestMode(ui::HitTestMode::passThrough);
  buttons->emplace<ui::Spacer>();
  buttons->add(std::make_unique<ModalActionButtonLabeled>(ModalActionButtonLabeled::Config{
      "Don't show again", modalColors::sand, false, true, true, [s] { s->dismissTips(true); }}));
  buttons->add(std::make_unique<ModalActionButtonLabeled>(ModalActionButtonLabeled::Config{
      "OK", modalColors::sand, true, true, false, [s] { s->isTipsPresented.set(false); }}));
  panel_->add(std::move(buttons));
}

void TipsDialog::setPanelWidth(double width) {
  if (width == panelWidth_) return;
  panelWidth_ = width;
  panel_->setWidth(width);
  // Each paragraph's parent is the TipRow it was added to, which is why this cast holds.
  for (ui::Label* p : paragraphs_) static_cast<TipRow*>(p->parent())->setParagraphWidth(paragraphWidth(width));
  setNeedsLayout();
}

ui::Size TipsDialog::sizeThatFits(const ui::ProposedSize& proposal) { return panel_->measure(proposal); }

void TipsDialog::layout() { panel_->setFrame(bounds()); }

}  // namespace kep
