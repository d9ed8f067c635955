/*
 * Turns a path string into a ui::Path in one pass. Characters collect into a token until a
 * separator or a command letter ends it. Each finished token that parses as a number is buffered.
 * At every command letter, and at the end of the text, the buffered numbers are applied to the
 * current command.
 */
#include "KepSampleEditor/Window/KepSvgPath.h"

#include <charconv>
#include <string>
#include <vector>

namespace kep {
namespace {

// A whole token in C-locale decimal floating-point form, or nothing.
bool parseNumber(const std::string& token, double& value) {
  if (token.empty()) return false;
  // Only digits, signs, a decimal point and an exponent: no "inf", "nan" or hexadecimal forms.
  for (const char c : token) {
    const bool allowed = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
    if (!allowed) return false;
  }
  const char* first = token.data();
  const char* last = token.data() + token.size();
  // Only one leading plus is stripped: "++1" and a lone "+" fail.
  if (*first == '+') ++first;  // from_chars takes no explicit plus sign
  if (first == last || *first == '+') return false;
  const auto result = std::from_chars(first, last, value, std::chars_format::general);
  // The whole token must be consumed, so "1.2.3" or "1-2" is dropped rather than read as its
  // prefix.
  return result.ec == std::errc() && result.ptr == last;
}

}  // namespace

ui::Path parseSvgPath(std::string_view text) {
  ui::Path path;
  char command = 'M';
  std::vector<double> numbers;
  std::string token;

  auto endToken = [&] {
    double value = 0;
    if (parseNumber(token, value)) numbers.push_back(value);
    token.clear();
  };
  auto apply = [&] {
    size_t i = 0;
    switch (command) {
      case 'M':
        if (numbers.size() >= 2) {
          path.moveTo({numbers[0], numbers[1]});
          i = 2;
          // Example: in "M0 0 Z 5 5" the command is left at L after Z, so the trailing pair draws
          // a line.
          command = 'L';  // further pairs draw lines
          for (; i + 1 < numbers.size(); i += 2) path.lineTo({numbers[i], numbers[i + 1]});
        }
        break;
      case 'L':
        for (; i + 1 < numbers.size(); i += 2) path.lineTo({numbers[i], numbers[i + 1]});
        break;
      case 'Q':
        for (; i + 3 < numbers.size(); i += 4) {
          path.quadTo({numbers[i], numbers[i + 1]}, {numbers[i + 2], numbers[i + 3]});
        }
        break;
      default: break;
    }
    // Numbers that do not fill a whole pair, or a group of four for Q, are discarded here.
    numbers.clear();
  };

  for (const char c : text) {
    if (c == 'M' || c == 'L' || c == 'Q' || c == 'Z') {
      endToken();
      apply();
      if (c == 'Z') path.close();
      else command = c;
    } else if (c == ' ' || c == ',' || c == '\n' || c == '\t') {
      endToken();
    } else {
      token.push_back(c);
    }
  }
  endToken();
  apply();
  return path;
}

}  // namespace kep
