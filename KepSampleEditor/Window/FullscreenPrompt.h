#pragma once

#include "Shared/SampleStore/DialogRequest.h"
#include "ui/View.h"

#include <memory>
#include <string>

namespace kep {

class SampleStore;
class ModalActionButtonLabeled;
namespace ui {
class TextField;
class StackView;
}  // namespace ui

// A prompt over the whole window: large title, message, a white text field and the buttons, on a
// dark backdrop that ignores taps. Unlike the standard dialog it hands onConfirm the text exactly
// as typed; the trimmed text only decides whether a required input is there.
class FullscreenPrompt : public ui::View {
public:
  FullscreenPrompt(SampleStore& store, DialogRequest request);

  const DialogRequest& request() const { return request_; }
  const std::string& text() const { return text_; }
  void confirm();
  void dismiss();
  ui::TextField* textField() const { return field_; }
  ModalActionButtonLabeled* confirmButton() const { return confirmButton_; }
  ModalActionButtonLabeled* cancelButton() const { return cancelButton_; }

  void layout() override;
  void draw(ui::Canvas& canvas) override;
  bool onPointerDown(const ui::PointerEvent&) override { return true; }
  bool onWheel(const ui::WheelEvent&) override { return true; }

protected:
  void attachedToRoot() override;

private:
  void textChanged();

  SampleStore& store_;
  DialogRequest request_;
  std::string text_;
  ui::StackView* column_ = nullptr;
  ui::TextField* field_ = nullptr;
  ModalActionButtonLabeled* confirmButton_ = nullptr;
  ModalActionButtonLabeled* cancelButton_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kep
