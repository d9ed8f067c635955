#pragma once

#include "KepSampleEditor/Controls/KepMouseWheelMonitor.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <optional>

namespace kep {

class KepLayerView;

// The horizontal fader of the slider group: a value in permille (0 to 1000) shown by a handle on
// a track, with a ruler of 21 ticks below the track and an optional modulation bar. A plain drag
// sets the value from the pointer's position; with Shift it moves finely (1920 points for the
// whole range) from the value where the drag began; the wheel steps it. The caller gives the
// frame; the ruler is drawn below it.
class KepHSlider : public ui::View {
public:
  static constexpr double kHandleWidth = 20.8;
  static constexpr double kHandleHeight = 8;
  static constexpr double kHitOutset = 6;
  static constexpr double kDimmedOpacity = 0.7;

  struct Config {
    int permille = 0;
    bool dimmed = false;
    int modulationPermille = 0;  // 0 hides the bar
    // Writes the bound value.
    std::function<void(int)> permilleSetter;
    // A drag starts, or a wheel event moves by whole steps.
    std::function<void()> onInteractionBegan;
    std::function<void(int)> onValueChanged;
  };

  KepHSlider();
  explicit KepHSlider(Config config);
  ~KepHSlider() override;
  void update(Config config);
  int permille() const { return config_.permille; }

  // Width the handle travels: max(0, W - 20.8).
  double usableWidth() const;
  // The handle's centre for a value (not clamped).
  double handleCenterX(double permille) const;
  ui::Rect handleRect() const;
  // The modulation bar in the slider's coordinates, or nothing when it is hidden.
  std::optional<ui::Rect> modulationBar() const;

  // View state.
  bool isDragging() const { return isDragging_; }
  std::optional<int> dragStartPermille() const { return dragStartPermille_; }
  double wheelRemainder() const { return wheelRemainder_; }

  // The gesture rules. `location` is the pointer in the slider, `translationX` the drag's
  // horizontal movement since the press.
  void dragChanged(ui::Point location, double translationX, bool shift);
  void dragEnded();
  bool wheel(double deltaY, bool shift);

  void draw(ui::Canvas& canvas) override;
  void drawOverlay(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerDrag(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;
  void onPointerCancel() override;

protected:
  void attachedToRoot() override;
  void detachedFromRoot() override;
  void sizeChanged() override { refresh(); }
  void environmentChanged() override { refresh(); }

private:
  void refresh();
  void commit(int value);

  Config config_;
  KepLayerView* bar_ = nullptr;
  bool isDragging_ = false;
  std::optional<int> dragStartPermille_;
  double wheelRemainder_ = 0;
  bool pressed_ = false;
  ui::Point pressStart_;
  std::shared_ptr<KepMouseWheelMonitor> wheelMonitor_;
};

}  // namespace kep
