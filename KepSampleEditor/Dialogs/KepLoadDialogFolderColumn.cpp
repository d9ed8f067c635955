#include "KepSampleEditor/Dialogs/KepLoadDialogFolderColumn.h"

#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"
#include "KepSampleEditor/Dialogs/KepFileRow.h"
#include "KepSampleEditor/Dialogs/KepSmallButton.h"
#include "KepSampleEditor/Window/KepPalette.h"
#include "Shared/SampleStore/SampleStore.h"

#include <algorithm>
#include <cstdio>

namespace kep {
namespace {

namespace style = fileDialogStyle;

std::unique_ptr<KepSmallButton> addButton(std::function<void()> action) {
  KepSmallButton::Config c;
  c.text = "ADD";
  c.fontSize = 10.2;
  c.weight = ui::FontWeight::bold;
  c.tracking = 0.9;
  c.color = style::buttonText;
  c.fill = style::smallButtonFill;
  c.cornerRadius = 2;
  c.minSize = {42, 24};
  c.style = KepButtonStyle::plain;
  auto button = std::make_unique<KepSmallButton>(c, std::move(action));
  button->setIdentifier("ADD");
  return button;
}

}  // namespace

std::string KepLoadDialogFolderColumn::rowTitle(const LoadDialogFolder& folder) {
  if (folder.id != "factory" && folder.id != "recordings") return folder.name;
  std::string title = folder.name + " ";
  if (folder.sizeBytes) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f MB)", static_cast<double>(std::max<int64_t>(*folder.sizeBytes, 0)) / 1048576.0);
    title += text;
  }
  return title;
}

KepLoadDialogFolderColumn::KepLoadDialogFolderColumn(SampleStore& store, std::function<void()> onAdd)
    : KepDialogColumn("folderColumn", "FOLDERS", addButton(std::move(onAdd))), store_(store) {
  auto changed = [this](const auto&) { rebuild(); };
  subscriptions_.push_back(store_.loadDialogFolders.observe(changed));
  subscriptions_.push_back(store_.loadDialogFolderID.observe(changed));
  subscriptions_.push_back(store_.recordingsPurgeCandidates.observe(changed));
  rebuild();
}

void KepLoadDialogFolderColumn::rebuild() {
  stack()->removeAllChildren();
  const std::string selectedID = store_.loadDialogFolderID();
  const bool cleanUp = store_.recordingsPurgeCandidates().count >= 1;
  for (const LoadDialogFolder& folder : store_.loadDialogFolders()) {
    const bool selected = folder.id == selectedID;
    KepFileRow::Config c;
    c.name = rowTitle(folder);
    c.nameWeight = selected ? ui::FontWeight::semibold : ui::FontWeight::regular;
    c.textColor = selected ? style::selectedText : style::folderRowText;
    if (selected) c.background = KepPalette::accent;
    c.lineColor = style::folderRowLine;
    c.padding = 12;
    c.spacing = 8;
    const std::string id = folder.id;
    auto row = std::make_unique<KepFileRow>(std::move(c), [this, id] { store_.selectLoadDialogFolder(id); });
    row->setIdentifier(id);
    if (id == "recordings" && cleanUp) {
      KepSmallButton::Config b;
      b.text = "clean up";
      b.fontSize = 11;
      b.weight = ui::FontWeight::semibold;
      b.color = style::deleteRed;
      b.minSize = {0, 16};
      auto button = std::make_unique<KepSmallButton>(b, [this] { store_.promptCleanUpRecordings(); });
      button->setIdentifier("clean up");
      row->addAccessory(std::move(button), 0);
    }
    if (folder.deletable) {
      KepSmallButton::Config b;
      b.text = "xmark";
      b.isSymbol = true;
      b.fontSize = 10;
      b.weight = ui::FontWeight::medium;
      b.color = row->textColor();
      b.minSize = {16, 16};
      b.fixedSize = true;
      auto button = std::make_unique<KepSmallButton>(b, [this, id] { store_.removeLoadDialogFolder(id); });
      button->setIdentifier("remove");
      row->addAccessory(std::move(button), 16);
    }
    stack()->addChild(std::move(row));
  }
  setNeedsLayout();
}

// Centred once, when the list first appears: the selected source in the middle.
KepFileRow* KepLoadDialogFolderColumn::selectedRow() const { return row(store_.loadDialogFolderID()); }

}  // namespace kep
