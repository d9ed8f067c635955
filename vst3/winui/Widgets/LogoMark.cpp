/*
 * Fills the logo from a built-in path text. LogoPath picks a scale from the view's size.
 * ParseLogoPath walks the text once, gathering number tokens and emitting the segments of the
 * previous command whenever a new command letter arrives, with quadratic curves turned into
 * cubics. The path is filled with the even-odd rule, so an outline lying inside another becomes a
 * hole.
 */
#include "vst3/winui/Widgets/LogoMark.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace kep::vst3::winui {

namespace {

// Five closed outlines: a K, an E, a P with its counter, and a round mark.
constexpr std::string_view kLogoPath =
    "M0 0 L180 0 L180 330 L420 0 L640 0 L350 390 L640 781.25 L420 781.25 L180 450 L180 781.25 L0 781.25 Z "
    "M760 0 L1340 0 L1340 160 L940 160 L940 310 L1280 310 L1280 470 L940 470 L940 621.25 L1340 621.25 "
    "L1340 781.25 L760 781.25 Z "
    "M1460 0 L1860 0 Q2160 0 2160 260 Q2160 520 1860 520 L1640 520 L1640 781.25 L1460 781.25 Z "
    "M1640 160 L1840 160 Q1980 160 1980 260 Q1980 360 1840 360 L1640 360 Z "
    "M2400 390.625 Q2400 0 2716.115 0 Q3032.23 0 3032.23 390.625 Q3032.23 781.25 2716.115 781.25 "
    "Q2400 781.25 2400 390.625 Z";

} // namespace

LogoMark::LogoMark(const CRect& size, const ui::Color& color_) : Widget(size), color(color_) {
    setMouseEnabled(false);
}

ui::Path LogoMark::ParseLogoPath(std::string_view text, double originX, double originY, double k) {
    ui::Path path;
    std::vector<double> numbers;
    std::string token;
    // pending is the command whose numbers are being gathered; 0 means none. Numbers gathered
    // while it is 0 are discarded at the next command.
    char pending = 0;
    auto point = [&](double x, double y) { return ui::Point{originX + x * k, originY + y * k}; };
    auto endNumber = [&] {
        if (token.empty()) return;
        // A token that strtod cannot read at all becomes 0.
        numbers.push_back(std::strtod(token.c_str(), nullptr));
        token.clear();
    };
    auto runPending = [&] {
        size_t i = 0;
        // A move needs a full pair. With fewer numbers nothing is drawn and the numbers are
        // discarded.
        if (pending == 'M' && numbers.size() >= 2) {
            path.moveTo(point(numbers[0], numbers[1]));
            i = 2;
            pending = 'L';  // further pairs after a move are lines
        }
        if (pending == 'L') {
            // An odd trailing number is dropped.
            for (; i + 1 < numbers.size(); i += 2) {
                // A line with no current point starts the subpath with a move instead.
                if (path.currentPoint()) path.lineTo(point(numbers[i], numbers[i + 1]));
                else path.moveTo(point(numbers[i], numbers[i + 1]));
            }
        } else if (pending == 'Q') {
            for (; i + 3 < numbers.size(); i += 4) {
                const ui::Point c = point(numbers[i], numbers[i + 1]);
                const ui::Point e = point(numbers[i + 2], numbers[i + 3]);
                // With no current point, the curve starts at its own control point.
                const ui::Point p = path.currentPoint().value_or(c);
                if (!path.currentPoint()) path.moveTo(p);
                // Each cubic control point lies two thirds of the way from an end toward the
                // quadratic control. For p = (0,0), c = (3,0) and e = (3,3), the controls are
                // (2,0) and (3,1).
                path.cubicTo(p + (c - p) * (2.0 / 3.0), e + (c - e) * (2.0 / 3.0), e);
            }
        }
        numbers.clear();
    };
    for (char ch : text) {
        if (ch == ' ' || ch == '\t' || ch == '\n' || ch == ',') {
            endNumber();
        } else if (ch == 'M' || ch == 'L' || ch == 'Q' || ch == 'Z') {
            endNumber();
            runPending();
            // Z closes the subpath only if one exists, and it clears pending so numbers before the
            // next command are ignored.
            if (ch == 'Z') {
                if (path.currentPoint()) path.close();
                pending = 0;
            } else {
                pending = ch;
            }
        } else {
            token.push_back(ch);
        }
    }
    // The last number and command are flushed here, because the text need not end in Z or a
    // separator.
    endNumber();
    runPending();
    return path;
}

ui::Path LogoMark::LogoPath() const {
    const CRect r = getViewSize();
    // s is the drawn height: the view's height, unless the width cannot hold the art's aspect
    // ratio (about 3.88) at that height. A 100×20 view gets s = 20 and a logo about 77.6 wide.
    const double s = std::min(r.getWidth() / (kArtWidth / kArtHeight), r.getHeight());
    // A zero, negative or NaN size yields an empty path, which paint then skips.
    if (!(s > 0)) return {};
    // The origin keeps the logo left-aligned and centres it vertically, and s / kArtHeight maps
    // art units to view units.
    return ParseLogoPath(kLogoPath, r.left, r.top + (r.getHeight() - s) / 2, s / kArtHeight);
}

void LogoMark::paint(DrawContext& context) {
    const ui::Path path = LogoPath();
    if (!path.isEmpty()) context.fillPath(path, color, ui::FillRule::evenOdd);
}

} // namespace kep::vst3::winui
