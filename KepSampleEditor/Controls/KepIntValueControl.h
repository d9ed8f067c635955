#pragma once

#include "KepSampleEditor/Controls/KepIntRange.h"
#include "KepSampleEditor/Controls/KepMouseWheelMonitor.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <optional>

namespace kep {

// What the knobs and the number display share: one integer edited by a vertical drag (measured
// from the value at the start of the drag, rounded to whole steps with halves away from zero),
// by the scroll wheel (fractions of a step carried to the next event), and a double click that the
// caller gives a meaning. Results are clamped to the range. The value is the caller's: the control
// writes changes through `valueSetter` and reports them; the caller hands values back with
// setValue whenever they change.
class KepIntValueControl : public ui::View {
public:
  struct Callbacks {
    // Writes the bound value (the binding's setter).
    std::function<void(int)> valueSetter;
    // A drag starts, a wheel event moves by whole steps, or a double click arrives.
    std::function<void()> onInteractionBegan;
    // After valueSetter was called with a value different from the one shown.
    std::function<void(int)> onValueChanged;
    std::function<void()> onDoubleTap;
  };

  KepIntValueControl();
  ~KepIntValueControl() override;

  void setValue(int value);
  int value() const { return value_; }
  void setRange(KepIntRange range);
  const KepIntRange& range() const { return range_; }
  void setCallbacks(Callbacks callbacks) { callbacks_ = std::move(callbacks); }

  // The drag in progress and the wheel's carried fraction (view state).
  std::optional<int> dragStartValue() const { return dragStartValue_; }
  double wheelRemainder() const { return wheelRemainder_; }

  // The gesture rules, as the pointer and wheel handlers apply them. `translation` is the drag's
  // movement since the press, in the control's points (y grows downward).
  void dragChanged(ui::Point translation, bool shift);
  void dragEnded();
  // Always reports the event as used.
  bool wheel(double deltaY, bool shift);
  void doubleTapped();

  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerDrag(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;
  void onPointerCancel() override;

protected:
  // Steps (before rounding) for a drag's translation.
  virtual double dragSteps(ui::Point translation, bool shift) const = 0;
  // Steps (before truncation) that one wheel event adds.
  virtual double wheelSteps(double deltaY, bool shift) const = 0;
  // Where the wheel acts, in the control's coordinates (its frame unless a part is meant).
  virtual ui::Rect wheelArea() const { return bounds(); }
  // The shown value or range changed.
  virtual void valueDidChange() { setNeedsDisplay(); }
  // Re-reads wheelArea (after the control's layout changes).
  void updateWheelArea();

  void attachedToRoot() override;
  void detachedFromRoot() override;
  void sizeChanged() override { updateWheelArea(); }

private:
  void commit(int newValue);
  void began();

  int value_ = 0;
  KepIntRange range_;
  Callbacks callbacks_;
  std::optional<int> dragStartValue_;
  double wheelRemainder_ = 0;
  std::shared_ptr<KepMouseWheelMonitor> wheelMonitor_;
  ui::Point pressStart_;
  int pressClicks_ = 0;
  bool pressed_ = false;
};

}  // namespace kep
