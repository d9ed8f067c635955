#pragma once

#include "KepSampleEditor/Controls/KepRect.h"
#include "ui/Layout.h"
#include "ui/View.h"

#include <memory>

namespace kep {

// Places content at a rectangle of its parent's coordinate space (the design canvas), snapped to
// the pixel grid of KepPixelGridKey: the content is offered the snapped size and sits in it with
// the given alignment (it may be smaller or larger than the rectangle). The parent must leave its
// children where they put themselves (a plain view, not a stack). Only the content takes input.
class KepPlaceModifier : public ui::View {
public:
  KepPlaceModifier(KepRect rect, ui::Alignment alignment, std::unique_ptr<ui::View> content);

  // Adds `content` to `parent` at the rectangle and returns the content.
  template <class T>
  static T* place(ui::View& parent, KepRect rect, ui::Alignment alignment, std::unique_ptr<T> content) {
    T* raw = content.get();
    parent.addChild(std::make_unique<KepPlaceModifier>(rect, alignment, std::move(content)));
    return raw;
  }

  void setRect(KepRect rect);
  const KepRect& rect() const { return rect_; }
  void setAlignment(ui::Alignment alignment);
  ui::Alignment alignment() const { return alignment_; }
  ui::View* content() const { return content_; }
  // The rectangle after snapping to the grid in effect here.
  KepRect snappedRect() const;

  void layout() override;

protected:
  void attachedToRoot() override { place(); }
  void environmentChanged() override { place(); }

private:
  void place();

  KepRect rect_;
  ui::Alignment alignment_;
  ui::View* content_ = nullptr;
};

}  // namespace kep
