#pragma once

#include <cstdint>
#include <string>

namespace kep {

// One entry of a grid menu; its value is its identity.
struct MenuOption {
  std::string label;
  int64_t value = 0;

  bool operator==(const MenuOption&) const = default;
};

}  // namespace kep
