#pragma once

#include "KepSampleEditor/Dialogs/KepDialogColumn.h"

#include <functional>
#include <memory>
#include <string>

namespace kep {

// The left column of the file dialogs, FOLDERS: a header button that adds a folder and one row
// per folder, the selected one on the accent, a mark on the rows the user may take away.
class KepDialogFolderColumn : public KepDialogColumn {
protected:
  KepDialogFolderColumn(std::string buttonText, std::function<void()> buttonAction);

  static std::unique_ptr<KepFileRow> folderRow(std::string title, const std::string& id, bool selected,
                                               std::function<void()> select);
  // The "xmark" in the row's own colour, in a 16-point slot.
  static void addRemoveMark(KepFileRow& row, std::string identifier, std::function<void()> action);
};

}  // namespace kep
