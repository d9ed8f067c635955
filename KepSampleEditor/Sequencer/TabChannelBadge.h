#pragma once

#include "ui/View.h"

#include <cstdint>
#include <string>

namespace kep {

// A track tab's MIDI channel in a small capsule.
class TabChannelBadge : public ui::View {
public:
  TabChannelBadge(int64_t channel, double scale);
  void set(int64_t channel, double scale);
  std::string text() const { return std::to_string(channel_); }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;

private:
  int64_t channel_;
  double scale_;
};

}  // namespace kep
