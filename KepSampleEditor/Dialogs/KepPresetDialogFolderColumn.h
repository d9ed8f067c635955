#pragma once

#include "platform/Observable.h"
#include "ui/View.h"

#include <string>
#include <vector>

namespace kep {

class SampleStore;
class KepFileRow;
class LoadDialogColumnHeader;
namespace ui {
class ScrollView;
}

// The preset dialog's left column, FOLDERS: Home, Factory (load mode only) and the user folders
// of the preset library; a click selects a folder, NEW asks for a new folder's name and the mark
// of an empty user folder asks before deleting it.
class KepPresetDialogFolderColumn : public ui::View {
public:
  explicit KepPresetDialogFolderColumn(SampleStore& store);

  LoadDialogColumnHeader* header() const { return header_; }
  ui::ScrollView* list() const { return list_; }
  KepFileRow* row(const std::string& folderID) const;
  std::vector<KepFileRow*> rows() const;

  void layout() override;

private:
  void rebuild();

  SampleStore& store_;
  LoadDialogColumnHeader* header_ = nullptr;
  ui::ScrollView* list_ = nullptr;
  ui::View* stack_ = nullptr;
  bool centreOnLayout_ = true;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
