#include "KepSampleEditor/SequencerDialogs/MidiSetupTextCell.h"

#include "KepSampleEditor/SequencerDialogs/SequencerDialogColors.h"
#include "ui/Canvas.h"
#include "ui/Label.h"

namespace kep {
namespace {
constexpr double kMidiSetupTextCellPadding = 12;
}

MidiSetupTextCell::MidiSetupTextCell(std::string title, std::vector<std::string> lines) {
  setHitTestMode(ui::HitTestMode::none);
  // stack_ is the only direct child, and both sizing and layout work on it alone.
  stack_ = emplace<ui::StackView>(ui::Axis::vertical, 10, ui::StackAlignment::start);
  auto* heading = stack_->emplace<ui::Label>(std::move(title), ui::TextStyle{ui::Font::system(14, ui::FontWeight::bold), seqColors::lightText});
  heading->setLineBreak(ui::LineBreak::wrap);
  heading->setAlignment(ui::Alignment::leading());
  auto* body = stack_->emplace<ui::StackView>(ui::Axis::vertical, 6, ui::StackAlignment::start);
  // Each line is moved into its label, leaving the vector's strings empty afterwards.
  for (auto& line : lines) {
    auto* label = body->emplace<ui::Label>(std::move(line), ui::TextStyle{ui::Font::system(13, ui::FontWeight::medium), seqColors::lightText});
    label->setLineBreak(ui::LineBreak::wrap);
    label->setAlignment(ui::Alignment::leading());
  }
}

ui::Size MidiSetupTextCell::sizeThatFits(const ui::ProposedSize& proposal) {
  const double width = proposal.width.value_or(400);
  // A 426-wide cell measures its stack at 402 points and adds 24 to the stack's height.
  const ui::Size content = stack_->measure({width - 2 * kMidiSetupTextCellPadding, std::nullopt});
  return {width, content.height + 2 * kMidiSetupTextCellPadding};
}

void MidiSetupTextCell::layout() {
  const ui::Size content = stack_->measure({size().width - 2 * kMidiSetupTextCellPadding, std::nullopt});
  // The stack is framed at (12, 12) at its measured height, matching what sizeThatFits reported.
  stack_->setFrame({kMidiSetupTextCellPadding, kMidiSetupTextCellPadding, size().width - 2 * kMidiSetupTextCellPadding, content.height});
}

void MidiSetupTextCell::draw(ui::Canvas& canvas) {
  canvas.fillRoundedRect(bounds(), 8, seqColors::fieldFill, ui::CornerStyle::continuous);
}

// The border is stroked in the overlay pass, apart from the fill drawn in draw.
void MidiSetupTextCell::drawOverlay(ui::Canvas& canvas) {
  canvas.strokeRoundedRect(bounds(), 8, seqColors::border, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
}

}  // namespace kep
