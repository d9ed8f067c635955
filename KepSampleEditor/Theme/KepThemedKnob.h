#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kep {

// The knobs that take their colours from a theme's palettes. The declaration order is the order
// of the "knob_" keys in theme files.
enum class KepThemedKnob : uint8_t {
  input,
  monitor,
  octave,
  coarse,
  fine,
  speed,
  depth,
  delay,
  hpf,
  gain,
  lpf,
  attack,
  release,
  spread,
  pan,
  level,
};

inline constexpr size_t kThemedKnobCount = 16;

const std::array<KepThemedKnob, kThemedKnobCount>& allThemedKnobs();

// The case name, which is also the part after "knob_" in theme files.
std::string_view rawValue(KepThemedKnob knob);

std::optional<KepThemedKnob> themedKnobFromRawValue(std::string_view text);

// The palette slot (1 to 10) the knob uses in the built-in default theme.
int defaultKnobSlot(KepThemedKnob knob);

} // namespace kep
