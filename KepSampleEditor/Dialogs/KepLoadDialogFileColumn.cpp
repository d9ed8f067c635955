/*
 * Builds the FILES column of the sample load dialog from the SampleStore's load-dialog state and
 * sends every click back to the store. The constructor puts the channel and audition switches into
 * the header accessory, then observes the store. Each observer rebuilds only the part that depends
 * on its value, either the path header and parent row or the file rows, and may ask for a scroll.
 * Rows are rebuilt from scratch each time, and each row is named by its entry's relative path so
 * that selectedRow can find it again.
 */
#include "KepSampleEditor/Dialogs/KepLoadDialogFileColumn.h"

#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"
#include "KepSampleEditor/Dialogs/KepFileRow.h"
#include "KepSampleEditor/Dialogs/KepSmallButton.h"
#include "KepSampleEditor/Dialogs/KepWaveformRowIcon.h"
#include "KepSampleEditor/Dialogs/LoadDialogColumnHeader.h"
#include "KepSampleEditor/Window/KepPalette.h"
#include "Shared/Library/LibraryNames.h"
#include "Shared/SampleStore/SampleStore.h"
#include "ui/Label.h"
#include "ui/StackView.h"
#include "ui/SymbolView.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace kep {
namespace {

namespace style = fileDialogStyle;

// Colour of the waveform icon of a downloaded, unselected file.
constexpr ui::Color kLoadDialogFileColumnIconColor = ui::Color::fromBytes(171, 179, 192, 0.9);
constexpr ui::Color kSwitchText = ui::Color::fromBytes(194, 200, 209, 0.92);

// Any channel other than right shows LEFT; the button is given this config again whenever the
// store's channel changes.
KepSmallButton::Config channelConfig(SampleImportChannel channel) {
  KepSmallButton::Config c;
  c.text = channel == SampleImportChannel::right ? "RIGHT" : "LEFT";
  c.fontSize = 10.2;
  c.weight = ui::FontWeight::semibold;
  c.color = kSwitchText;
  c.fill = style::smallButtonFill;
  c.outline = style::smallButtonOutline;
  c.cornerRadius = 2;
  c.minSize = {58, 24};
  c.fixedSize = true;
  return c;
}

// The symbol name goes in text with isSymbol set; on gives the accent fill and pressed text
// colour, off gives the plain button look.
KepSmallButton::Config auditionConfig(bool on) {
  KepSmallButton::Config c;
  c.text = "speaker.wave.2.fill";
  c.isSymbol = true;
  c.fontSize = 11;
  c.weight = ui::FontWeight::semibold;
  c.color = on ? style::pressedText : style::buttonText;
  c.fill = on ? KepPalette::accent : style::smallButtonFill;
  c.outline = style::smallButtonOutline;
  c.cornerRadius = 2;
  c.minSize = {29, 24};
  c.fixedSize = true;
  return c;
}

// Shared by the folder icon and the not-downloaded icon so both use one size and weight.
std::unique_ptr<ui::View> symbol(const char* name, const ui::Color& color) {
  return std::make_unique<ui::SymbolView>(name, 12, ui::FontWeight::semibold, color);
}

}  // namespace

std::string KepLoadDialogFileColumn::displayName(const LoadDialogFileEntry& entry) {
  if (!entry.isDirectory) return entry.name;
  std::string name = entry.name + " ";
  if (entry.sizeBytes) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f MB)", static_cast<double>(std::max<int64_t>(*entry.sizeBytes, 0)) / 1048576.0);
    name += text;
  }
  return name;
}

KepLoadDialogFileColumn::KepLoadDialogFileColumn(SampleStore& store)
    : KepDialogColumn("fileColumn", "FILES", std::make_unique<ui::StackView>(ui::Axis::horizontal, 6)), store_(store) {
  // The switches sit in the header's accessory view in the order they are added, channel first and
  // then audition.
  ui::View* switches = header()->accessory();
  // The click only toggles the store; the button's look changes through the observer below, so it
  // follows the store's value whoever changes it.
  channel_ = static_cast<KepSmallButton*>(switches->addChild(std::make_unique<KepSmallButton>(
      channelConfig(store_.loadDialogImportChannel()), [this] { store_.toggleLoadDialogImportChannel(); })));
  channel_->setIdentifier("channel");
  audition_ = static_cast<KepSmallButton*>(switches->addChild(std::make_unique<KepSmallButton>(
      auditionConfig(store_.loadDialogAudition()), [this] { store_.toggleLoadDialogAudition(); })));
  audition_->setIdentifier("audition");

  // The subscriptions are kept in subscriptions_ for the column's lifetime, since each observer
  // captures this.
  subscriptions_.push_back(store_.loadDialogImportChannel.observe(
      [this](SampleImportChannel channel) { channel_->update(channelConfig(channel)); }));
  subscriptions_.push_back(store_.loadDialogAudition.observe([this](bool on) { audition_->update(auditionConfig(on)); }));
  // A path change refreshes the header and parent row only; the rows follow from the folder and
  // files observers. The scroll to top is skipped while there are no files.
  subscriptions_.push_back(store_.loadDialogPathComponents.observe([this](const auto&) {
    rebuildHeader();
    rebuildParentRow();
    if (!store_.loadDialogFiles().empty()) requestScroll(Scroll::top);
  }));
  // A new source rebuilds the rows and starts at the top when it has files.
  subscriptions_.push_back(store_.loadDialogFolderID.observe([this](const auto&) {
    rebuildRows();
    if (!store_.loadDialogFiles().empty()) requestScroll(Scroll::top);
  }));
  subscriptions_.push_back(store_.loadDialogFiles.observe([this](const auto&) { rebuildRows(); }));
  subscriptions_.push_back(store_.loadDialogSelectedFile.observe([this](const auto&) { rebuildRows(); }));
  // Each change of the tick brings the selected row into view; without a selection it does
  // nothing.
  subscriptions_.push_back(store_.loadDialogKeyboardRevealTick.observe([this](const auto&) {
    if (store_.loadDialogSelectedFile()) requestScroll(Scroll::revealSelection);
  }));
  // Builds the first state here, since the observers only run on later changes.
  rebuildHeader();
  rebuildParentRow();
  rebuildRows();
  // With no selected file a scroll of none is requested; with one, no request is made here.
  if (!store_.loadDialogSelectedFile()) requestScroll(Scroll::none);
}

