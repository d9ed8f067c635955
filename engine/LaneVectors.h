#pragma once
// Vectors of two, four, eight and sixteen lanes (GCC vector extensions) for the renderers that run
// voices side by side. Every lane does exactly the arithmetic of one voice, so lane results
// equal scalar ones.

#include <cstdint>

namespace kep::lanes {

typedef double V2d __attribute__((vector_size(16)));
typedef float V2f __attribute__((vector_size(8)));
typedef int64_t V2l __attribute__((vector_size(16)));
typedef int32_t V2i __attribute__((vector_size(8)));

typedef double V4d __attribute__((vector_size(32)));
typedef float V4f __attribute__((vector_size(16)));
typedef int64_t V4l __attribute__((vector_size(32)));
typedef int32_t V4i __attribute__((vector_size(16)));

typedef double V8d __attribute__((vector_size(64)));
typedef float V8f __attribute__((vector_size(32)));
typedef int64_t V8l __attribute__((vector_size(64)));
typedef int32_t V8i __attribute__((vector_size(32)));

typedef double V16d __attribute__((vector_size(128)));
typedef float V16f __attribute__((vector_size(64)));
typedef int64_t V16l __attribute__((vector_size(128)));
typedef int32_t V16i __attribute__((vector_size(64)));

} // namespace kep::lanes
