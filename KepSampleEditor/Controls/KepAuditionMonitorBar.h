#pragma once

#include "KepSampleEditor/Controls/KepMouseWheelMonitor.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kep {

// A small level control (the audition monitor of the sample load dialog): a dark track with a
// light fill whose length shows a level of 0 to 100, and the level in decibels across it. Dragging
// right (150 points) or up (240 points) covers the whole range; the wheel steps it; a double
// click resets it to 71. It writes the level through its setter and tells `onInteracting` when an
// interaction starts and ends.
class KepAuditionMonitorBar : public ui::View {
public:
  static constexpr int kResetLevel = 71;
  static constexpr double kDoubleClickInterval = 0.35;
  static constexpr double kHitOutset = 6;

  struct Config {
    int level = 0;
    double width = 78;
    double height = 16;
    std::function<void(int)> levelSetter;
    std::function<void(bool)> onInteracting;
  };

  KepAuditionMonitorBar();
  explicit KepAuditionMonitorBar(Config config);
  ~KepAuditionMonitorBar() override;
  void update(Config config);
  int level() const { return config_.level; }

  // The bar: width x height, centred in the view.
  ui::Rect barRect() const;
  ui::Size barSize() const;
  // The fill's width: at least 2 points for any level above 0.
  double fillWidth() const;
  std::string levelText() const;

  // View state.
  std::optional<int> dragStartLevel() const { return dragStartLevel_; }
  bool dragMoved() const { return dragMoved_; }
  std::optional<double> lastTapEndTime() const { return lastTapEndTime_; }
  double wheelRemainder() const { return wheelRemainder_; }

  // The gesture rules; `translation` is the drag's movement since the press and `now` the time
  // on the run loop's clock.
  void dragChanged(ui::Point translation);
  void dragEnded(double now);
  bool wheel(double deltaY, bool shift);

  ui::Size sizeThatFits(const ui::ProposedSize&) override { return barSize(); }
  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerDrag(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;
  void onPointerCancel() override;

protected:
  void attachedToRoot() override;
  void detachedFromRoot() override;
  void sizeChanged() override { refreshShape(); }

private:
  void refreshShape();
  void write(int level);
  void tellInteracting(bool interacting);

  Config config_;
  std::optional<int> dragStartLevel_;
  bool dragMoved_ = false;
  std::optional<double> lastTapEndTime_;
  double wheelRemainder_ = 0;
  bool pressed_ = false;
  ui::Point pressStart_;
  std::shared_ptr<KepMouseWheelMonitor> wheelMonitor_;
};

}  // namespace kep
