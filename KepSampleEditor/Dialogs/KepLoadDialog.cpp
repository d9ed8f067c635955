/*
 * Assembles the load dialog inside the shared panel: the close button, the folder and file
 * columns, and an audition monitor bar that exists only while the store's audition switch is on.
 * Store observers keep it current: a slot change redraws the title, and audition or level changes
 * create, update or remove the bar. The ADD chooser may answer after the dialog is gone. A shared
 * flag, cleared in the destructor, is therefore checked by the chooser callback before it touches
 * this dialog.
 */
#include "KepSampleEditor/Dialogs/KepLoadDialog.h"

#include "KepSampleEditor/Controls/KepAuditionMonitorBar.h"
#include "KepSampleEditor/Dialogs/KepDialogHeaderButton.h"
#include "KepSampleEditor/Dialogs/KepFileDialogColumns.h"
#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"
#include "KepSampleEditor/Dialogs/KepLoadDialogFileColumn.h"
#include "KepSampleEditor/Dialogs/KepLoadDialogFolderColumn.h"
#include "KepSampleEditor/Window/KepAppView.h"
#include "Shared/SampleStore/SampleStore.h"
#include "ui/Canvas.h"
#include "ui/FileChooser.h"
#include "ui/TextLayout.h"

namespace kep {
namespace {

constexpr double kLoadDialogHeaderPadding = 10;
constexpr double kLoadDialogSpacing = 8;
constexpr double kMonitorTrailingPadding = 18;

}  // namespace

KepLoadDialog::KepLoadDialog(SampleStore& store, std::shared_ptr<ui::FileChooser> chooser)
    : store_(store), chooser_(std::move(chooser)) {
  setIdentifier("KepLoadDialog");
  close_ = add(KepDialogHeaderButton::close([this] { store_.closeLoadDialog(); }));
  auto folders = std::make_unique<KepLoadDialogFolderColumn>(store_, [this] { presentFolderPicker(); });
  auto files = std::make_unique<KepLoadDialogFileColumn>(store_);
  folderColumn_ = folders.get();
  fileColumn_ = files.get();
  columns_ = emplace<KepFileDialogColumns>(std::move(folders), std::move(files));
  subscriptions_.push_back(store_.selectedSlotIndex.observe([this](int) { setNeedsDisplay(); }));
  subscriptions_.push_back(store_.loadDialogAudition.observe([this](bool) { refreshMonitorBar(); }));
  subscriptions_.push_back(store_.auditionMonitorLevel.observe([this](int) { refreshMonitorBar(); }));
  // Called once here so the bar is present from the start if audition is already on.
  refreshMonitorBar();
}

KepLoadDialog::~KepLoadDialog() { *alive_ = false; }

// The slot index counts from 0 and the title from 1, so index 0 shows "LOAD SAMPLE 1".
std::string KepLoadDialog::titleText() const { return "LOAD SAMPLE " + std::to_string(store_.selectedSlotIndex() + 1); }

void KepLoadDialog::refreshMonitorBar() {
  if (!store_.loadDialogAudition()) {
    if (monitorBar_) {
      monitorBar_->removeFromParent();
      monitorBar_ = nullptr;
    }
    return;
  }
  KepAuditionMonitorBar::Config config;
  config.level = store_.auditionMonitorLevel();
  config.levelSetter = [this](int level) { store_.changeAuditionMonitorLevel(level); };
  if (monitorBar_) {
    // An existing bar is updated in place. Only creating it changes the layout, so only that path
    // requests one.
    monitorBar_->update(std::move(config));
  } else {
    monitorBar_ = emplace<KepAuditionMonitorBar>(std::move(config));
    monitorBar_->setIdentifier("monitor");
    setNeedsLayout();
  }
}

void KepLoadDialog::presentFolderPicker() {
  // Only one chooser at a time; the flag is cleared only inside finish.
  if (isFolderPickerPresented_) return;
  // The window's chooser (the editor's, or a test's) unless this dialog was given its own.
  if (!chooser_) chooser_ = environment(KepFileChooserKey);
  isFolderPickerPresented_ = true;
  ui::FileChooserRequest request;
  request.mode = ui::FileChooserRequest::Mode::openFolder;
  request.title = "Add a sample folder";
  request.parentWindow = environment(KepHostWindowKey);
  auto finish = [this, alive = std::weak_ptr<bool>(alive_)](ui::FileChooserResult result) {
    // The callback uses this only after checking that the flag is still alive and still true,
    // which stops once the destructor has run.
    if (alive.expired() || !*alive.lock()) return;
    isFolderPickerPresented_ = false;
    // Shown over the load dialog, which stays open beneath it.
    const auto alert = [this](std::string title, std::string message) {
      store_.dialog.set(DialogRequest::alert(std::move(title), std::move(message)));
    };
    // chosenOrTell receives the alert function, which posts an alert through the store's dialog.
    // Only when it returns true is the first chosen path added as a folder.
    if (result.chosenOrTell(alert))
      store_.addLoadDialogFolder(result.paths.front());
  };
  // With no chooser at all, finish runs at once with noChooser, so the flag is still reset and the
  // result takes the same path.
  if (chooser_) chooser_->choose(request, std::move(finish));
  else finish(ui::FileChooserResult::noChooser());
}

void KepLoadDialog::layout() {
  const ui::Rect content = contentRect();
  const ui::Size closeSize = close_->measure(ui::ProposedSize::unspecified());
  // The close button sits 10 in from the content's right edge, centred in the 36-point header. The
  // bar sits to its left with an 8 + 18 gap.
  const double closeX = content.maxX() - kLoadDialogHeaderPadding - closeSize.width;
  close_->setFrame({closeX, content.y + (kHeaderHeight - closeSize.height) / 2, closeSize.width, closeSize.height});
  if (monitorBar_) {
    const ui::Size bar = monitorBar_->measure(ui::ProposedSize::unspecified());
    monitorBar_->setFrame({closeX - kLoadDialogSpacing - kMonitorTrailingPadding - bar.width,
                           content.y + (kHeaderHeight - bar.height) / 2, bar.width, bar.height});
  }
  const double top = content.y + kHeaderHeight + kLoadDialogSpacing;
  // The columns fill everything below the header plus 8, with the height clamped at 0.
  columns_->setFrame({content.x, top, content.width, std::max(0.0, content.maxY() - top)});
}

void KepLoadDialog::draw(ui::Canvas& canvas) {
  KepFileDialogPanel::draw(canvas);
  // The title text is rebuilt on every draw, so the redraw requested on a slot change is enough to
  // update it.
  auto title = ui::TextLayout::cached(titleText(), fileDialogStyle::titleStyle());
  const ui::Rect content = contentRect();
  title->draw(canvas, {content.x + kLoadDialogHeaderPadding, content.y + (kHeaderHeight - title->size().height) / 2});
}

}  // namespace kep
