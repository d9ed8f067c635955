#pragma once

#include "ui/View.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kep {

// The top bar's glance at the note pool: "k1".."k8" over the names of the first eight notes, with
// "..." when the pool holds more; "-" for an empty pool.
class NotePoolPreview : public ui::View {
public:
  static constexpr int kShown = 8;

  explicit NotePoolPreview(std::array<std::string, 12> semitones);
  void setNotes(std::vector<int64_t> notes);
  // "C3" for 60 with the usual names.
  std::string noteName(int64_t note) const;

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void draw(ui::Canvas& canvas) override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }

private:
  std::array<std::string, 12> semitones_;
  std::vector<int64_t> notes_;
};

}  // namespace kep
