#pragma once

#include "Shared/SampleStore/PresetDialogEntries.h"
#include "platform/Observable.h"
#include "ui/View.h"

#include <optional>
#include <string>
#include <vector>

namespace kep {

class SampleStore;
class KepFileRow;
class LoadDialogColumnHeader;
namespace ui {
class ScrollView;
}

// The preset dialog's right column, FILES: the presets of the selected folder (and, in the
// factory folder, its sub-folders and the up row). A click on a preset loads it (load mode) or
// takes its name (save mode); a second click within 0.35 s also closes the dialog; the mark of a
// user preset asks before deleting it. The decisions are the store's.
class KepPresetDialogFileList : public ui::View {
public:
  explicit KepPresetDialogFileList(SampleStore& store);

  LoadDialogColumnHeader* header() const { return header_; }
  // The up row, only in the factory folder.
  KepFileRow* upRow() const { return upRow_; }
  ui::ScrollView* list() const { return list_; }
  KepFileRow* row(const std::string& name) const;
  std::vector<KepFileRow*> rows() const;
  // The row of the selected preset (letter case ignored), null when none.
  KepFileRow* selectedRow() const;

  void layout() override;

private:
  enum class Scroll { none, centreSelection, revealSelection, top };
  bool inFactory() const;
  void rebuildHeader();
  void rebuildRows();
  void requestScroll(Scroll scroll) { pendingScroll_ = scroll; setNeedsLayout(); }

  SampleStore& store_;
  LoadDialogColumnHeader* header_ = nullptr;
  KepFileRow* upRow_ = nullptr;
  ui::ScrollView* list_ = nullptr;
  ui::View* stack_ = nullptr;
  Scroll pendingScroll_ = Scroll::centreSelection;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
