#pragma once

#include "Shared/Sequencer/ControlTarget.h"

#include <string>

namespace kep {

// The name a control target goes by in menus and titles: "OFF", "START", ... "LOOP MODE".
std::string controlTargetName(ControlTarget target);

}  // namespace kep
