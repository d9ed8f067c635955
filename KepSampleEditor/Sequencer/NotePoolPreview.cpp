/*
 * Draws the note pool preview as fixed columns of two text lines, "k" plus a 1-based index over
 * the note name, and measures itself with the same constants so its size matches what is drawn.
 * setNotes is the only way the notes change, and it asks both the view and its parent for a new
 * layout because the width depends on the note count. noteName builds each name from the semitone
 * table passed to the constructor.
 */
#include "KepSampleEditor/Sequencer/NotePoolPreview.h"

#include "ui/Canvas.h"
#include "ui/TextLayout.h"

#include <algorithm>

namespace kep {
namespace {
constexpr ui::Color kNotePoolPreviewMuted = ui::Color::fromRGB24(0x6B6B70);
constexpr ui::Color kNotePoolPreviewAccent = ui::Color::fromRGB24(0xCBCACB);
constexpr double kColumn = 34;
constexpr double kNotePoolPreviewEllipsis = 18;
constexpr double kNotePoolPreviewSpacing = 4;
const ui::TextStyle kUpper{ui::Font::system(12, ui::FontWeight::semibold), kNotePoolPreviewMuted};
const ui::TextStyle kLower{ui::Font::system(14, ui::FontWeight::semibold), kNotePoolPreviewAccent};
const ui::TextStyle kEmpty{ui::Font::system(13), kNotePoolPreviewMuted};
}  // namespace

NotePoolPreview::NotePoolPreview(std::array<std::string, 12> semitones) : semitones_(std::move(semitones)) {
  setIdentifier("note-pool-preview");
  setHitTestMode(ui::HitTestMode::none);
}

// Equal notes return early, so no relayout or redraw happens when nothing changed.
void NotePoolPreview::setNotes(std::vector<int64_t> notes) {
  if (notes_ == notes) return;
  notes_ = std::move(notes);
  setNeedsLayout();
  if (parent()) parent()->setNeedsLayout();
  setNeedsDisplay();
}

std::string NotePoolPreview::noteName(int64_t note) const {
  // The double modulo keeps the pitch class in 0...11 for negative notes too. For 61 the pitch
  // class is 1 and the octave is 61 / 12 - 2 = 3.
  const int64_t pc = ((note % 12) + 12) % 12;
  return semitones_[static_cast<size_t>(pc)] + std::to_string(note / 12 - 2);
}

ui::Size NotePoolPreview::sizeThatFits(const ui::ProposedSize&) {
  // An empty pool measures as the single "-" glyph, which matches what draw paints in that case.
  if (notes_.empty()) return ui::TextLayout::cached("-", kEmpty)->size();
  const size_t shown = std::min<size_t>(notes_.size(), kShown);
  // The width is shown columns plus the gaps between them. Eight or more notes give 8 * 34 + 7 * 4
  // = 300, and three notes give 3 * 34 + 2 * 4 = 110.
  double width = static_cast<double>(shown) * kColumn + static_cast<double>(shown - 1) * kNotePoolPreviewSpacing;
  // More than eight notes add one more gap and the ellipsis column, 300 + 4 + 18 = 322.
  if (notes_.size() > kShown) width += kNotePoolPreviewSpacing + kNotePoolPreviewEllipsis;
  // The height is the two line heights with 1 point between them. It is measured from sample
  // strings, so every note name gets the same height.
  const double height = ui::TextLayout::cached("k1", kUpper)->size().height + 1 + ui::TextLayout::cached("C3", kLower)->size().height;
  return {width, height};
}

void NotePoolPreview::draw(ui::Canvas& canvas) {
  const ui::Rect b = bounds();
  if (notes_.empty()) {
    canvas.drawText("-", kEmpty, b);
    return;
  }
  const double upperHeight = ui::TextLayout::cached("k1", kUpper)->size().height;
  const double lowerHeight = ui::TextLayout::cached("C3", kLower)->size().height;
  const size_t shown = std::min<size_t>(notes_.size(), kShown);
  double x = 0;
  for (size_t i = 0; i < shown; ++i) {
    canvas.drawText("k" + std::to_string(i + 1), kUpper, {x, 0, kColumn, upperHeight});
    canvas.drawText(noteName(notes_[i]), kLower, {x, upperHeight + 1, kColumn, lowerHeight});
    x += kColumn + kNotePoolPreviewSpacing;
  }
  // After the loop x already includes the trailing gap, so the ellipsis starts at 8 * (34 + 4) =
  // 304 and ends at 322, the width sizeThatFits reported.
  if (notes_.size() > kShown) {
    canvas.drawText("...", kUpper, {x, 0, kNotePoolPreviewEllipsis, upperHeight});
    canvas.drawText("...", kLower, {x, upperHeight + 1, kNotePoolPreviewEllipsis, lowerHeight});
  }
}

}  // namespace kep
