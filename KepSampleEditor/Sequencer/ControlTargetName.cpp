/*
 * Turns a control target's raw value into its upper-case display name; loop mode gets a fixed name
 * with a space.
 */
#include "KepSampleEditor/Sequencer/ControlTargetName.h"

#include <cctype>

namespace kep {

std::string controlTargetName(ControlTarget target) {
  if (target == ControlTarget::loopMode) return "LOOP MODE";
  std::string name(rawValue(target));
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace kep
