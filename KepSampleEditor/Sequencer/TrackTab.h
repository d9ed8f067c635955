#pragma once

#include "ui/Color.h"
#include "ui/View.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kep {

class MIDIActivityIndicator;
class TabChannelBadge;
class TapButton;

// One track tab: activity light, the name in upper case in the track's colour, the channel badge
// and, when the document has several tracks, a small cross that asks to delete the track.
class TrackTab : public ui::View {
public:
  static constexpr double kHeight = 38;

  struct Config {
    std::string name;
    ui::Color color;
    int64_t channel = 1;
    bool active = false;
    bool noteActive = false;
    bool several = false;
    double width = 150;
    double scale = 1;
    std::function<void()> onSelect;
    std::function<void()> onRename;
    std::function<void()> onDelete;
  };

  explicit TrackTab(Config config);
  void setConfig(Config config);
  const Config& config() const { return config_; }
  TapButton* button() const { return button_; }
  TapButton* deleteButton() const { return delete_; }
  MIDIActivityIndicator* light() const { return light_; }
  TabChannelBadge* badge() const { return badge_; }
  // Where the name is drawn.
  ui::Rect nameRect() const;

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void draw(ui::Canvas& canvas) override;

private:
  Config config_;
  TapButton* button_;
  TapButton* delete_;
  MIDIActivityIndicator* light_;
  TabChannelBadge* badge_;
};

}  // namespace kep
