#pragma once

#include "Shared/SequencerStore/StepsDropdownRequest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kep {

class SequencerStore;

// The scene launch resolution as the note pool and performance dialogs offer it: its label, and the
// menu of the four choices (finest first) that sets it through the store.
class SceneLaunchResolutionMenu {
public:
  // 1 "1 bar", 4 "1/4", 8 "1/8"; anything else shows as "1/16".
  static std::string label(int64_t code);
  static const std::vector<int64_t>& choices();
  // A vertical, preset-style list of the choices at the anchor, the current one marked.
  static StepsDropdownRequest request(SequencerStore& store, const std::string& anchorID, double width);
  // Puts the menu into the store's dropdown.
  static void open(SequencerStore& store, const std::string& anchorID, double width);
};

}  // namespace kep
