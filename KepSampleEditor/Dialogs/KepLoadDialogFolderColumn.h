#pragma once

#include "Shared/SampleStore/LoadDialogEntries.h"
#include "platform/Observable.h"
#include "ui/View.h"

#include <functional>
#include <string>
#include <vector>

namespace kep {

class SampleStore;
class KepFileRow;
class LoadDialogColumnHeader;
namespace ui {
class ScrollView;
}

// The sample load dialog's left column, FOLDERS: the sample sources the store lists, the selected
// one on the accent; a click selects a source, ADD asks for a folder to add, the mark of an added
// folder removes it and "clean up" offers to delete recordings older than a week.
class KepLoadDialogFolderColumn : public ui::View {
public:
  KepLoadDialogFolderColumn(SampleStore& store, std::function<void()> onAdd);

  // "Factory (1.5 MB)", "Recordings " while the size is unknown, other folders by name alone.
  static std::string rowTitle(const LoadDialogFolder& folder);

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
