#pragma once

#include "ui/View.h"

#include <functional>
#include <string>

namespace kep {

class KepSmallButton;
namespace ui {
class TextField;
}

// NAME of the waveform editor: the label and a 188 x 30 field holding the slot's sample name.
// Every edit asks for the new name at once, as do Return and leaving the field; an emptied field
// asks for the last known name, so emptying it renames nothing. While the field has the focus a
// new name from elsewhere does not replace what is being typed.
class WaveformFileNameField : public ui::View {
public:
  WaveformFileNameField(std::string value, std::function<void(const std::string&)> onCommit);

  // A new name from the store (an accepted rename, an undo ...).
  void setValue(std::string value);
  const std::string& value() const { return value_; }
  const std::string& draft() const { return draft_; }
  ui::TextField* textField() const { return field_; }
  // The clear mark, null while the draft is empty.
  KepSmallButton* clearButton() const { return clear_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void draw(ui::Canvas& canvas) override;
  void drawOverlay(ui::Canvas& canvas) override;

private:
  ui::Rect editBox() const;
  void setDraft(std::string draft);
  void commit();
  void refreshClearButton();

  std::string value_;
  std::function<void(const std::string&)> onCommit_;
  std::string draft_;
  std::string previousName_;
  ui::TextField* field_ = nullptr;
  KepSmallButton* clear_ = nullptr;
};

}  // namespace kep
