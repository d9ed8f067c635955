#pragma once
// How a line is stroked.

#include <vector>

namespace kep::ui {

enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

// Centred strokes straddle the edge; inside strokes stay within the shape, as borders do.
enum class StrokeAlignment { centered, inside };

struct StrokeStyle {
    double width = 1;
    LineCap cap = LineCap::butt;
    LineJoin join = LineJoin::miter;
    double miterLimit = 10;
    StrokeAlignment alignment = StrokeAlignment::centered;
    std::vector<double> dashes;
    double dashPhase = 0;

    static StrokeStyle centered(double width, LineCap cap = LineCap::butt, LineJoin join = LineJoin::miter) {
        StrokeStyle s;
        s.width = width;
        s.cap = cap;
        s.join = join;
        return s;
    }
    static StrokeStyle inside(double width) {
        StrokeStyle s;
        s.width = width;
        s.alignment = StrokeAlignment::inside;
        return s;
    }
};

} // namespace kep::ui
