#pragma once

#include "ui/TextStyle.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace kep {

// How a button shows that it is held down: the plain style fades its label a little, the instant
// style shows a held button exactly like a released one.
enum class KepButtonStyle { plain, instant };
inline constexpr KepButtonStyle KepInstantButtonStyle = KepButtonStyle::instant;

// A push button: `action` runs once per left click released inside it. Its label is a view that
// fills the button and takes no input of its own, or what a subclass draws with drawButton
// (children follow) and drawButtonOverlay. A disabled button ignores the pointer.
class KepButton : public ui::View {
public:
  static constexpr double kPlainPressedOpacity = 0.75;

  explicit KepButton(KepButtonStyle style = KepButtonStyle::plain);

  void setAction(std::function<void()> action) { action_ = std::move(action); }
  // Replaces the label view and returns it.
  ui::View* setLabel(std::unique_ptr<ui::View> label);
  ui::View* label() const { return label_; }
  void setStyle(KepButtonStyle style);
  KepButtonStyle style() const { return style_; }
  // Held down with the pointer over the button.
  bool isPressed() const { return pressed_ && inside_; }
  // When the click that runs the action was released, on the run loop's clock: the user's own
  // timing, whatever work delayed the action.
  double tapTime() const { return tapTime_; }

  void layout() override;
  void draw(ui::Canvas& canvas) final;
  void drawOverlay(ui::Canvas& canvas) final;
  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerDrag(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;
  void onPointerCancel() override;

protected:
  virtual void drawButton(ui::Canvas&) {}
  virtual void drawButtonOverlay(ui::Canvas&) {}
  // Opacity of the whole button's drawing besides the view's own opacity (blinking pads).
  virtual double contentOpacity() const { return 1; }
  // A label that fills the button: wrapped to its width (or kept on one line at its natural
  // width when `oneLine`), centred both ways, overflowing when too large.
  static void drawCenteredText(ui::Canvas& canvas, const std::string& text, const ui::TextStyle& style,
                               const ui::Rect& box, bool oneLine);
  // Clips drawing and hit testing to a rounded rectangle of the bounds with continuous corners.
  void clipToRoundedBounds(double radius);
  // Whether a point in the button's coordinates lies in its hit area (buttons that clip to a shape
  // use it as their hit shape too).
  bool isInside(ui::Point local) const;

private:
  double effectiveOpacity() const;
  void setPressedState(bool pressed, bool inside);

  KepButtonStyle style_;
  std::function<void()> action_;
  ui::View* label_ = nullptr;
  bool pressed_ = false;
  bool inside_ = false;
  bool grouped_ = false;
  double groupOpacity_ = 1;
  double tapTime_ = 0;
};

}  // namespace kep
