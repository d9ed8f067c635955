#pragma once

#include "platform/Observable.h"
#include "ui/View.h"

namespace kep {

class SampleStore;
class KepSmallButton;
namespace ui {
class TextField;
}

// The preset dialog's name field in save mode, 206 x 30: a one-line field bound to the store's
// presetDialogSaveName (Return saves) with a clear mark at its trailing end while it holds text.
class KepPresetNameField : public ui::View {
public:
  explicit KepPresetNameField(SampleStore& store);

  ui::TextField* textField() const { return field_; }
  // The clear mark, null while the name is empty.
  KepSmallButton* clearButton() const { return clear_; }

  ui::Size sizeThatFits(const ui::ProposedSize&) override { return {206, 30}; }
  void layout() override;
  void draw(ui::Canvas& canvas) override;
  void drawOverlay(ui::Canvas& canvas) override;

private:
  void refresh();

  SampleStore& store_;
  ui::TextField* field_ = nullptr;
  KepSmallButton* clear_ = nullptr;
  platform::Subscription subscription_;
};

}  // namespace kep
