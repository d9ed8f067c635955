/*
 * Builds the preset dialog's FILES column from the SampleStore's preset-dialog state. Observers
 * rebuild the header, which is the path plus a pinned up row in the factory folder, and the rows,
 * and they ask for scrolls. The selection is centred on a mode or folder change, and otherwise the
 * list starts at the top. Selection is matched by name with letter case ignored, both when marking
 * rows and in selectedRow. A click passes the entry and the row's tap time to the store.
 */
#include "KepSampleEditor/Dialogs/KepPresetDialogFileList.h"

#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"
#include "KepSampleEditor/Dialogs/KepFileRow.h"
#include "KepSampleEditor/Dialogs/KepSmallButton.h"
#include "KepSampleEditor/Window/KepPalette.h"
#include "Shared/Library/LibraryNames.h"
#include "Shared/Library/PresetStorage.h"
#include "Shared/SampleStore/SampleStore.h"
#include "platform/Text.h"
#include "ui/Label.h"
#include "ui/SymbolView.h"

#include <utility>

namespace kep {
namespace {

namespace style = fileDialogStyle;

constexpr ui::Color kPresetDialogFileListIconColor = ui::Color::fromBytes(171, 179, 192, 0.9);
// Colour of the size text on the accent background of a selected row.
constexpr ui::Color kSelectedSizeColor = ui::Color::fromBytes(33, 30, 20, 0.7);

// An empty selection never matches; otherwise "Bass" matches "bass".
bool sameName(const std::optional<std::string>& selection, const std::string& name) {
  return selection && platform::equalsIgnoringCase(*selection, name);
}

}  // namespace

KepPresetDialogFileList::KepPresetDialogFileList(SampleStore& store)
    : KepDialogColumn("fileList", "FILES", nullptr), store_(store) {
  subscriptions_.push_back(store_.presetDialogFiles.observe([this](const auto&) { rebuildRows(); }));
  subscriptions_.push_back(store_.presetDialogSelectedFile.observe([this](const auto&) { rebuildRows(); }));
  // A mode switch keeps the rows but centres the selection.
  subscriptions_.push_back(store_.presetDialogMode.observe([this](const auto&) { requestScroll(Scroll::centreSelection); }));
  subscriptions_.push_back(store_.presetDialogKeyboardRevealTick.observe(
      [this](const auto&) { requestScroll(Scroll::revealSelection); }));
  // A new folder needs a new header and new rows; the list then centres the selection if there is
  // one and otherwise starts at the top.
  subscriptions_.push_back(store_.presetDialogFolderID.observe([this](const auto&) {
    rebuildHeader();
    rebuildRows();
    requestScroll(store_.presetDialogSelectedFile() ? Scroll::centreSelection : Scroll::top);
  }));
  // A path change here updates the header and scrolls to the top.
  subscriptions_.push_back(store_.presetDialogPathComponents.observe([this](const auto&) {
    rebuildHeader();
    requestScroll(Scroll::top);
  }));
  rebuildHeader();
  rebuildRows();
}

// Decides both the up row and whether presets get delete marks.
bool KepPresetDialogFileList::inFactory() const { return store_.presetDialogFolderID() == kPresetFactoryFolderID; }

void KepPresetDialogFileList::rebuildHeader() {
  const bool hasPath = !store_.presetDialogPathComponents().empty();
  showPath(store_.presetDialogPathComponents(), [this] { store_.presetDialogGoUp(); });
  std::unique_ptr<KepFileRow> up;
  if (inFactory()) {
    // Without a path the up row is dimmed by its colour alone, since disabledOpacity 1 keeps the
    // row itself fully opaque.
    const ui::Color color = style::rowText.withAlpha(hasPath ? 0.9 : 0.35);
    KepFileRow::Config c;
    c.icon = std::make_unique<ui::Label>("←", ui::TextStyle{ui::Font::system(13, ui::FontWeight::semibold), color});
    c.name = "...";
    c.textColor = color;
    c.lineColor = style::rowLine;
    c.enabled = hasPath;
    c.disabledOpacity = 1;
    up = std::make_unique<KepFileRow>(std::move(c), [this] { store_.presetDialogGoUp(); });
    up->setIdentifier("up");
  }
  // Outside the factory up is null, which clears any pinned row left from before.
  setPinnedRow(std::move(up));
}

void KepPresetDialogFileList::rebuildRows() {
  stack()->removeAllChildren();
  const auto& files = store_.presetDialogFiles();
  // An empty folder shows a single disabled "No presets" row with no action, then returns early.
  if (files.empty()) {
    KepFileRow::Config c;
    c.name = "No presets";
    c.nameSize = 13.2;
    c.textColor = style::sizeText;
    c.lineColor = style::rowLine;
    c.enabled = false;
    c.disabledOpacity = 1;
    auto row = std::make_unique<KepFileRow>(std::move(c), nullptr);
    row->setIdentifier("No presets");
    stack()->addChild(std::move(row));
    setNeedsLayout();
    return;
  }
  // Factory presets get no delete marks.
  const bool factory = inFactory();
  const auto& selection = store_.presetDialogSelectedFile();
  for (const PresetDialogFileEntry& entry : files) {
    const bool selected = sameName(selection, entry.name);
    KepFileRow::Config c;
    c.icon = std::make_unique<ui::SymbolView>(entry.isDirectory ? "folder.fill" : "doc", 12, ui::FontWeight::semibold,
                                              selected ? style::selectedText : kPresetDialogFileListIconColor);
    c.name = entry.name;
    c.textColor = selected ? style::selectedText : style::rowText;
    c.sizeText = entry.isDirectory ? std::string() : fileSizeText(entry.sizeBytes).value_or("");
    c.sizeColor = selected ? kSelectedSizeColor : style::sizeText;
    if (selected) c.background = KepPalette::accent;
    c.lineColor = style::rowLine;
    const bool enabled = c.enabled;
    auto row = std::make_unique<KepFileRow>(std::move(c), nullptr);
    // A double tap is told by the user's two presses, not by when the first load finished.
    if (enabled) {
      // The row pointer is captured before the row is moved into the stack, so the action reads
      // that same row's tap time.
      row->setAction([this, entry, tapped = row.get()] { store_.openPresetDialogEntry(entry, tapped->tapTime()); });
    }
    // Rows are named by the preset name.
    row->setIdentifier(entry.name);
    // Delete marks go only on preset files outside the factory; directories never get one.
    if (!entry.isDirectory && !factory) {
      const std::string name = entry.name;
      // The store asks before deleting; the click only passes the name.
      auto button = std::make_unique<KepSmallButton>(markConfig(style::deleteRed, {16, 16}), [this, name] { store_.confirmDeletePreset(name); });
      button->setIdentifier("delete");
      row->addAccessory(std::move(button), 28);
    }
    stack()->addChild(std::move(row));
  }
  setNeedsLayout();
}

KepFileRow* KepPresetDialogFileList::selectedRow() const {
  const auto& selection = store_.presetDialogSelectedFile();
  // With no files the only row is the placeholder, so it is never returned, even when the
  // selection reads "No presets".
  if (!selection || store_.presetDialogFiles().empty()) return nullptr;
  // Compares names with case ignored, and the first match wins.
  for (KepFileRow* r : rows()) {
    if (sameName(selection, r->name())) return r;
  }
  return nullptr;
}

}  // namespace kep
