#pragma once

#include "ui/Geometry.h"

#include <cstdint>
#include <set>
#include <vector>

namespace kep {

// Where the 128 MIDI notes lie on a one-row piano: notes whose pitch class is black sit centred on
// the line between their white neighbours. Sizes are given per white key so that the note pool
// keyboard and its overview strip share one layout at different scales.
class PianoKeyLayout {
public:
  static constexpr int64_t kNoteCount = 128;

  explicit PianoKeyLayout(std::set<int64_t> blackPitchClasses = {1, 3, 6, 8, 10});

  bool isBlack(int64_t note) const;
  const std::vector<int64_t>& whiteKeyNotes() const { return white_; }
  const std::vector<int64_t>& blackKeyNotes() const { return black_; }
  int64_t whiteKeyCount() const { return static_cast<int64_t>(white_.size()); }
  // The number of white keys left of the note.
  int64_t whiteKeyIndex(int64_t note) const;
  // Left edge of a key when white keys are whiteWidth wide and black ones blackWidth.
  double keyLeft(int64_t note, double whiteWidth, double blackWidth) const;
  double keyWidth(int64_t note, double whiteWidth, double blackWidth) const;

private:
  std::set<int64_t> blackPCs_;
  std::vector<int64_t> white_;
  std::vector<int64_t> black_;
  std::vector<int64_t> whiteIndex_;
};

}  // namespace kep
