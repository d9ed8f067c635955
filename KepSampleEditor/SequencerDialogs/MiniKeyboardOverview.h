#pragma once

#include "KepSampleEditor/SequencerDialogs/PianoKeyLayout.h"
#include "ui/DragGesture.h"
#include "ui/View.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace kep {

// A thin strip with the whole 128-note keyboard squeezed into its width: pool notes in the accent
// colour, and a frame around the part the note pool keyboard shows. Dragging the frame scrolls the
// keyboard; a click elsewhere centres the keyboard on the clicked place. It keeps no offset of its
// own: it shows what the keyboard last reported and answers with wanted offsets.
class MiniKeyboardOverview : public ui::View {
public:
  struct Fields {
    std::vector<int64_t> pool;
    double scrollLeft = 0;
    double viewportWidth = 0;
    double contentWidth = 1;
    std::function<void(double x)> onScrollRequest;
    std::set<int64_t> blackPCs{1, 3, 6, 8, 10};
    double dimOpacity = 0.8;
  };

  // The strip's geometry for its size, as it is drawn and hit.
  struct Geometry {
    double width = 1;
    double height = 1;
    double whiteWidth = 0;  // of one white key in the strip
    double contentWidth = 1;
    double maxScroll = 0;
    double scrollLeft = 0;
    double windowX = 0;  // the exact visible range
    double windowWidth = 0;
    double windowDrawnX = 0;  // the window as drawn: at least 16 points wide, kept inside
    double windowDrawnWidth = 0;
  };

  explicit MiniKeyboardOverview(Fields fields);

  void update(Fields fields);
  const Fields& fields() const { return fields_; }
  Geometry geometry() const;
  static Geometry geometryFor(ui::Size size, const Fields& fields, int64_t whiteKeyCount);

  void draw(ui::Canvas& canvas) override;
  void drawOverlay(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerDrag(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;
  void onPointerCancel() override;

  // The drag handlers, in the strip's own points.
  void dragChanged(ui::Point start, ui::Point translation);
  void dragEnded(ui::Point start, ui::Point end);

protected:
  void sizeChanged() override;

private:
  void request(double x) const;

  Fields fields_;
  PianoKeyLayout layout_;
  ui::DragGesture drag_{0};
  std::optional<double> dragStartScrollLeft_;
};

}  // namespace kep
