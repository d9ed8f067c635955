#include "KepSampleEditor/Dialogs/KepPresetDialogFileList.h"

#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"
#include "KepSampleEditor/Dialogs/KepFileRow.h"
#include "KepSampleEditor/Dialogs/KepSmallButton.h"
#include "KepSampleEditor/Dialogs/LoadDialogColumnHeader.h"
#include "KepSampleEditor/Window/KepPalette.h"
#include "Shared/Library/LibraryNames.h"
#include "Shared/Library/PresetStorage.h"
#include "Shared/SampleStore/SampleStore.h"
#include "platform/Text.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/StackView.h"
#include "ui/SymbolView.h"

#include <algorithm>
#include <utility>

namespace kep {
namespace {

namespace style = fileDialogStyle;

constexpr ui::Color kPresetDialogFileListIconColor = ui::Color::fromBytes(171, 179, 192, 0.9);
constexpr ui::Color kSelectedSizeColor = ui::Color::fromBytes(33, 30, 20, 0.7);

std::string folderPathText(const std::vector<std::string>& components) {
  std::string path;
  for (const auto& c : components) path += (path.empty() ? "" : "/") + c;
  return path;
}

bool sameName(const std::optional<std::string>& selection, const std::string& name) {
  return selection && platform::equalsIgnoringCase(*selection, name);
}

}  // namespace

KepPresetDialogFileList::KepPresetDialogFileList(SampleStore& store) : store_(store) {
  setIdentifier("fileList");
  header_ = emplace<LoadDialogColumnHeader>("FILES", "", nullptr, nullptr);
  list_ = emplace<ui::ScrollView>(ui::Axis::vertical);
  list_->setIndicatorColor(ui::Color::clear());
  stack_ = list_->setContent(std::make_unique<ui::StackView>(ui::Axis::vertical, 0));

  subscriptions_.push_back(store_.presetDialogFiles.observe([this](const auto&) { rebuildRows(); }));
  subscriptions_.push_back(store_.presetDialogSelectedFile.observe([this](const auto&) { rebuildRows(); }));
  subscriptions_.push_back(store_.presetDialogMode.observe([this](const auto&) { requestScroll(Scroll::centreSelection); }));
  subscriptions_.push_back(store_.presetDialogKeyboardRevealTick.observe(
      [this](const auto&) { requestScroll(Scroll::revealSelection); }));
  subscriptions_.push_back(store_.presetDialogFolderID.observe([this](const auto&) {
    rebuildHeader();
    rebuildRows();
    requestScroll(store_.presetDialogSelectedFile() ? Scroll::centreSelection : Scroll::top);
  }));
  subscriptions_.push_back(store_.presetDialogPathComponents.observe([this](const auto&) {
    rebuildHeader();
    requestScroll(Scroll::top);
  }));
  rebuildHeader();
  rebuildRows();
}

bool KepPresetDialogFileList::inFactory() const { return store_.presetDialogFolderID() == kPresetFactoryFolderID; }

void KepPresetDialogFileList::rebuildHeader() {
  const bool hasPath = !store_.presetDialogPathComponents().empty();
  header_->update(folderPathText(store_.presetDialogPathComponents()),
                  hasPath ? std::function<void()>([this] { store_.presetDialogGoUp(); }) : nullptr);
  if (upRow_) {
    upRow_->removeFromParent();  // it may be running its own action
    upRow_ = nullptr;
  }
  if (inFactory()) {
    const ui::Color color = style::rowText.withAlpha(hasPath ? 0.9 : 0.35);
    KepFileRow::Config c;
    c.icon = std::make_unique<ui::Label>("←", ui::TextStyle{ui::Font::system(13, ui::FontWeight::semibold), color});
    c.name = "...";
    c.textColor = color;
    c.lineColor = style::rowLine;
    c.enabled = hasPath;
    c.disabledOpacity = 1;
    upRow_ = static_cast<KepFileRow*>(addChild(std::make_unique<KepFileRow>(std::move(c), [this] { store_.presetDialogGoUp(); })));
    upRow_->setIdentifier("up");
  }
  setNeedsLayout();
}

void KepPresetDialogFileList::rebuildRows() {
  stack_->removeAllChildren();
  const auto& files = store_.presetDialogFiles();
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
    stack_->addChild(std::move(row));
    setNeedsLayout();
    return;
  }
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
      row->setAction([this, entry, tapped = row.get()] { store_.openPresetDialogEntry(entry, tapped->tapTime()); });
    }
    row->setIdentifier(entry.name);
    if (!entry.isDirectory && !factory) {
      KepSmallButton::Config b;
      b.text = "xmark";
      b.isSymbol = true;
      b.fontSize = 10;
      b.weight = ui::FontWeight::medium;
      b.color = style::deleteRed;
      b.minSize = {16, 16};
      b.fixedSize = true;
      const std::string name = entry.name;
      auto button = std::make_unique<KepSmallButton>(b, [this, name] { store_.confirmDeletePreset(name); });
      button->setIdentifier("delete");
      row->addAccessory(std::move(button), 28);
    }
    stack_->addChild(std::move(row));
  }
  setNeedsLayout();
}

KepFileRow* KepPresetDialogFileList::row(const std::string& name) const {
  for (const auto& child : stack_->children()) {
    if (child->identifier() == name) return static_cast<KepFileRow*>(child.get());
  }
  return nullptr;
}

std::vector<KepFileRow*> KepPresetDialogFileList::rows() const {
  std::vector<KepFileRow*> result;
  for (const auto& child : stack_->children()) result.push_back(static_cast<KepFileRow*>(child.get()));
  return result;
}

KepFileRow* KepPresetDialogFileList::selectedRow() const {
  const auto& selection = store_.presetDialogSelectedFile();
  if (!selection || store_.presetDialogFiles().empty()) return nullptr;
  for (KepFileRow* r : rows()) {
    if (sameName(selection, r->name())) return r;
  }
  return nullptr;
}

void KepPresetDialogFileList::layout() {
  const ui::Size s = size();
  double top = LoadDialogColumnHeader::kHeight;
  header_->setFrame({0, 0, s.width, top});
  if (upRow_) {
    upRow_->setFrame({0, top, s.width, KepFileRow::kHeight});
    top += KepFileRow::kHeight;
  }
  list_->setFrame({0, top, s.width, std::max(0.0, s.height - top)});
  if (pendingScroll_ == Scroll::none || !(s.height > 0)) return;
  const Scroll scroll = std::exchange(pendingScroll_, Scroll::none);
  list_->layoutIfNeeded();
  if (scroll == Scroll::top) {
    list_->setOffset(0);
  } else if (KepFileRow* target = selectedRow()) {
    list_->scrollTo(target, scroll == Scroll::centreSelection ? ui::ScrollAnchor::center : ui::ScrollAnchor::nearest);
  }
}

}  // namespace kep
