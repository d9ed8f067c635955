/*
 * Builds the FOLDERS column of the sample load dialog, with one row per source the SampleStore
 * lists. The whole list is rebuilt whenever the folders, the selected folder ID or the recordings
 * purge candidates change. Clicks on a row, on its remove mark or on the clean-up button only call
 * the store.
 */
#include "KepSampleEditor/Dialogs/KepLoadDialogFolderColumn.h"

#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"
#include "KepSampleEditor/Dialogs/KepFileRow.h"
#include "KepSampleEditor/Dialogs/KepSmallButton.h"
#include "Shared/SampleStore/SampleStore.h"

#include <algorithm>
#include <cstdio>

namespace kep {
namespace {

namespace style = fileDialogStyle;

}  // namespace

// Only the factory and recordings sources get a size; the others show their name alone. A negative
// size counts as 0, so 1572864 bytes reads "Factory (1.5 MB)", and without a size the title keeps
// a trailing space.
std::string KepLoadDialogFolderColumn::rowTitle(const LoadDialogFolder& folder) {
  if (folder.id != "factory" && folder.id != "recordings") return folder.name;
  std::string title = folder.name + " ";
  if (folder.sizeBytes) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f MB)", static_cast<double>(std::max<int64_t>(*folder.sizeBytes, 0)) / 1048576.0);
    title += text;
  }
  return title;
}

KepLoadDialogFolderColumn::KepLoadDialogFolderColumn(SampleStore& store, std::function<void()> onAdd)
    : KepDialogFolderColumn("ADD", std::move(onAdd)), store_(store) {
  // One handler serves all three observables, since each of those changes needs the whole list
  // rebuilt.
  auto changed = [this](const auto&) { rebuild(); };
  subscriptions_.push_back(store_.loadDialogFolders.observe(changed));
  subscriptions_.push_back(store_.loadDialogFolderID.observe(changed));
  subscriptions_.push_back(store_.recordingsPurgeCandidates.observe(changed));
  rebuild();
}

void KepLoadDialogFolderColumn::rebuild() {
  stack()->removeAllChildren();
  const std::string selectedID = store_.loadDialogFolderID();
  // The clean-up button appears as soon as there is at least one purge candidate.
  const bool cleanUp = store_.recordingsPurgeCandidates().count >= 1;
  for (const LoadDialogFolder& folder : store_.loadDialogFolders()) {
    const bool selected = folder.id == selectedID;
    // The ID is copied so the lambdas below hold their own string rather than a reference into the
    // store's list.
    const std::string id = folder.id;
    auto row = folderRow(rowTitle(folder), id, selected, [this, id] { store_.selectLoadDialogFolder(id); });
    // Only the recordings row can carry the clean-up button, and only while there is something to
    // purge.
    if (id == "recordings" && cleanUp) {
      KepSmallButton::Config b;
      b.text = "clean up";
      b.fontSize = 11;
      b.weight = ui::FontWeight::semibold;
      b.color = style::deleteRed;
      b.minSize = {0, 16};
      auto button = std::make_unique<KepSmallButton>(b, [this] { store_.promptCleanUpRecordings(); });
      button->setIdentifier("clean up");
      row->addAccessory(std::move(button), 0);
    }
    // Removal is offered only for folders that the store marks deletable.
    if (folder.deletable) addRemoveMark(*row, "remove", [this, id] { store_.removeLoadDialogFolder(id); });
    stack()->addChild(std::move(row));
  }
  setNeedsLayout();
}

// Centred once, when the list first appears: the selected source in the middle.
KepFileRow* KepLoadDialogFolderColumn::selectedRow() const { return row(store_.loadDialogFolderID()); }

}  // namespace kep
