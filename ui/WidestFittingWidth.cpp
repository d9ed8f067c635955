#include "ui/WidestFittingWidth.h"

namespace kep::ui {

int64_t widestFittingWidth(int64_t narrowest, int64_t widest, double maxHeight,
                           const std::function<double(int64_t width)>& heightAt) {
    if (widest <= narrowest) return narrowest;
    if (heightAt(widest) <= maxHeight) return widest;
    if (!(heightAt(narrowest) <= maxHeight)) return narrowest;
    // narrowest fits and widest does not; the height only grows between them.
    int64_t fits = narrowest, tooHigh = widest;
    while (tooHigh - fits > 1) {
        const int64_t middle = fits + (tooHigh - fits) / 2;
        (heightAt(middle) <= maxHeight ? fits : tooHigh) = middle;
    }
    return fits;
}

} // namespace kep::ui
