#pragma once

#include "platform/Observable.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kep {

class SequencerStore;
class ModalPanel;
class StepsModalHeader;
class DropdownFieldLabel;
class PortamentoValueScrubField;
class TapButton;
struct StepsDropdownRequest;
enum class FillEmpty;

// The track settings dialog: the active track's colour, how steps without a note are filled, its
// two controller numbers and the portamento controller with its on and off values, plus the
// rename prompt. Every choice is one store command; the menus open in the sequencer's dropdown layer.
class TrackSettingsModal : public ui::View {
public:
  static constexpr double kWidth = 420;

  explicit TrackSettingsModal(SequencerStore& store);
  ~TrackSettingsModal() override;

  // "74 Brightness" for the controllers with a name, the digits alone for the others.
  static std::string ccName(int64_t controller);
  static std::string fillLabel(FillEmpty fill);

  // Anchor identifiers of the five menu fields, fresh for each dialog.
  std::string accentColorAnchor;
  std::string fillAnchor;
  std::string ccAAnchor;
  std::string ccBAnchor;
  std::string portamentoCCAnchor;

  // The menus the fields open (also what a tap on a field assigns to the store's `dropdown`).
  StepsDropdownRequest colorMenu() const;
  StepsDropdownRequest fillMenu() const;
  StepsDropdownRequest ccMenu(bool ccB) const;
  StepsDropdownRequest portamentoCCMenu() const;

  ModalPanel* panel() const { return panel_; }
  ui::View* field(const std::string& anchor) const;
  PortamentoValueScrubField* portamentoOnField() const { return portamentoOn_; }
  PortamentoValueScrubField* portamentoOffField() const { return portamentoOff_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

protected:
  void environmentChanged() override;

private:
  void refresh();
  void open(StepsDropdownRequest request);

  SequencerStore& store_;
  ModalPanel* panel_ = nullptr;
  ui::Label* nameLabel_ = nullptr;
  DropdownFieldLabel* colorField_ = nullptr;
  DropdownFieldLabel* fillField_ = nullptr;
  DropdownFieldLabel* ccAField_ = nullptr;
  DropdownFieldLabel* ccBField_ = nullptr;
  DropdownFieldLabel* portamentoCCField_ = nullptr;
  ui::View* portamentoOnRow_ = nullptr;
  ui::View* portamentoOffRow_ = nullptr;
  PortamentoValueScrubField* portamentoOn_ = nullptr;
  PortamentoValueScrubField* portamentoOff_ = nullptr;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
