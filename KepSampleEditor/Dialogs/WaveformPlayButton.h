#pragma once

#include "ui/View.h"

#include <functional>

namespace kep {

// PLAY of the waveform editor: "▶" over "PLAY", lit while the audition plays. Holding it down
// auditions: onPress once when the press begins, onRelease once when it ends, also when the view
// goes away while held.
class WaveformPlayButton : public ui::View {
public:
  WaveformPlayButton(bool isPlaying, double height, std::function<void()> onPress, std::function<void()> onRelease);

  void setPlaying(bool playing);
  bool isPlaying() const { return isPlaying_; }
  bool pressed() const { return pressed_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent& event) override;
  void onPointerUp(const ui::PointerEvent& event) override;
  void onPointerCancel() override;

protected:
  void detachedFromRoot() override;

private:
  void release();

  bool isPlaying_;
  double height_;
  std::function<void()> onPress_;
  std::function<void()> onRelease_;
  bool pressed_ = false;
};

}  // namespace kep
