/*
 * Builds a dialog's title row as a horizontal stack with 8-point spacing: the title, an optional
 * inline action, a flexible spacer, and an optional close button. Each optional part is created
 * only when its inputs are set, so the inline action needs both caption and callback, and the
 * close button needs onClose. Otherwise its accessor stays null.
 */
#include "KepSampleEditor/Sequencer/StepsModalHeader.h"

#include "KepSampleEditor/Sequencer/StepsModalCloseButton.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "ui/Label.h"

namespace kep {

StepsModalHeader::StepsModalHeader(Config config) : ui::StackView(ui::Axis::horizontal, 8) {
  auto title = std::make_unique<ui::Label>(config.title, ui::TextStyle{ui::Font::system(13, ui::FontWeight::bold),
                                                                       ui::Color::fromRGB24(0xD0D0D3)});
  title->setIdentifier("modal-title");
  add(std::move(title));
  // Either part alone adds nothing to the row.
  if (config.inlineActionTitle && config.onInlineAction) {
    add(std::make_unique<ui::Spacer>(2))->setFixedWidth(2);  // 10 points from the title with the stack's 8
    auto caption = std::make_unique<ui::Label>(
        *config.inlineActionTitle,
        ui::TextStyle{ui::Font::system(config.inlineActionFontSize, ui::FontWeight::semibold), config.inlineActionColor});
    auto padded = std::make_unique<ui::StackView>(ui::Axis::horizontal, 0);
    // The caption sits inside 6 by 8 points of padding, all of it content of the TapButton.
    padded->setPadding({6, 8, 6, 8});
    padded->add(std::move(caption));
    inlineAction_ = add(std::make_unique<TapButton>(std::move(padded)));
    inlineAction_->setAllowSecondaryTouches(true);
    inlineAction_->setAction(std::move(config.onInlineAction));
    inlineAction_->setIdentifier("modal-inline-action");
  }
  // The flexible spacer pushes the close button to the trailing end.
  add(std::make_unique<ui::Spacer>());
  // true lets secondary touches press the close button.
  if (config.onClose) close_ = emplace<StepsModalCloseButton>(true, config.closeShowsLabel, std::move(config.onClose));
}

}  // namespace kep
