/*
 * Builds the import-all destination dialog: two radio choices (Home and New folder), a folder-name
 * field, a note and Cancel/OK buttons inside a modal panel. The store holds all the state. Clicks
 * and edits write to store properties, and refresh runs on any change of the choice or the folder
 * name, pushing the store's state back into the marks, field, note and OK button. Confirming and
 * dismissing are also store calls.
 */
#include "KepSampleEditor/Window/ImportDestinationDialog.h"

#include "KepSampleEditor/Controls/KepButton.h"
#include "KepSampleEditor/Controls/KepWrappedText.h"
#include "KepSampleEditor/Window/KepPalette.h"
#include "KepSampleEditor/Window/ModalActionButtonLabeled.h"
#include "KepSampleEditor/Window/ModalHeader.h"
#include "KepSampleEditor/Window/ModalPanel.h"
#include "Shared/SampleStore/SampleStore.h"
#include "platform/RunLoop.h"
#include "ui/Canvas.h"
#include "ui/Label.h"
#include "ui/StackView.h"
#include "ui/TextField.h"

#include <string>

namespace kep {
namespace {

constexpr const char* kHomeText = "Presets are imported into your HOME folder. First-level subfolders are created as well.";
constexpr const char* kNewFolderText =
    "Presets are imported into a new folder. Presets found in subfolders are flattened into it.";

// The radio mark of a choice: an outlined circle, filled inside while selected.
class ImportDestinationRadioMark : public ui::View {
public:
  ImportDestinationRadioMark() { setHitTestMode(ui::HitTestMode::none); }
  void setSelected(bool selected) {
    // An unchanged selection returns early, so refresh, which calls this on every store change,
    // causes no redraw.
    if (selected == selected_) return;
    selected_ = selected;
    setNeedsDisplay();
  }
  bool isSelected() const { return selected_; }
  // 18 x 18, one point below the row's top.
  ui::Size sizeThatFits(const ui::ProposedSize&) override { return {18, 19}; }
  void draw(ui::Canvas& canvas) override {
    // Drawn one point down to match the 19-point height above. The 0.5 inset keeps the 1-point
    // stroke inside the 18-point square, and the 4-point inset leaves a gap between ring and dot.
    const ui::Rect mark{0, 1, 18, 18};
    canvas.strokeEllipse(mark.inset(0.5, 0.5), KepPalette::panelBorder, ui::StrokeStyle::centered(1));
    if (selected_) canvas.fillEllipse(mark.inset(4, 4), KepPalette::buttonAccent);
  }

private:
  bool selected_ = false;
};

// One choice: its whole row takes the click.
class ImportDestinationChoice : public KepButton {
public:
  ImportDestinationChoice(const std::string& title, const std::string& text, std::function<void()> action)
      : KepButton(KepButtonStyle::plain) {
    // The title doubles as the identifier, so the rows are found as "Home" and "New folder".
    setIdentifier(title);
    setAction(std::move(action));
    auto row = std::make_unique<ui::StackView>(ui::Axis::horizontal, 10, ui::StackAlignment::start);
    // The row takes no hits, so a click anywhere on it lands on the button and runs the action.
    row->setHitTestMode(ui::HitTestMode::none);
    mark_ = row->emplace<ImportDestinationRadioMark>();
    auto* texts = row->emplace<ui::StackView>(ui::Axis::vertical, 3, ui::StackAlignment::start);
    auto* titleLabel = texts->emplace<ui::Label>(
        title, ui::TextStyle{ui::Font::system(13, ui::FontWeight::semibold), KepPalette::textPrimary});
    titleLabel->setFixedWidth(ImportDestinationDialog::kTextWidth);
    titleLabel->setAlignment(ui::Alignment::leading());
    texts->emplace<KepWrappedText>(KepWrappedText::Config{text, ImportDestinationDialog::kTextWidth, 11,
                                                          ui::FontWeight::regular, KepPalette::textMuted});
    setLabel(std::move(row));
  }
  void setSelected(bool selected) { mark_->setSelected(selected); }
  bool isSelected() const { return mark_->isSelected(); }
  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override { return label()->measure(proposal); }

private:
  ImportDestinationRadioMark* mark_ = nullptr;
};

// The folder-name field on its rounded background, dimmed while "Home" is chosen.
class ImportDestinationFieldRow : public ui::View {
public:
  ImportDestinationFieldRow() {
    // Fixed to the choices' text width and 32 points high; clipping lets the rounded clip shape
    // set in layout trim the field.
    setFixedSize({ImportDestinationDialog::kTextWidth, 32});
    setClipsToBounds(true);
  }
  ui::TextField* field = nullptr;
  void setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    setNeedsDisplay();
  }
  void layout() override {
    if (field) field->setFrame(bounds());
    setClipShape(ui::Path::roundedRect(bounds(), 4, ui::CornerStyle::continuous));
  }
  void draw(ui::Canvas& canvas) override {
    canvas.fillRect(bounds(), KepPalette::controlBackground.opacity(active_ ? 1.0 : 0.5));
  }
  // Drawn as an overlay so the field cannot cover the outline; both fill and border drop to half
  // opacity while inactive.
  void drawOverlay(ui::Canvas& canvas) override {
    canvas.strokeRoundedRect(bounds(), 4, KepPalette::panelBorder.opacity(active_ ? 1.0 : 0.5),
                             ui::StrokeStyle::centered(1), ui::CornerStyle::continuous);
  }

private:
  bool active_ = false;
};

// A row that indents its one child by the choices' text column.
std::unique_ptr<ui::StackView> importDestinationIndented(std::unique_ptr<ui::View> child) {
  auto row = std::make_unique<ui::StackView>(ui::Axis::horizontal, 0, ui::StackAlignment::start);
  // The leading padding of kIndent lines the child up with the choices' text, past the radio mark.
  row->setPadding({0, ImportDestinationDialog::kIndent, 0, 0});
  row->setHitTestMode(ui::HitTestMode::passThrough);
  row->addChild(std::move(child));
  return row;
}

}  // namespace

