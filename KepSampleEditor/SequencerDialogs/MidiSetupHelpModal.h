#pragma once

#include "ui/View.h"

#include <string>
#include <vector>

namespace kep {

class SequencerStore;
class ModalPanel;
namespace ui {
class ScrollView;
}

// The MIDI setup help: three illustrated topics (channels, the two controller lanes, the 303 slide)
// in a scroll area of at most 520 points under the header and the introduction.
class MidiSetupHelpModal : public ui::View {
public:
  static const std::vector<std::string>& defaultChannelLines();
  static const std::vector<std::string>& defaultCCLines();
  static const std::vector<std::string>& defaultSlideLines();

  MidiSetupHelpModal(SequencerStore& store, std::vector<std::string> midiChannelLines = defaultChannelLines(),
                     std::vector<std::string> midiCCLines = defaultCCLines(),
                     std::vector<std::string> midiSlideLines = defaultSlideLines());

  ModalPanel* panel() const { return panel_; }
  ui::ScrollView* scrollView() const { return scroll_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

private:
  ModalPanel* panel_ = nullptr;
  ui::ScrollView* scroll_ = nullptr;
};

}  // namespace kep
