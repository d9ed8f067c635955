#pragma once
// Four-lane vectors (GCC vector extensions) for the renderers that run four voices side by side.
// Every lane does exactly the arithmetic of one voice, so lane results equal scalar ones.

#include <cstdint>

namespace kep::lanes {

typedef double V4d __attribute__((vector_size(32)));
typedef float V4f __attribute__((vector_size(16)));
typedef int64_t V4l __attribute__((vector_size(32)));
typedef int32_t V4i __attribute__((vector_size(16)));

} // namespace kep::lanes