ImportDestinationDialog::ImportDestinationDialog(SampleStore& store) : store_(store) {
  setIdentifier("ImportDestinationDialog");
  auto panel = makeModalPanel(kWidth);
  panel_ = panel.get();
  addChild(std::move(panel));
  // The closures keep a raw pointer to the store, so the store must outlive the dialog.
  SampleStore* s = &store_;

  panel_->add(std::make_unique<ModalHeader>("Import all presets", [s] { s->dismissImportAllDestination(); }));

  auto choices = std::make_unique<ui::StackView>(ui::Axis::vertical, 10, ui::StackAlignment::start);
  choices->setHitTestMode(ui::HitTestMode::passThrough);
  // Home passes false and New folder passes true, both through chooseNewFolder.
  homeChoice_ = choices->add(
      std::make_unique<ImportDestinationChoice>("Home", kHomeText, [this] { chooseNewFolder(false); }));
  newFolderChoice_ = choices->add(
      std::make_unique<ImportDestinationChoice>("New folder", kNewFolderText, [this] { chooseNewFolder(true); }));

  auto fieldRow = std::make_unique<ImportDestinationFieldRow>();
  auto field = std::make_unique<ui::TextField>();
  field->setIdentifier("Folder name");
  field->setPlaceholder("Folder name");
  field->setTextInsets({0, 10, 0, 10});
  field->setText(store_.importAllNewFolderName());
  // Each edit goes to the store, whose observer runs refresh; the field's text already matches, so
  // refresh does not set it again.
  field->setOnChange([s](const std::string& text) { s->importAllNewFolderName.set(text); });
  field->setOnSubmit([s] { s->confirmImportAllDestination(); });
  // The field is kept both here and in the row, whose layout sizes it; refresh later finds the row
  // again through field_->parent().
  field_ = fieldRow->field = fieldRow->add(std::move(field));
  fieldRow_ = choices->add(importDestinationIndented(std::move(fieldRow)));

  auto note = std::make_unique<KepWrappedText>();
  note_ = note.get();
  noteRow_ = choices->add(importDestinationIndented(std::move(note)));
  panel_->add(std::move(choices));

  auto buttons = std::make_unique<ui::StackView>(ui::Axis::horizontal, 16, ui::StackAlignment::center);
  buttons->setPadding({2, 0, 0, 0});
  buttons->setHitTestMode(ui::HitTestMode::passThrough);
  buttons->emplace<ui::Spacer>();
  cancelButton_ = buttons->add(std::make_unique<ModalActionButtonLabeled>(ModalActionButtonLabeled::Config{
      "Cancel", KepPalette::buttonAccent, false, true, true, [s] { s->dismissImportAllDestination(); }}));
  okButton_ = buttons->add(std::make_unique<ModalActionButtonLabeled>(ModalActionButtonLabeled::Config{
      "OK", KepPalette::buttonAccent, true, store_.canConfirmImportAllDestination(), false,
      [s] { s->confirmImportAllDestination(); }}));
  panel_->add(std::move(buttons));

  subscriptions_.push_back(store_.importAllDestinationIsNewFolder.observe([this](bool) { refresh(); }));
  subscriptions_.push_back(store_.importAllNewFolderName.observe([this](const std::string&) { refresh(); }));
  // Runs once now so the marks, field, note and OK button match the store before the first
  // display.
  refresh();
}

