#pragma once

#include "platform/Observable.h"

namespace kep {

// The height in points of an on-screen keyboard over the window, which dialog hosts keep their
// panels clear of. Desktop hosts have no such keyboard, so nothing assigns it and it stays 0.
class KepKeyboardObserver {
public:
  platform::Observable<double> height{0.0};
};

}  // namespace kep
