/*
 * Lays out and draws the preset dialog's panel. The header holds the mode's title and the close
 * button, plus the name field, Default and Save in save mode only, and the folder and file columns
 * sit below it. The header views are torn down and rebuilt whenever the store's preset dialog mode
 * changes, and Save's state follows the store's save name. Focus is moved on a later turn of the
 * run loop; a shared alive_ flag, cleared in the destructor, stops such a posted task from
 * touching a destroyed dialog.
 */
#include "KepSampleEditor/Dialogs/KepPresetDialog.h"

#include "KepSampleEditor/Dialogs/KepDialogHeaderButton.h"
#include "KepSampleEditor/Dialogs/KepFileDialogColumns.h"
#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"
#include "KepSampleEditor/Dialogs/KepPresetDialogFileList.h"
#include "KepSampleEditor/Dialogs/KepPresetDialogFolderColumn.h"
#include "KepSampleEditor/Dialogs/KepPresetNameField.h"
#include "KepSampleEditor/Dialogs/KepSmallButton.h"
#include "KepSampleEditor/Window/KepPalette.h"
#include "Shared/Library/PresetStorage.h"
#include "Shared/SampleStore/SampleStore.h"
#include "platform/RunLoop.h"
#include "platform/Text.h"
#include "ui/Canvas.h"
#include "ui/RootView.h"
#include "ui/TextField.h"
#include "ui/TextLayout.h"