void ImportDestinationDialog::chooseNewFolder(bool newFolder) {
  store_.importAllDestinationIsNewFolder.set(newFolder);
  if (!newFolder) return;  // disabling the field has taken its focus away
  // Focus once the field is enabled and laid out, on the next turn.
  if (platform::RunLoop* loop = runLoop()) {
    loop->post([weak = std::weak_ptr<bool>(alive_), this] {
      // The weak pointer keeps a destroyed dialog from being touched; the shown and enabled checks
      // skip focusing if the choice flipped back to Home in the meantime.
      if (weak.lock() && field_->isShown() && field_->isEffectivelyEnabled()) field_->focus();
    });
  }
}

void ImportDestinationDialog::refresh() {
  const bool newFolder = store_.importAllDestinationIsNewFolder();
  static_cast<ImportDestinationChoice*>(homeChoice_)->setSelected(!newFolder);
  static_cast<ImportDestinationChoice*>(newFolderChoice_)->setSelected(newFolder);

  // Copies the store's name only when it differs, so an edit that came from the field is not
  // written back into it.
  if (field_->text() != store_.importAllNewFolderName()) field_->setText(store_.importAllNewFolderName());
  field_->setEnabled(newFolder);
  field_->setStyle({ui::Font::system(14), newFolder ? KepPalette::textPrimary : KepPalette::textMuted});
  // The field's parent is the ImportDestinationFieldRow it was added to in the constructor, which
  // is why this cast holds.
  static_cast<ImportDestinationFieldRow*>(field_->parent())->setActive(newFolder);

  const std::optional<std::string> text = store_.importAllDestinationNote();
  // When the store gives no note, the whole indented row is hidden.
  noteRow_->setHidden(!text);
  if (text) {
    // A reserved name only counts while New folder is chosen; the note then takes the accent
    // colour instead of the muted one.
    const bool reserved = newFolder && store_.isImportAllNewFolderNameReserved();
    note_->update({*text, kTextWidth, 11, ui::FontWeight::regular,
                   reserved ? KepPalette::buttonAccent : KepPalette::textMuted});
  }

  auto ok = okButton_->config();
  ok.enabled = store_.canConfirmImportAllDestination();
  okButton_->update(std::move(ok));
  setNeedsLayout();
  // The parent is told too, because the note can change the dialog's height, and the host uses
  // that height to place the dialog.
  if (parent()) parent()->setNeedsLayout();
}

ui::Size ImportDestinationDialog::sizeThatFits(const ui::ProposedSize& proposal) { return panel_->measure(proposal); }

void ImportDestinationDialog::layout() { panel_->setFrame(bounds()); }

}  // namespace kep
