#pragma once

#include "KepSampleEditor/Dialogs/KepDialogFolderColumn.h"
#include "platform/Observable.h"

#include <vector>

namespace kep {

class SampleStore;

// The preset dialog's left column, FOLDERS: Home, Factory (load mode only) and the user folders
// of the preset library; a click selects a folder, NEW asks for a new folder's name and the mark
// of an empty user folder asks before deleting it.
class KepPresetDialogFolderColumn : public KepDialogFolderColumn {
public:
  explicit KepPresetDialogFolderColumn(SampleStore& store);

  KepFileRow* selectedRow() const override;

private:
  void rebuild();

  SampleStore& store_;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
