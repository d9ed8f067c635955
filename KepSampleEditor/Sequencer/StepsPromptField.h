#pragma once

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/View.h"

#include <functional>
#include <optional>
#include <string>

namespace kep::ui {
class TextField;
}

namespace kep {

class PromptClearButton;

// The one-line field of a sequencer prompt with its clear button over the trailing edge. Return
// in the field submits; clearing empties the field and focuses it.
class StepsPromptField : public ui::View {
public:
  struct Style {
    ui::Font font = ui::Font::system(14);
    ui::Color textColor = ui::Color::fromRGB24(0xD0D0D3);
    ui::Color background = ui::Color::fromRGB24(0x1C1C20);
    std::optional<ui::Color> border = ui::Color::fromRGB24(0x232323);
    double cornerRadius = 4;
    double leadingPadding = 10;
    double trailingPadding = 32;
    double height = 32;
    double maxWidth = ui::kInfinity;
    double clearDiameter = 18;
    double clearInset = 7;
  };

  StepsPromptField(Style style, std::string placeholder, std::function<void(const std::string&)> onChange,
                   std::function<void()> onSubmit);

  void setText(std::string text);
  const std::string& text() const;
  void clear();
  void focusField();
  ui::TextField* field() const { return field_; }
  PromptClearButton* clearButton() const { return clear_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;
  void draw(ui::Canvas& canvas) override;
  void drawOverlay(ui::Canvas& canvas) override;

private:
  void textChanged();

  Style style_;
  ui::TextField* field_;
  PromptClearButton* clear_;
  std::function<void(const std::string&)> onChange_;
};

}  // namespace kep
