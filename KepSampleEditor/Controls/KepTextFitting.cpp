/*
 * Fits strings to a width by measuring them in the system font. ellipsizeText binary-searches for
 * the longest grapheme prefix that fits with an ellipsis. wrapTextLines greedily packs
 * space-separated words into lines. Both keep one point below the width, and every measurement
 * goes through measureTextWidth, which measures weights other than semibold as regular.
 */
#include "KepSampleEditor/Controls/KepTextFitting.h"

#include "platform/Text.h"
#include "ui/TextLayout.h"

namespace kep {
namespace {

constexpr std::string_view kTextFittingEllipsis = "\xE2\x80\xA6";  // U+2026

}  // namespace

double measureTextWidth(std::string_view text, double fontSize, ui::FontWeight weight) {
  const ui::FontWeight measured = weight == ui::FontWeight::semibold ? ui::FontWeight::semibold : ui::FontWeight::regular;
  return ui::TextLayout::measureWidth(text, ui::TextStyle{ui::Font::system(fontSize, measured)});
}

std::string ellipsizeText(std::string_view text, double width, double fontSize, ui::FontWeight weight) {
  if (!(width > 0)) return {};
  const double avail = width - 1;  // a point of safety margin
  if (measureTextWidth(text, fontSize, weight) <= avail) return std::string(text);
  const size_t n = platform::graphemeCount(text);
  size_t lo = 0;
  if (n >= 2) {
    // Only prefixes of 0 to n-1 graphemes are tried, because the whole text has already failed to
    // fit. For example, with n = 10 the search starts at lo 0, hi 9 and tries mid 5. If that fits,
    // lo becomes 5; otherwise hi becomes 4.
    size_t hi = n - 1;  // at least one character goes
    while (lo < hi) {
      // Rounding mid up keeps the loop moving when lo = mid is taken: with lo 4 and hi 5, mid is
      // 5, not 4.
      const size_t mid = (lo + hi + 1) / 2;
      const std::string candidate = platform::prefixGraphemes(text, mid) + std::string(kTextFittingEllipsis);
      if (measureTextWidth(candidate, fontSize, weight) <= avail) lo = mid;
      else hi = mid - 1;
    }
  }
  return platform::prefixGraphemes(text, lo) + std::string(kTextFittingEllipsis);
}

std::vector<std::string> wrapTextLines(std::string_view text, double width, double fontSize, ui::FontWeight weight) {
  if (!(width > 0)) return {std::string(text)};
  const double avail = width - 1;
  std::vector<std::string> lines;
  std::string current;
  size_t pos = 0;
  // The <= gives an empty text, or one ending in a space, a last pass with pos at the end. That
  // pass finds an empty word, and pos then moves past the end, which stops the loop.
  while (pos <= text.size()) {
    const size_t space = text.find(' ', pos);
    const size_t end = space == std::string_view::npos ? text.size() : space;
    const std::string_view word = text.substr(pos, end - pos);
    pos = end + 1;
    if (word.empty()) continue;  // runs of spaces make no empty words
    std::string candidate = current.empty() ? std::string(word) : current + " " + std::string(word);
    if (measureTextWidth(candidate, fontSize, weight) <= avail) {
      current = std::move(candidate);
    } else {
      if (!current.empty()) lines.push_back(std::move(current));
      current = std::string(word);
    }
  }
  if (!current.empty()) lines.push_back(std::move(current));
  if (lines.empty()) lines.emplace_back();
  return lines;
}

}  // namespace kep
