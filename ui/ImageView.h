#pragma once
// Shows a picture in its bounds.

#include "ui/Image.h"
#include "ui/View.h"

namespace kep::ui {

// stretch: fills the bounds exactly; fit: whole picture, aspect kept; fill: covers the bounds,
// aspect kept, overflow clipped; center: natural size, centred.
enum class ContentMode { stretch, fit, fill, center };

class ImageView : public View {
public:
    explicit ImageView(Image image = {}, ContentMode mode = ContentMode::fit);
    void setImage(Image image);
    const Image& image() const { return image_; }
    void setContentMode(ContentMode mode);

    // Where the picture lands in a box.
    static Rect placement(Size picture, const Rect& box, ContentMode mode);

    Size sizeThatFits(const ProposedSize& proposal) override;
    void draw(Canvas& canvas) override;

private:
    Image image_;
    ContentMode mode_;
};

} // namespace kep::ui
