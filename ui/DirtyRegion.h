#pragma once
// The parts of a window that need drawing again, kept as a few rectangles of whole points.

#include <vector>

#include "ui/Geometry.h"

namespace kep::ui {

class DirtyRegion {
public:
    static constexpr size_t kMaxRects = 16;

    void add(const Rect& r);
    void addAll(const Rect& bounds) {
        rects_.clear();
        add(bounds);
    }
    void clear() { rects_.clear(); }
    bool isEmpty() const { return rects_.empty(); }
    const std::vector<Rect>& rects() const { return rects_; }
    Rect bounds() const;
    // Keeps only what lies inside the area.
    void clip(const Rect& area);

private:
    std::vector<Rect> rects_;
};

} // namespace kep::ui
