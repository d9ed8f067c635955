#pragma once

#include "platform/Observable.h"
#include "ui/View.h"

#include <string>
#include <vector>

namespace kep {

class SampleStore;
class KepSegDisplay;
class KepMSButton;
class KepCaptionText;

// The MIDI group of the slot controls: the selected slot's MIDI channel (multi mode) or MIDI key
// (single mode) on a large number display with its caption, and the slot's MUTE and SOLO buttons.
// Its frame is the whole canvas; elements sit at canvas coordinates.
class KepControlsMidiGroup : public ui::View {
public:
  explicit KepControlsMidiGroup(SampleStore& store);
  ~KepControlsMidiGroup() override;

  // The selected slot's key as the panels show it: clamped to 1...99.
  static int shownKey(int64_t key);
  // "CHANNEL", or "KEY (" + note name of the shown key + ")".
  static std::string captionFor(bool single, int64_t key);

  KepSegDisplay* numberDisplay() const { return display_; }
  KepCaptionText* caption() const { return caption_; }
  KepMSButton* muteButton() const { return mute_; }
  KepMSButton* soloButton() const { return solo_; }

protected:
  void environmentChanged() override { refresh(); }

private:
  void build();
  void refresh();

  SampleStore& store_;
  KepSegDisplay* display_ = nullptr;
  KepCaptionText* caption_ = nullptr;
  KepMSButton* mute_ = nullptr;
  KepMSButton* solo_ = nullptr;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
