/*
 * Collects rectangles rounded out to whole points, merging each new one into overlapping or nearly
 * adjacent ones when that wastes little area, and falls back to one bounding rectangle past the
 * limit.
 */
#include "ui/DirtyRegion.h"

namespace kep::ui {

void DirtyRegion::add(const Rect& area) {
    if (area.isEmpty() || !std::isfinite(area.x) || !std::isfinite(area.y) || !std::isfinite(area.width) ||
        !std::isfinite(area.height)) {
        return;
    }
    Rect r = area.roundedOut();
    // Merge with a rectangle it overlaps when the union wastes little; repeat, since a merged
    // rectangle can now overlap another.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = rects_.begin(); it != rects_.end(); ++it) {
            if (it->contains(r)) return;
            const Rect u = it->united(r);
            // Two 10 by 10 squares side by side give a 20 by 10 union and a waste of 0, so they
            // merge once within a point of touching.
            const double waste = u.width * u.height - (it->width * it->height + r.width * r.height);
            if (r.contains(*it) || (it->intersects(r) && waste <= 0) ||
                (waste < 0.25 * u.width * u.height && (it->intersects(r.outset(Insets::all(1)))))) {
                r = u;
                rects_.erase(it);
                merged = true;
                break;
            }
        }
    }
    rects_.push_back(r);
    // Beyond 16 rectangles the region becomes their one bounding rectangle.
    if (rects_.size() > kMaxRects) {
        const Rect all = bounds();
        rects_.assign(1, all);
    }
}

Rect DirtyRegion::bounds() const {
    Rect b;
    for (const auto& r : rects_) b = b.united(r);
    return b;
}

void DirtyRegion::clip(const Rect& area) {
    std::vector<Rect> kept;
    for (const auto& r : rects_) {
        const Rect i = r.intersection(area.roundedOut());
        if (!i.isEmpty()) kept.push_back(i);
    }
    rects_ = std::move(kept);
}

} // namespace kep::ui
