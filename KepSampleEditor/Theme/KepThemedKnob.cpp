/*
 * Keeps one table row per themed knob with its theme-file key and default palette slot. The rows
 * sit in enum order, so a knob's value indexes the table directly for its key and slot, while
 * parsing a key scans every row.
 */
#include "KepSampleEditor/Theme/KepThemedKnob.h"

namespace kep {
namespace {

struct KnobEntry {
  KepThemedKnob knob;
  std::string_view key;
  int defaultSlot;
};

// Row i must describe the knob whose value is i, which the static_assert below checks at compile
// time; for example, hpf has value 8 and sits in row 8.
constexpr KnobEntry kThemedKnobTable[kThemedKnobCount] = {
    {KepThemedKnob::input, "input", 1},     {KepThemedKnob::monitor, "monitor", 2},
    {KepThemedKnob::octave, "octave", 4},   {KepThemedKnob::coarse, "coarse", 4},
    {KepThemedKnob::fine, "fine", 4},       {KepThemedKnob::speed, "speed", 5},
    {KepThemedKnob::depth, "depth", 5},     {KepThemedKnob::delay, "delay", 5},
    {KepThemedKnob::hpf, "hpf", 6},         {KepThemedKnob::gain, "gain", 6},
    {KepThemedKnob::lpf, "lpf", 6},         {KepThemedKnob::attack, "attack", 6},
    {KepThemedKnob::release, "release", 6}, {KepThemedKnob::spread, "spread", 2},
    {KepThemedKnob::pan, "pan", 2},         {KepThemedKnob::level, "level", 2},
};

constexpr bool knobTableMatchesDeclarationOrder() {
  for (size_t i = 0; i < kThemedKnobCount; ++i) {
    if (static_cast<size_t>(kThemedKnobTable[i].knob) != i) return false;
  }
  return true;
}
static_assert(knobTableMatchesDeclarationOrder());

} // namespace

const std::array<KepThemedKnob, kThemedKnobCount>& allThemedKnobs() {
  // Built once from the table, so the order matches both the declaration order and the order of
  // the keys in theme files.
  static constexpr std::array<KepThemedKnob, kThemedKnobCount> all = [] {
    std::array<KepThemedKnob, kThemedKnobCount> result{};
    for (size_t i = 0; i < kThemedKnobCount; ++i) result[i] = kThemedKnobTable[i].knob;
    return result;
  }();
  return all;
}

std::string_view rawValue(KepThemedKnob knob) {
  return kThemedKnobTable[static_cast<size_t>(knob)].key;
}

// Linear search over the 16 rows with exact comparison, so an unknown key, or one in a different
// case, gives nullopt.
std::optional<KepThemedKnob> themedKnobFromRawValue(std::string_view text) {
  for (const KnobEntry& entry : kThemedKnobTable) {
    if (entry.key == text) return entry.knob;
  }
  return std::nullopt;
}

int defaultKnobSlot(KepThemedKnob knob) {
  return kThemedKnobTable[static_cast<size_t>(knob)].defaultSlot;
}

} // namespace kep
