#pragma once
// For content whose height never falls as its width grows (an editor laid out at a scale its width
// sets): the widest whole width whose height stays within a limit. Editors answer a host's proposed
// size with it, and a zoom keeps the window on the screen with it.

#include <cstdint>
#include <functional>

namespace kep::ui {

// The widest whole width in [narrowest, widest] whose heightAt is at most maxHeight; narrowest
// when even that one is higher (or when widest is below it).
int64_t widestFittingWidth(int64_t narrowest, int64_t widest, double maxHeight,
                           const std::function<double(int64_t width)>& heightAt);

} // namespace kep::ui