namespace kep {
namespace {

namespace style = fileDialogStyle;

constexpr double kPresetDialogHeaderPadding = 10;
constexpr double kHeaderSpacing = 12;
constexpr double kSaveRowSpacing = 10;
constexpr double kDefaultLeadingPadding = 25;

// Layout always measures the save title, since the name field exists only in save mode.
std::string headerTitle(PresetDialogMode mode) { return mode == PresetDialogMode::save ? "SAVE PRESET AS" : "LOAD PRESET"; }

}  // namespace

KepPresetDialog::KepPresetDialog(SampleStore& store) : store_(store) {
  setIdentifier("KepPresetDialog");
  // Closing only clears the store's flag; the host is shown while that flag is set.
  close_ = add(KepDialogHeaderButton::close([this] { store_.isPresetDialogPresented.set(false); }));
  auto folders = std::make_unique<KepPresetDialogFolderColumn>(store_);
  auto files = std::make_unique<KepPresetDialogFileList>(store_);
  // Raw pointers are taken before the columns view takes ownership.
  folderColumn_ = folders.get();
  fileList_ = files.get();
  columns_ = emplace<KepFileDialogColumns>(std::move(folders), std::move(files));
  // A mode change swaps the header views and moves the focus to suit the new mode.
  subscriptions_.push_back(store_.presetDialogMode.observe([this](PresetDialogMode) {
    rebuildHeader();
    scheduleFocus();
  }));
  // Only Save's state depends on the name here; the name field keeps its own text in step.
  subscriptions_.push_back(store_.presetDialogSaveName.observe([this](const std::string&) { refreshSaveButton(); }));
  rebuildHeader();
}

// Posted focus tasks check this flag, so they do nothing once the dialog is gone.
KepPresetDialog::~KepPresetDialog() { *alive_ = false; }

void KepPresetDialog::attachedToRoot() { scheduleFocus(); }

void KepPresetDialog::scheduleFocus() {
  // Without a run loop nothing is posted; attachedToRoot calls this again once the panel is
  // attached.
  platform::RunLoop* loop = runLoop();
  if (!loop) return;
  std::weak_ptr<bool> alive = alive_;
  loop->post([this, alive] {
    // Skips the task if the dialog has been destroyed since it was posted.
    if (alive.expired() || !*alive.lock()) return;
    if (store_.presetDialogMode() == PresetDialogMode::save && nameField_) {
      nameField_->textField()->focus();
    } else if (ui::RootView* r = root(); r && r->focusedView() && r->focusedView()->isDescendantOf(this)) {
      r->setFocusedView(nullptr);
    }
  });
}

void KepPresetDialog::rebuildHeader() {
  // The old header views are removed before the pointers are reset, so a mode change never leaves
  // two sets in the panel.
  for (ui::View* view : std::initializer_list<ui::View*>{save_, nameField_, default_}) {
    if (view) view->removeFromParent();
  }
  save_ = nullptr;
  nameField_ = nullptr;
  default_ = nullptr;
  if (store_.presetDialogMode() == PresetDialogMode::save) {
    nameField_ = emplace<KepPresetNameField>(store_);
    KepSmallButton::Config c;
    c.text = "Default";
    c.fontSize = 10.6;
    c.weight = ui::FontWeight::semibold;
    c.tracking = 0.9;
    c.color = style::buttonText;
    // Default switches to the home folder, names the preset "Default" and selects whatever
    // existingPresetName reports for that name.
    default_ = emplace<KepSmallButton>(c, [this] {
      store_.selectPresetDialogFolder(std::string(kPresetHomeFolderID));
      store_.setPresetDialogSaveName("Default");
      store_.presetDialogSelectedFile.set(existingPresetName("Default", std::nullopt));
    });
    default_->setIdentifier("Default");
    save_ = emplace<KepDialogHeaderButton>(
        KepDialogHeaderButton::Config{"checkmark", "Save", ui::Color::black(), KepPalette::accent.opacity(0.85),
                                      KepPalette::panelBorder},
        [this] { store_.commitPresetDialogSave(); });
    // The name observer returns early while save_ is null, so the new button needs its state set
    // here.
    refreshSaveButton();
  }
  setNeedsLayout();
  setNeedsDisplay();
}

// White space alone does not count: a name of "  " leaves Save disabled.
bool KepPresetDialog::isSaveEnabled() const { return !platform::trimmed(store_.presetDialogSaveName()).empty(); }

void KepPresetDialog::refreshSaveButton() {
  if (!save_) return;
  const bool enabled = isSaveEnabled();
  save_->setOpacity(enabled ? 1.0 : 0.55);
  // A disabled Save stays in place, dimmed to 0.55, and ignores hits.
  save_->setHitTestMode(enabled ? ui::HitTestMode::normal : ui::HitTestMode::none);
}

void KepPresetDialog::layout() {
  const ui::Rect content = contentRect();
  // Places a view at its natural size, centred vertically in the header band, and returns its
  // width.
  auto centred = [&](ui::View* view, double x) {
    const ui::Size s = view->measure(ui::ProposedSize::unspecified());
    view->setFrame({x, content.y + (kHeaderHeight - s.height) / 2, s.width, s.height});
    return s.width;
  };
  // Buttons are placed right to left, starting from the close button. With content.maxX 600, a
  // close width of 24 and a Save width of 70, close lands at x 566 and Save at 484.
  double right = content.maxX() - kPresetDialogHeaderPadding;
  right -= close_->measure(ui::ProposedSize::unspecified()).width;
  centred(close_, right);
  if (save_) {
    right -= kHeaderSpacing + save_->measure(ui::ProposedSize::unspecified()).width;
    centred(save_, right);
  }
  if (nameField_) {
    // The name field starts 10 after the save title's measured width, counted from the left
    // padding; Default follows the field after a further 10 + 25.
    double x = content.x + kPresetDialogHeaderPadding + ui::TextLayout::measureWidth(headerTitle(PresetDialogMode::save), style::titleStyle()) +
               kSaveRowSpacing;
    x += centred(nameField_, x) + kSaveRowSpacing + kDefaultLeadingPadding;
    centred(default_, x);
  }
  const double top = content.y + kHeaderHeight + 8;
  // The columns fill what is left from 8 below the header, and their height never goes negative.
  columns_->setFrame({content.x, top, content.width, std::max(0.0, content.maxY() - top)});
}

void KepPresetDialog::draw(ui::Canvas& canvas) {
  KepFileDialogPanel::draw(canvas);
  auto title = ui::TextLayout::cached(headerTitle(store_.presetDialogMode()), style::titleStyle());
  const ui::Rect content = contentRect();
  // The title is drawn rather than held in a view, so each redraw shows the current mode's title.
  title->draw(canvas, {content.x + kPresetDialogHeaderPadding, content.y + (kHeaderHeight - title->size().height) / 2});
}

}  // namespace kep
