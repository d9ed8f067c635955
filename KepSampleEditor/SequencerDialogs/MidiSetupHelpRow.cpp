/*
 * Lays out one help topic in two equal columns 12 points apart. The left is a stack of the text
 * cell and the optional scroll hint; the right is the image cell. The row is as tall as the taller
 * column.
 */
#include "KepSampleEditor/SequencerDialogs/MidiSetupHelpRow.h"

#include "KepSampleEditor/SequencerDialogs/MidiSetupImageCell.h"
#include "KepSampleEditor/SequencerDialogs/MidiSetupScrollHint.h"
#include "KepSampleEditor/SequencerDialogs/MidiSetupTextCell.h"
#include "ui/StackView.h"

#include <algorithm>

namespace kep {

MidiSetupHelpRow::MidiSetupHelpRow(std::string title, std::vector<std::string> lines, std::string imageResourceName,
                                   bool showsScrollHint) {
  // The row itself takes no hits.
  setHitTestMode(ui::HitTestMode::none);
  auto left = std::make_unique<ui::StackView>(ui::Axis::vertical, 0, ui::StackAlignment::center);
  left->addChild(std::make_unique<MidiSetupTextCell>(std::move(title), std::move(lines)));
  if (showsScrollHint) left->addChild(std::make_unique<MidiSetupScrollHint>());
  left_ = addChild(std::move(left));
  right_ = addChild(std::make_unique<MidiSetupImageCell>(std::move(imageResourceName)));
}

ui::Size MidiSetupHelpRow::sizeThatFits(const ui::ProposedSize& proposal) {
  // With no proposed width the row assumes 864 points, giving columns of (864 - 12) / 2 = 426.
  const double width = proposal.width.value_or(864);
  const double column = columnWidth(width);
  // Each column is measured at the column width with free height, and the larger height wins.
  return {width, std::max(left_->measure({column, std::nullopt}).height, right_->measure({column, std::nullopt}).height)};
}

void MidiSetupHelpRow::layout() {
  const double column = columnWidth(size().width);
  left_->setFrame({0, 0, column, left_->measure({column, std::nullopt}).height});
  // The right column starts at column + 12. Both columns keep their own height from the top rather
  // than stretching to the row.
  right_->setFrame({column + 12, 0, column, right_->measure({column, std::nullopt}).height});
}

}  // namespace kep
