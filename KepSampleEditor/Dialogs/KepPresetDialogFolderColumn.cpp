/*
 * Builds the preset dialog's FOLDERS column, with one row per folder the SampleStore lists. The
 * list is rebuilt whenever the folder list or the selected folder ID changes. The NEW button, row
 * clicks and the delete mark of a deletable folder only call the store, which prompts or asks for
 * confirmation.
 */
#include "KepSampleEditor/Dialogs/KepPresetDialogFolderColumn.h"

#include "KepSampleEditor/Dialogs/KepFileRow.h"
#include "Shared/SampleStore/SampleStore.h"

namespace kep {

KepPresetDialogFolderColumn::KepPresetDialogFolderColumn(SampleStore& store)
    : KepDialogFolderColumn("NEW", [&store] { store.promptNewPresetFolder(); }), store_(store) {
  // Either change needs the whole list rebuilt, so both observers share one handler.
  auto changed = [this](const auto&) { rebuild(); };
  subscriptions_.push_back(store_.presetDialogFolders.observe(changed));
  subscriptions_.push_back(store_.presetDialogFolderID.observe(changed));
  rebuild();
}

void KepPresetDialogFolderColumn::rebuild() {
  stack()->removeAllChildren();
  const std::string selectedID = store_.presetDialogFolderID();
  for (const PresetDialogFolder& folder : store_.presetDialogFolders()) {
    const bool selected = folder.id == selectedID;
    const std::string id = folder.id;
    auto row = folderRow(folder.name, id, selected, [this, id] { store_.selectPresetDialogFolder(id); });
    // The mark only asks the store to confirm; nothing is deleted here.
    if (folder.deletable) addRemoveMark(*row, "delete", [this, id] { store_.confirmDeletePresetFolder(id); });
    stack()->addChild(std::move(row));
  }
  setNeedsLayout();
}

// Each opening shows the selected folder in the middle; later selections do not scroll.
KepFileRow* KepPresetDialogFolderColumn::selectedRow() const { return row(store_.presetDialogFolderID()); }

}  // namespace kep
