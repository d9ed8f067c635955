#pragma once

#include "ui/View.h"

#include <string>

namespace kep {

// A cell of the waveform editor's info row: a label and its value four points apart, in
// 8.6-point medium type with tabular digits.
class WaveformInfoField : public ui::View {
public:
  WaveformInfoField(std::string label, std::string value);

  const std::string& label() const { return label_; }
  const std::string& value() const { return value_; }
  void setValue(std::string value);

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;

private:
  std::string label_;
  std::string value_;
};

}  // namespace kep
