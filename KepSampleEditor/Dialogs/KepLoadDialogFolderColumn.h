#pragma once

#include "KepSampleEditor/Dialogs/KepDialogFolderColumn.h"
#include "Shared/SampleStore/LoadDialogEntries.h"
#include "platform/Observable.h"

#include <functional>
#include <string>
#include <vector>

namespace kep {

class SampleStore;

// The sample load dialog's left column, FOLDERS: the sample sources the store lists, the selected
// one on the accent; a click selects a source, ADD asks for a folder to add, the mark of an added
// folder removes it and "clean up" offers to delete recordings older than a week.
class KepLoadDialogFolderColumn : public KepDialogFolderColumn {
public:
  KepLoadDialogFolderColumn(SampleStore& store, std::function<void()> onAdd);

  // "Factory (1.5 MB)", "Recordings " while the size is unknown, other folders by name alone.
  static std::string rowTitle(const LoadDialogFolder& folder);

  KepFileRow* selectedRow() const override;

private:
  void rebuild();

  SampleStore& store_;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
