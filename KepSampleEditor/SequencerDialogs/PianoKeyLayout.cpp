/*
 * Precomputes which notes are white or black and how many white keys come before each note, so a
 * key's position is a lookup times the white key width.
 */
#include "KepSampleEditor/SequencerDialogs/PianoKeyLayout.h"

#include <algorithm>

namespace kep {

PianoKeyLayout::PianoKeyLayout(std::set<int64_t> blackPitchClasses) : blackPCs_(std::move(blackPitchClasses)) {
  // 129 entries: one per note plus a final total of white keys.
  whiteIndex_.resize(kNoteCount + 1);
  for (int64_t note = 0; note < kNoteCount; ++note) {
    // With the default set, note 1 gets index 1, so keyLeft gives w - bw/2, centred on the line
    // between notes 0 and 2.
    whiteIndex_[note] = static_cast<int64_t>(white_.size());
    (isBlack(note) ? black_ : white_).push_back(note);
  }
  whiteIndex_[kNoteCount] = static_cast<int64_t>(white_.size());
}

// The double modulo keeps negative notes in 0..11, so -1 maps to 11.
bool PianoKeyLayout::isBlack(int64_t note) const { return blackPCs_.count(((note % 12) + 12) % 12) > 0; }

int64_t PianoKeyLayout::whiteKeyIndex(int64_t note) const {
  // Clamped to 0..128, so out-of-range notes read the edge entries.
  return whiteIndex_[static_cast<size_t>(std::clamp<int64_t>(note, 0, kNoteCount))];
}

double PianoKeyLayout::keyLeft(int64_t note, double whiteWidth, double blackWidth) const {
  const double x = static_cast<double>(whiteKeyIndex(note)) * whiteWidth;
  return isBlack(note) ? x - blackWidth / 2 : x;
}

double PianoKeyLayout::keyWidth(int64_t note, double whiteWidth, double blackWidth) const {
  return isBlack(note) ? blackWidth : whiteWidth;
}

}  // namespace kep
