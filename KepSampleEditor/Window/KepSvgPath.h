#pragma once

#include "ui/Path.h"

#include <string_view>

namespace kep {

// Reads a path string with the absolute commands M, L, Q and Z. Numbers are separated by spaces,
// commas, tabs, line feeds or command letters; M's first pair moves and further pairs draw lines;
// a token that is not a number (relative or other commands) is dropped, and so is a last group with
// too few numbers.
ui::Path parseSvgPath(std::string_view text);

}  // namespace kep
