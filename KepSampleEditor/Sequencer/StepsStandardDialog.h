#pragma once

#include "Shared/SequencerStore/StepsDialogRequest.h"
#include "ui/View.h"

#include <string>

namespace kep {

class ModalPanel;
class SequencerStore;
class StepsModalActionButtonLabeled;
class StepsModalHeader;
class StepsPromptField;

// A sequencer alert, confirmation or prompt in a 360-point panel: header with a close button,
// the message, the field of a prompt, and the cancel and confirm buttons at the trailing edge.
class StepsStandardDialog : public ui::View {
public:
  static constexpr double kWidth = 360;

  StepsStandardDialog(SequencerStore& store, StepsDialogRequest request);

  const StepsDialogRequest& request() const { return request_; }
  const std::string& text() const { return text_; }
  bool canConfirm() const;
  void confirm();
  void cancel();
  StepsPromptField* field() const { return field_; }
  StepsModalActionButtonLabeled* confirmButton() const { return confirm_; }
  StepsModalActionButtonLabeled* cancelButton() const { return cancel_; }
  StepsModalHeader* header() const { return header_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  // Presses on the panel never reach the backdrop beneath.
  bool onPointerDown(const ui::PointerEvent&) override { return true; }

protected:
  void attachedToRoot() override;

private:
  void textChanged(const std::string& text);

  SequencerStore& store_;
  StepsDialogRequest request_;
  std::string text_;
  ModalPanel* panel_;
  StepsModalHeader* header_ = nullptr;
  StepsPromptField* field_ = nullptr;
  StepsModalActionButtonLabeled* cancel_ = nullptr;
  StepsModalActionButtonLabeled* confirm_ = nullptr;
  bool focusRequested_ = false;
};

}  // namespace kep
