#pragma once

#include "platform/Observable.h"
#include "ui/View.h"

#include <memory>
#include <vector>

namespace kep {

class SampleStore;
class ModalPanel;
class ModalActionButtonLabeled;
class KepButton;
class KepWrappedText;
namespace ui {
class TextField;
}

// Where "Import all presets" puts the presets: "Home" (first-level sub-folders become user
// folders) or "New folder" with a typed name. The store judges the name; the dialog shows its
// note and enables "OK" only when the store can confirm.
class ImportDestinationDialog : public ui::View {
public:
  static constexpr double kWidth = 420;
  static constexpr double kTextWidth = 356;
  static constexpr double kIndent = 28;

  explicit ImportDestinationDialog(SampleStore& store);

  KepButton* homeChoice() const { return homeChoice_; }
  KepButton* newFolderChoice() const { return newFolderChoice_; }
  ui::TextField* nameField() const { return field_; }
  // Shown only while the store has a note for the name.
  KepWrappedText* note() const { return note_; }
  ModalActionButtonLabeled* okButton() const { return okButton_; }
  ModalActionButtonLabeled* cancelButton() const { return cancelButton_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  // Presses on the panel stay on it; only the backdrop around it closes the dialog.
  bool onPointerDown(const ui::PointerEvent&) override { return true; }

private:
  void chooseNewFolder(bool newFolder);
  void refresh();

  SampleStore& store_;
  ModalPanel* panel_ = nullptr;
  KepButton* homeChoice_ = nullptr;
  KepButton* newFolderChoice_ = nullptr;
  ui::View* fieldRow_ = nullptr;
  ui::TextField* field_ = nullptr;
  ui::View* noteRow_ = nullptr;
  KepWrappedText* note_ = nullptr;
  ModalActionButtonLabeled* okButton_ = nullptr;
  ModalActionButtonLabeled* cancelButton_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