void KepLoadDialogFileColumn::rebuildHeader() {
  // The path header's back action goes up one level through the store, the same as the parent row.
  showPath(store_.loadDialogPathComponents(), [this] { store_.loadDialogGoUp(); });
}

void KepLoadDialogFileColumn::rebuildParentRow() {
  // The parent row is always shown but is only clickable when the path is below the source's root.
  const bool hasPath = !store_.loadDialogPathComponents().empty();
  KepFileRow::Config c;
  c.icon = std::make_unique<ui::Label>("←", ui::TextStyle{ui::Font::system(13, ui::FontWeight::semibold), style::parentRowText});
  c.name = "...";
  c.textColor = style::parentRowText;
  c.sizeText = "";
  c.lineColor = style::rowLine;
  c.enabled = hasPath;
  auto row = std::make_unique<KepFileRow>(std::move(c), [this] { store_.loadDialogGoUp(); });
  row->setIdentifier("parent");
  setPinnedRow(std::move(row));
}

void KepLoadDialogFileColumn::rebuildRows() {
  // Every change discards all rows and builds them again, so no state survives in a row between
  // rebuilds.
  stack()->removeAllChildren();
  // Only the source with ID "recordings" gets delete buttons on its files.
  const bool inRecordings = store_.loadDialogFolderID() == "recordings";
  const auto& selectedFile = store_.loadDialogSelectedFile();
  for (const LoadDialogFileEntry& entry : store_.loadDialogFiles()) {
    // Selection matches on the exact relative path.
    const bool selected = selectedFile && *selectedFile == entry.relativePath;
    // A file that is not downloaded gets the crossed-out cloud icon and is not clickable; the same
    // flag also decides whether a directory row is enabled.
    const bool enabled = entry.isDownloaded;
    KepFileRow::Config c;
    if (entry.isDirectory) {
      c.icon = symbol("folder.fill", selected ? style::selectedText : style::rowText);
    } else if (enabled) {
      c.icon = std::make_unique<KepWaveformRowIcon>(selected ? style::selectedText : kLoadDialogFileColumnIconColor,
                                                    KepWaveformRowIcon::rowBarHeights());
    } else {
      c.icon = symbol("icloud.slash", style::rowText);
    }
    c.name = displayName(entry);
    c.textColor = selected ? style::selectedText : style::rowText;
    // Directories carry their size in the name, so their size column stays empty; a file whose
    // size fileSizeText cannot format gets an empty string too.
    c.sizeText = entry.isDirectory ? std::string() : fileSizeText(entry.sizeBytes).value_or("");
    c.sizeColor = style::sizeText;
    if (selected) c.background = KepPalette::accent;
    c.lineColor = style::rowLine;
    c.enabled = enabled;
    // The entry is captured by value, so the row keeps its own copy when the store's file list is
    // replaced.
    auto row = std::make_unique<KepFileRow>(std::move(c), [this, entry] { store_.activateLoadDialogEntry(entry); });
    // The identifier is the relative path, which selectedRow uses to find the row.
    row->setIdentifier(entry.relativePath);
    // Deletion is offered only for downloaded files in recordings, never for directories.
    if (enabled && !entry.isDirectory && inRecordings) {
      KepSmallButton::Config b = markConfig(style::deleteRed, {28, 16});
      b.alignment = ui::Alignment::trailing();
      auto button = std::make_unique<KepSmallButton>(b, [this, entry] { store_.deleteLoadDialogFile(entry); });
      button->setIdentifier("delete");
      row->addAccessory(std::move(button), 28);
    }
    stack()->addChild(std::move(row));
  }
  setNeedsLayout();
}

KepFileRow* KepLoadDialogFileColumn::selectedRow() const {
  const auto& selected = store_.loadDialogSelectedFile();
  // Looks the row up by the selected relative path, or returns null when nothing is selected.
  return selected ? row(*selected) : nullptr;
}

}  // namespace kep
