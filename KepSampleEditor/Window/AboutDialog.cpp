/*
 * Builds the About panel as a column inside a modal panel: a header with a close action, the
 * wordmark, a tips link and a version row. Each action writes to the sample store instead of
 * closing views itself, so whatever observes the store removes the dialog. Sizing and layout both
 * defer to the panel.
 */
#include "KepSampleEditor/Window/AboutDialog.h"

#include "KepSampleEditor/Controls/KepButton.h"
#include "KepSampleEditor/Window/ModalHeader.h"
#include "KepSampleEditor/Window/ModalPanel.h"
#include "Shared/AppVersion.h"
#include "Shared/SampleStore/SampleStore.h"
#include "ui/Canvas.h"
#include "ui/Label.h"
#include "ui/StackView.h"
#include "ui/TextLayout.h"

namespace kep {
namespace {

// The wordmark, centred across the panel and moved up by 8 points.
class Wordmark : public ui::Label {
public:
  Wordmark()
      : ui::Label("kep", ui::TextStyle{ui::Font::system(31, ui::FontWeight::bold), ui::Color::fromRGB24(0xD0D0D3), 11}) {
    setIdentifier("wordmark");
  }
  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override {
    // Measures unconstrained to get the text's natural size, then takes the proposed width so
    // centring spans the panel; a natural height of 40 gives 32, and anything under 8 clamps to 0.
    const ui::Size s = ui::Label::sizeThatFits({std::nullopt, std::nullopt});
    return {proposal.width.value_or(s.width), std::max(0.0, s.height - 8)};
  }
  void draw(ui::Canvas& canvas) override {
    // The text keeps its natural height; the block is 8 points shorter at the top.
    canvas.save();
    // Shifting up by the same 8 points that sizeThatFits removed keeps the glyphs whole while the
    // block sits higher; save and restore keep the shift to this label.
    canvas.translate(0, -8);
    ui::Label::draw(canvas);
    canvas.restore();
  }
};

class TipsLink : public KepButton {
public:
  explicit TipsLink(std::function<void()> action) : KepButton(KepButtonStyle::plain) {
    setAction(std::move(action));
    setIdentifier("Show the tips panel");
    auto label = std::make_unique<ui::Label>(
        "Show the tips panel",
        ui::TextStyle{ui::Font::system(10, ui::FontWeight::medium), ui::Color::fromRGB24(0x9A9EA5), 0, false, true});
    setLabel(std::move(label));
  }
  ui::Size sizeThatFits(const ui::ProposedSize&) override {
    // Takes the label's own size plus 6 points of height and ignores the proposal, so the link
    // never stretches across the panel.
    const ui::Size s = label()->measure({});
    return {s.width, s.height + 6};
  }
};

}  // namespace

AboutDialog::AboutDialog(SampleStore& store) {
  // Pass-through hit testing means presses that miss the panel are not taken by this view itself.
  setHitTestMode(ui::HitTestMode::passThrough);
  auto panel = makeModalPanel(380);
  panel_ = panel.get();
  addChild(std::move(panel));
  // The closures below keep a raw pointer to the store, so the store must outlive this dialog.
  SampleStore* s = &store;
  panel_->add(std::make_unique<ModalHeader>("About", [s] { s->isAboutPresented.set(false); }));
  auto* mark = panel_->add(std::make_unique<Wordmark>());
  mark->setAlignment(ui::Alignment::top());
  panel_->add(std::make_unique<TipsLink>([s] { s->showTipsFromAbout(); }));
  auto row = std::make_unique<ui::StackView>(ui::Axis::horizontal, 8, ui::StackAlignment::center);
  row->setHitTestMode(ui::HitTestMode::passThrough);
  auto* version = row->emplace<ui::Label>("version " + appVersionText(),
                                          ui::TextStyle{ui::Font::system(10, ui::FontWeight::medium),
                                                        ui::Color::fromRGB24(0x6B6B70)});
  version->setOpacity(0.8);
  version->setIdentifier("version");
  row->emplace<ui::Spacer>();
  panel_->add(std::move(row));
}

ui::Size AboutDialog::sizeThatFits(const ui::ProposedSize& proposal) { return panel_->measure(proposal); }

void AboutDialog::layout() { panel_->setFrame(bounds()); }

}  // namespace kep
