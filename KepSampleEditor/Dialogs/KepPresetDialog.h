#pragma once

#include "KepSampleEditor/Dialogs/KepFileDialogPanel.h"
#include "platform/Observable.h"

#include <memory>
#include <string>
#include <vector>

namespace kep {

class SampleStore;
class KepDialogHeaderButton;
class KepFileDialogColumns;
class KepPresetDialogFolderColumn;
class KepPresetDialogFileList;
class KepPresetNameField;
class KepSmallButton;

// The preset dialog's panel. Load mode: "LOAD PRESET" and close. Save mode: "SAVE PRESET AS", the
// name field, "Default", Save (usable once the name holds more than white space) and close.
// Below, the folder column and the file list.
class KepPresetDialog : public KepFileDialogPanel {
public:
  explicit KepPresetDialog(SampleStore& store);
  ~KepPresetDialog() override;

  KepDialogHeaderButton* closeButton() const { return close_; }
  // Save mode only (null in load mode).
  KepDialogHeaderButton* saveButton() const { return save_; }
  KepPresetNameField* nameField() const { return nameField_; }
  KepSmallButton* defaultButton() const { return default_; }
  bool isSaveEnabled() const;
  KepFileDialogColumns* columns() const { return columns_; }
  KepPresetDialogFolderColumn* folderColumn() const { return folderColumn_; }
  KepPresetDialogFileList* fileList() const { return fileList_; }

  void layout() override;
  void draw(ui::Canvas& canvas) override;

protected:
  void attachedToRoot() override;

private:
  void rebuildHeader();
  void refreshSaveButton();
  // On the next turn of the loop: the name field takes the focus in save mode.
  void scheduleFocus();

  SampleStore& store_;
  KepDialogHeaderButton* close_ = nullptr;
  KepDialogHeaderButton* save_ = nullptr;
  KepPresetNameField* nameField_ = nullptr;
  KepSmallButton* default_ = nullptr;
  KepFileDialogColumns* columns_ = nullptr;
  KepPresetDialogFolderColumn* folderColumn_ = nullptr;
  KepPresetDialogFileList* fileList_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
