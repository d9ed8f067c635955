/*
 * Hosts caller content in a top-bar button. An inner clip view, sized to the bounds and clipped to
 * the theme's corner radius, holds the content centred at its measured size. Hit testing is off
 * for both the clip view and the content, so the button receives every click in its frame. The
 * face is drawn clipped to the same radius, and an environment change triggers a new layout so a
 * new radius reshapes the clip.
 */
#include "KepSampleEditor/Controls/KepTopBarButton.h"

#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "ui/Canvas.h"

namespace kep {

KepTopBarButton::KepTopBarButton(std::function<void()> action, std::unique_ptr<ui::View> content)
    : KepButton(KepButtonStyle::plain) {
  // The content is clipped to the rounded shape but the whole frame takes the click.
  clip_ = emplace<ui::View>();
  clip_->setHitTestMode(ui::HitTestMode::none);
  setAction(std::move(action));
  setContent(std::move(content));
}

ui::View* KepTopBarButton::setContent(std::unique_ptr<ui::View> content) {
  // The old content is removed from the clip view before the new one is added, so the clip view
  // never holds more than one content child.
  if (content_) clip_->removeChild(content_);
  content_ = content ? clip_->addChild(std::move(content)) : nullptr;
  if (content_) content_->setHitTestMode(ui::HitTestMode::none);
  setNeedsLayout();
  return content_;
}

ui::Color KepTopBarButton::contentColor(const KepKnobTheme& theme) { return theme.color(KepThemeColor::topbarButtonText); }

double KepTopBarButton::cornerRadius() const {
  return environment(KepThemeKey).number(KepThemeNumber::topbarButtonRadius);
}

void KepTopBarButton::layout() {
  const ui::Rect b = bounds();
  clip_->setFrame(b);
  clip_->setClipShape(ui::Path::roundedRect(b, cornerRadius(), ui::CornerStyle::continuous));
  if (content_) {
    const ui::Size size = content_->measure(ui::ProposedSize::of(b.size()));
    // The content may be larger than the button; centring then spreads the excess evenly, and the
    // clip view trims it.
    content_->setFrame(ui::Rect::fromOriginSize(ui::Alignment::center().place(size, b), size));
  }
}

void KepTopBarButton::drawButton(ui::Canvas& canvas) {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const ui::Rect b = bounds();
  const double radius = cornerRadius();
  ui::Canvas::Scope scope(canvas);
  canvas.clipRoundedRect(b, radius, ui::CornerStyle::continuous);
  canvas.fillRect(b, theme.color(KepThemeColor::topbarButtonBg));
  canvas.strokeRoundedRect(b, radius, theme.color(KepThemeColor::topbarButtonBorder), ui::StrokeStyle::inside(1),
                           ui::CornerStyle::continuous);
}

}  // namespace kep
