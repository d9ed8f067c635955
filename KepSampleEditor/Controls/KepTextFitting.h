#pragma once

#include "ui/Font.h"

#include <string>
#include <string_view>
#include <vector>

namespace kep {

// Fitting texts to a width by measuring them in the system font. Only semibold is told apart
// from the other weights, which all measure as regular. Main thread only.

// The width of the text on one line, without kerning.
double measureTextWidth(std::string_view text, double fontSize, ui::FontWeight weight);

// The text when it fits width - 1 points, else the longest prefix of whole characters that fits
// with "…" after it ("…" alone at worst). Empty when the width is not greater than 0.
std::string ellipsizeText(std::string_view text, double width, double fontSize, ui::FontWeight weight);

// The text broken into lines at spaces so that each fits width - 1 points; a word too wide stays
// whole on its own line. Words of a line are joined by one space. Never empty: a text without
// words gives one empty line, and a width not greater than 0 gives the whole text as one line.
std::vector<std::string> wrapTextLines(std::string_view text, double width, double fontSize, ui::FontWeight weight);

}  // namespace kep
