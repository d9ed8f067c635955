#pragma once
// Types of the layout protocol: size proposals, frame constraints and alignments.

#include <optional>

#include "ui/Geometry.h"

namespace kep::ui {

// A parent's offer of space; an absent dimension asks for the view's ideal size in it.
struct ProposedSize {
    std::optional<double> width;
    std::optional<double> height;

    static ProposedSize unspecified() { return {}; }
    static ProposedSize of(Size s) { return {s.width, s.height}; }
    friend bool operator==(const ProposedSize&, const ProposedSize&) = default;
};

// Constraints a view puts on the size it accepts: a fixed size wins; otherwise the offered
// size is clamped to [min, max] when either is set.
struct FrameSpec {
    std::optional<double> width;
    std::optional<double> height;
    double minWidth = 0;
    double maxWidth = kInfinity;
    double minHeight = 0;
    double maxHeight = kInfinity;

    bool hasFlexibleWidth() const { return minWidth > 0 || maxWidth < kInfinity; }
    bool hasFlexibleHeight() const { return minHeight > 0 || maxHeight < kInfinity; }
    friend bool operator==(const FrameSpec&, const FrameSpec&) = default;
};

enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom };

struct Alignment {
    HorizontalAlignment horizontal = HorizontalAlignment::center;
    VerticalAlignment vertical = VerticalAlignment::center;

    static constexpr Alignment center() { return {}; }
    static constexpr Alignment topLeading() { return {HorizontalAlignment::leading, VerticalAlignment::top}; }
    static constexpr Alignment top() { return {HorizontalAlignment::center, VerticalAlignment::top}; }
    static constexpr Alignment leading() { return {HorizontalAlignment::leading, VerticalAlignment::center}; }
    static constexpr Alignment trailing() { return {HorizontalAlignment::trailing, VerticalAlignment::center}; }
    static constexpr Alignment bottom() { return {HorizontalAlignment::center, VerticalAlignment::bottom}; }
    friend bool operator==(const Alignment&, const Alignment&) = default;

    // Origin of a box of `size` placed in `area` with this alignment.
    Point place(Size size, const Rect& area) const {
        const double fx = horizontal == HorizontalAlignment::leading ? 0 : horizontal == HorizontalAlignment::center ? 0.5 : 1;
        const double fy = vertical == VerticalAlignment::top ? 0 : vertical == VerticalAlignment::center ? 0.5 : 1;
        return {area.x + (area.width - size.width) * fx, area.y + (area.height - size.height) * fy};
    }
};

} // namespace kep::ui
