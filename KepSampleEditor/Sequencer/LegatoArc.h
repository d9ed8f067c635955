#pragma once

#include "ui/Path.h"

namespace kep {

// The slur over legato steps: from (0, 0.72 h) to (w, 0.72 h), bulging up to 0.4 h at the middle.
ui::Path legatoArcPath(ui::Size size);

}  // namespace kep
