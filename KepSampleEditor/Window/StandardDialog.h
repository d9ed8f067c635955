#pragma once

#include "Shared/SampleStore/DialogRequest.h"
#include "ui/View.h"

#include <string>

namespace kep {

class SampleStore;
class ModalPanel;
class ModalActionButtonLabeled;
namespace ui {
class TextField;
}

// The sampler store's alert, question or one-line prompt in a 360-point panel: title with a close
// button, optional message, a text field for prompts, and cancel and confirm buttons. Confirming
// clears the store's dialog first, then hands onConfirm the text trimmed of white space (the
// empty text for alerts and questions).
class StandardDialog : public ui::View {
public:
  static constexpr double kWidth = 360;

  StandardDialog(SampleStore& store, DialogRequest request);

  const DialogRequest& request() const { return request_; }
  const std::string& text() const { return text_; }
  void setText(std::string text);
  bool isConfirmEnabled() const;
  void confirm();
  void dismiss();

  ui::TextField* textField() const { return field_; }
  ModalActionButtonLabeled* confirmButton() const { return confirmButton_; }
  ModalActionButtonLabeled* cancelButton() const { return cancelButton_; }
  ModalPanel* panel() const { return panel_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

protected:
  void attachedToRoot() override;

private:
  void textChanged();

  SampleStore& store_;
  DialogRequest request_;
  std::string text_;
  ModalPanel* panel_ = nullptr;
  ui::TextField* field_ = nullptr;
  ui::View* clearButton_ = nullptr;
  ModalActionButtonLabeled* confirmButton_ = nullptr;
  ModalActionButtonLabeled* cancelButton_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Whether a request's confirm button is enabled for a text: a prompt that requires input needs
// text that is not blank once trimmed.
bool dialogConfirmEnabled(const DialogRequest& request, const std::string& text);

}  // namespace kep
