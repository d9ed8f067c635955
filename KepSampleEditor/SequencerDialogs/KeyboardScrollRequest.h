#pragma once

#include <cstdint>
#include <vector>

namespace kep {

// Asks the note pool keyboard to bring the lowest note of `toPool` into view. Every new request
// takes the next token, so two requests with the same pools still differ.
struct KeyboardScrollRequest {
  int64_t token = 0;
  std::vector<int64_t> fromPool;
  std::vector<int64_t> toPool;

  bool operator==(const KeyboardScrollRequest&) const = default;
};

}  // namespace kep
