/*
 * Maps scene launch resolution codes to labels and builds the dropdown that sets them. open only
 * stores the built request in the store's dropdown.
 */
#include "KepSampleEditor/SequencerDialogs/SceneLaunchResolutionMenu.h"

#include "Shared/SequencerStore/SequencerStore.h"
#include "platform/Uuid.h"

namespace kep {

std::string SceneLaunchResolutionMenu::label(int64_t code) {
  switch (code) {
    case 1:
      return "1 bar";
    case 4:
      return "1/4";
    case 8:
      return "1/8";
    default:
      // Every code other than 1, 4 and 8, including 16 and any unexpected value, lands here.
      return "1/16";
  }
}

const std::vector<int64_t>& SceneLaunchResolutionMenu::choices() {
  // Static, so the returned reference stays valid after the call; the order here is the menu's
  // top-to-bottom order.
  static const std::vector<int64_t> all{16, 8, 4, 1};
  return all;
}

StepsDropdownRequest SceneLaunchResolutionMenu::request(SequencerStore& store, const std::string& anchorID,
                                                        double width) {
  StepsDropdownRequest menu;
  // Each call makes a new id, so every opening is a separate request.
  menu.id = platform::newUuidString();
  menu.anchorID = anchorID;
  menu.vertical = true;
  menu.presetStyle = true;
  menu.width = width;
  const int64_t current = store.preset().sceneLaunchResolution;
  // The entries call the store they were made for; the menu lives in that store, so it is there.
  SequencerStore* target = &store;
  for (int64_t choice : choices()) {
    StepsDropdownItem item = StepsDropdownItem::make(label(choice), [target, choice] {
      target->setSceneLaunchResolution(choice);
    });
    // Only the entry equal to the stored code is marked; a stored code outside the four choices
    // marks none, though label would show it as 1/16.
    item.active = choice == current;
    menu.items.push_back(std::move(item));
  }
  return menu;
}

void SceneLaunchResolutionMenu::open(SequencerStore& store, const std::string& anchorID, double width) {
  store.dropdown.set(request(store, anchorID, width));
}

}  // namespace kep
