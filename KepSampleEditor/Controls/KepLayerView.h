#pragma once

#include "KepSampleEditor/Controls/KepShapeLayer.h"
#include "ui/View.h"

#include <functional>

namespace kep {

// A view whose owner draws into one shape layer: `configure` is called with the layer and the
// view's size whenever the owner hands over a new closure and whenever the view is resized. The
// view takes no pointer input, so presses reach the control beneath. Its owner gives it a frame.
class KepLayerView : public ui::View {
public:
  using Configure = std::function<void(KepShapeLayer&, ui::Size)>;

  explicit KepLayerView(Configure configure = {});

  // Replaces the drawing closure and redraws with it at once.
  void setConfigure(Configure configure);
  const KepShapeLayer& shape() const { return shape_; }

  void draw(ui::Canvas& canvas) override;

protected:
  void sizeChanged() override { runConfigure(); }

private:
  void runConfigure();

  KepShapeLayer shape_;
  Configure configure_;
};

}  // namespace kep
