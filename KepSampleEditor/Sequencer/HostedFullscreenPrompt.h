#pragma once

#include "Shared/SequencerStore/StepsDialogRequest.h"
#include "ui/View.h"

#include <string>

namespace kep {

class SequencerStore;
class StepsModalActionButtonLabeled;
class StepsPromptField;

// A sequencer prompt over the whole editor window: a large title, the message, a white 50-point
// field and the cancel and confirm buttons centred under it, over a dark backdrop that does
// nothing. Used in the hosted editor and for prompts that ask for it.
class HostedFullscreenPrompt : public ui::View {
public:
  HostedFullscreenPrompt(SequencerStore& store, StepsDialogRequest request, double overlayOpacity, double topPadding);

  const StepsDialogRequest& request() const { return request_; }
  const std::string& text() const { return text_; }
  bool canConfirm() const;
  void confirm();
  void cancel();
  StepsPromptField* field() const { return field_; }
  StepsModalActionButtonLabeled* confirmButton() const { return confirm_; }
  StepsModalActionButtonLabeled* cancelButton() const { return cancel_; }

  void layout() override;
  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent&) override { return true; }
  bool onWheel(const ui::WheelEvent&) override { return true; }

protected:
  void attachedToRoot() override;

private:
  void textChanged(const std::string& text);

  SequencerStore& store_;
  StepsDialogRequest request_;
  double overlayOpacity_;
  double topPadding_;
  std::string text_;
  ui::View* column_;
  StepsPromptField* field_ = nullptr;
  StepsModalActionButtonLabeled* cancel_ = nullptr;
  StepsModalActionButtonLabeled* confirm_ = nullptr;
  bool focusRequested_ = false;
};

}  // namespace kep
