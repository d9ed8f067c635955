#pragma once

#include "KepSampleEditor/Dialogs/KepDialogColumn.h"
#include "Shared/SampleStore/PresetDialogEntries.h"
#include "platform/Observable.h"

#include <vector>

namespace kep {

class SampleStore;

// The preset dialog's right column, FILES: the presets of the selected folder (and, in the
// factory folder, its sub-folders and the up row). A click on a preset loads it (load mode) or
// takes its name (save mode); a second click within 0.35 s also closes the dialog; the mark of a
// user preset asks before deleting it. The decisions are the store's.
class KepPresetDialogFileList : public KepDialogColumn {
public:
  explicit KepPresetDialogFileList(SampleStore& store);

  // The up row, only in the factory folder.
  KepFileRow* upRow() const { return pinnedRow(); }
  // The row of the selected preset (letter case ignored), null when none.
  KepFileRow* selectedRow() const override;

private:
  bool inFactory() const;
  void rebuildHeader();
  void rebuildRows();

  SampleStore& store_;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
