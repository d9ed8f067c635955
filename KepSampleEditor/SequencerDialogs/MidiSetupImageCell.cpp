/*
 * Shows one help picture loaded from the bundle's resources folder as "<name>.png". It sizes
 * itself from the picture's aspect ratio with a 120-point floor, and draws it fitted inside 8
 * points of padding on a rounded field. When no image was loaded it draws a "Missing image"
 * message instead.
 */
#include "KepSampleEditor/SequencerDialogs/MidiSetupImageCell.h"

#include "KepSampleEditor/SequencerDialogs/SequencerDialogColors.h"
#include "platform/BundleResources.h"
#include "ui/Canvas.h"
#include "ui/ImageView.h"

#include <algorithm>

namespace kep {
namespace {
constexpr double kMidiSetupImageCellPadding = 8;
constexpr double kMidiSetupImageCellMinHeight = 120;
}  // namespace

MidiSetupImageCell::MidiSetupImageCell(std::string imageResourceName) : name_(std::move(imageResourceName)) {
  setHitTestMode(ui::HitTestMode::none);
  // The identifier embeds the resource name, for example "image:1_midi".
  setIdentifier("image:" + name_);
  // An empty resources folder, a name containing '/', or the names "." and ".." skip loading,
  // leaving image_ empty.
  const auto folder = platform::bundleResourcesFolder();
  // Only a plain resource name is looked up; anything with a path in it is no resource.
  if (!folder.empty() && name_.find('/') == std::string::npos && name_ != ".." && name_ != ".")
    image_ = ui::Image::load(folder / (name_ + ".png"));
}

std::string MidiSetupImageCell::missingText() const { return "Missing image: " + name_ + ".png"; }

ui::Size MidiSetupImageCell::sizeThatFits(const ui::ProposedSize& proposal) {
  const double width = proposal.width.value_or(400);
  double height = kMidiSetupImageCellMinHeight;
  if (image_) {
    const ui::Size picture = image_.size();
    // The height keeps the picture's aspect inside the padding. A 426-wide cell with an 800×400
    // picture gives (426 - 16) × 400 / 800 + 16 = 221. The width check avoids dividing by zero.
    if (picture.width > 0) height = std::max(kMidiSetupImageCellMinHeight, (width - 2 * kMidiSetupImageCellPadding) * picture.height / picture.width + 2 * kMidiSetupImageCellPadding);
  }
  return {width, height};
}

void MidiSetupImageCell::draw(ui::Canvas& canvas) {
  const ui::Rect b = bounds();
  {
    // The scope confines the rounded clip to the fill and picture, so the border stroked after it
    // is not clipped.
    ui::Canvas::Scope scope(canvas);
    canvas.clipRoundedRect(b, 8, ui::CornerStyle::continuous);
    canvas.fillRect(b, seqColors::fieldFill);
    const ui::Rect inner{b.x + kMidiSetupImageCellPadding, b.y + kMidiSetupImageCellPadding, b.width - 2 * kMidiSetupImageCellPadding, b.height - 2 * kMidiSetupImageCellPadding};
    if (image_) {
      // Fit mode scales the picture to lie wholly inside the inner rectangle with its aspect kept.
      canvas.drawImage(image_, ui::ImageView::placement(image_.size(), inner, ui::ContentMode::fit));
    } else {
      canvas.drawText(missingText(), {ui::Font::system(12, ui::FontWeight::semibold), seqColors::mutedText}, inner,
                      ui::TextAlignment::center);
    }
  }
  canvas.strokeRoundedRect(b, 8, seqColors::border, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
}

}  // namespace kep
