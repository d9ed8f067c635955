#pragma once

#include "KepSampleEditor/Dialogs/KepFileDialogPanel.h"
#include "platform/Observable.h"

#include <memory>
#include <string>
#include <vector>

namespace kep {

class SampleStore;
class KepAuditionMonitorBar;
class KepDialogHeaderButton;
class KepFileDialogColumns;
class KepLoadDialogFolderColumn;
class KepLoadDialogFileColumn;
namespace ui {
class FileChooser;
}

// The sample load dialog's panel: "LOAD SAMPLE n", the audition monitor bar while the audition
// switch is on, the close button, and the folder and file columns. The folder chooser of ADD is
// the given chooser, or the window's when none is given.
class KepLoadDialog : public KepFileDialogPanel {
public:
  KepLoadDialog(SampleStore& store, std::shared_ptr<ui::FileChooser> chooser = nullptr);
  ~KepLoadDialog() override;

  std::string titleText() const;
  KepAuditionMonitorBar* monitorBar() const { return monitorBar_; }
  KepDialogHeaderButton* closeButton() const { return close_; }
  KepFileDialogColumns* columns() const { return columns_; }
  KepLoadDialogFolderColumn* folderColumn() const { return folderColumn_; }
  KepLoadDialogFileColumn* fileColumn() const { return fileColumn_; }
  bool isFolderPickerPresented() const { return isFolderPickerPresented_; }
  // ADD: the system chooser for one folder; a chosen folder is bookmarked and selected.
  void presentFolderPicker();

  void layout() override;
  void draw(ui::Canvas& canvas) override;

private:
  void refreshMonitorBar();

  SampleStore& store_;
  std::shared_ptr<ui::FileChooser> chooser_;
  KepAuditionMonitorBar* monitorBar_ = nullptr;
  KepDialogHeaderButton* close_ = nullptr;
  KepFileDialogColumns* columns_ = nullptr;
  KepLoadDialogFolderColumn* folderColumn_ = nullptr;
  KepLoadDialogFileColumn* fileColumn_ = nullptr;
  bool isFolderPickerPresented_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
