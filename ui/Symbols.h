#pragma once
// Our own vector drawings of the desktop symbols the editors name ("xmark", "chevron.right" ...).
// Each is designed on a 20-unit em: at a point size p it is p/20 times its design size, and its
// line width follows the requested weight, as symbol fonts do.

#include <string_view>
#include <vector>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"

namespace kep::ui {

class Canvas;

namespace Symbols {

bool has(std::string_view name);
std::vector<std::string_view> names();
// Size of the symbol at a point size; empty for an unknown name.
Size naturalSize(std::string_view name, double pointSize);
// Fits the symbol into the box (centred, aspect kept). False for an unknown name (nothing drawn).
bool draw(Canvas& canvas, std::string_view name, const Rect& box, const Color& color, FontWeight weight);

} // namespace Symbols

} // namespace kep::ui
