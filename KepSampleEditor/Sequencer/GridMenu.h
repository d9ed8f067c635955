#pragma once

#include "KepSampleEditor/Sequencer/MenuOption.h"
#include "Shared/SequencerStore/StepsDropdownRequest.h"
#include "ui/View.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kep {

class SequencerStore;
class TapButton;

// A grid-row cell that opens its options as a one-row menu next to itself and reports the value
// picked. The option equal to `current` is marked active, the option of value 0 highlighted.
class GridMenu : public ui::View {
public:
  struct Config {
    std::string label;
    bool active = false;
    std::optional<double> width;
    std::vector<MenuOption> options;
    int64_t current = 0;
    std::function<void(int64_t)> onSelect;
  };

  GridMenu(SequencerStore& store, Config config);
  void setConfig(Config config);
  const Config& config() const { return config_; }
  const std::string& anchorID() const { return anchorID_; }
  // The request a tap opens.
  StepsDropdownRequest makeRequest() const;

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void draw(ui::Canvas& canvas) override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }

private:
  SequencerStore& store_;
  Config config_;
  std::string anchorID_;
  TapButton* button_;
};

}  // namespace kep
