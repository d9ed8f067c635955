#pragma once

#include "Shared/SampleStore/LoadDialogEntries.h"
#include "platform/Observable.h"
#include "ui/View.h"

#include <optional>
#include <string>
#include <vector>

namespace kep {

class SampleStore;
class KepFileRow;
class KepSmallButton;
class LoadDialogColumnHeader;
namespace ui {
class ScrollView;
}

// The sample load dialog's right column, FILES: the entries of the selected source at the open
// path, the parent row "...", the import channel and the audition switch. A click on a file loads
// it into the selected slot (a second click within 0.35 s closes the dialog); every decision is
// the store's.
class KepLoadDialogFileColumn : public ui::View {
public:
  explicit KepLoadDialogFileColumn(SampleStore& store);

  // A directory's name with "(%.1f MB)" when its size is known; a file's name.
  static std::string displayName(const LoadDialogFileEntry& entry);

  LoadDialogColumnHeader* header() const { return header_; }
  KepSmallButton* channelButton() const { return channel_; }
  KepSmallButton* auditionButton() const { return audition_; }
  KepFileRow* parentRow() const { return parentRow_; }
  ui::ScrollView* list() const { return list_; }
  KepFileRow* row(const std::string& relativePath) const;
  std::vector<KepFileRow*> rows() const;

  void layout() override;

private:
  enum class Scroll { none, centreSelection, revealSelection, top };
  void rebuildHeader();
  void rebuildParentRow();
  void rebuildRows();
  void requestScroll(Scroll scroll) { pendingScroll_ = scroll; setNeedsLayout(); }

  SampleStore& store_;
  LoadDialogColumnHeader* header_ = nullptr;
  KepSmallButton* channel_ = nullptr;
  KepSmallButton* audition_ = nullptr;
  KepFileRow* parentRow_ = nullptr;
  ui::ScrollView* list_ = nullptr;
  ui::View* stack_ = nullptr;
  Scroll pendingScroll_ = Scroll::centreSelection;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
