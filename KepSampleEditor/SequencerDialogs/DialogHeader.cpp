/*
 * Lays out a dialog header as a horizontal stack: the title, an optional inline action button,
 * then a flexible spacer that pushes the close button to the right edge.
 */
#include "KepSampleEditor/SequencerDialogs/DialogHeader.h"

#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/SequencerDialogs/DialogCloseButton.h"
#include "KepSampleEditor/SequencerDialogs/SequencerDialogColors.h"
#include "ui/Label.h"

namespace kep {

DialogHeader::DialogHeader(Config config) : ui::StackView(ui::Axis::horizontal, 8, ui::StackAlignment::center) {
  setHitTestMode(ui::HitTestMode::passThrough);
  auto* title = emplace<ui::Label>(config.title, ui::TextStyle{ui::Font::system(13, ui::FontWeight::bold), seqColors::lightText});
  title->setIdentifier("title");
  // The inline action appears only when both its title and its callback are given.
  if (config.inlineActionTitle && config.onInlineAction) {
    emplace<ui::Spacer>(2)->setFixedWidth(2);  // 10 points in all from the title
    auto label = std::make_unique<ui::Label>(
        *config.inlineActionTitle,
        ui::TextStyle{ui::Font::system(config.inlineActionFontSize, ui::FontWeight::semibold), config.inlineActionColor});
    auto padded = std::make_unique<ui::StackView>(ui::Axis::horizontal, 0);
    padded->setPadding({6, 8, 6, 8});
    padded->addChild(std::move(label));
    auto* button = emplace<TapButton>(std::move(padded));
    button->setAllowSecondaryTouches(true);
    button->setAction(std::move(config.onInlineAction));
    button->setIdentifier("inlineAction");
  }
  emplace<ui::Spacer>();
  // Without an onClose callback no close button is added and close_ is left unassigned.
  if (config.onClose) close_ = emplace<DialogCloseButton>(config.closeShowsLabel, std::move(config.onClose));
}

// A shorthand that builds a Config with only a title and a close action and delegates to the main
// constructor.
DialogHeader::DialogHeader(std::string title, std::function<void()> onClose)
    : DialogHeader([&] {
        Config config;
        config.title = std::move(title);
        config.onClose = std::move(onClose);
        return config;
      }()) {}

}  // namespace kep
