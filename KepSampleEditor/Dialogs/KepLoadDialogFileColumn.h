#pragma once

#include "KepSampleEditor/Dialogs/KepDialogColumn.h"
#include "Shared/SampleStore/LoadDialogEntries.h"
#include "platform/Observable.h"

#include <string>
#include <vector>

namespace kep {

class SampleStore;
class KepSmallButton;

// The sample load dialog's right column, FILES: the entries of the selected source at the open
// path, the parent row "...", the import channel and the audition switch. A click on a file loads
// it into the selected slot (a second click within 0.35 s closes the dialog); every decision is
// the store's.
class KepLoadDialogFileColumn : public KepDialogColumn {
public:
  explicit KepLoadDialogFileColumn(SampleStore& store);

  // A directory's name with "(%.1f MB)" when its size is known; a file's name.
  static std::string displayName(const LoadDialogFileEntry& entry);

  KepSmallButton* channelButton() const { return channel_; }
  KepSmallButton* auditionButton() const { return audition_; }
  KepFileRow* parentRow() const { return pinnedRow(); }
  // The row of the selected file (rows are named by their relative path), null when none.
  KepFileRow* selectedRow() const override;

private:
  void rebuildHeader();
  void rebuildParentRow();
  void rebuildRows();

  SampleStore& store_;
  KepSmallButton* channel_ = nullptr;
  KepSmallButton* audition_ = nullptr;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
