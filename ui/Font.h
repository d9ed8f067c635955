#pragma once
// A font request: family, size in points (fractions allowed), weight and slant.

#include <string>

namespace kep::ui {

enum class FontWeight : int {
    ultraLight = 100,
    thin = 200,
    light = 300,
    regular = 400,
    medium = 500,
    semibold = 600,
    bold = 700,
    heavy = 800,
    black = 900,
};

struct Font {
    // Empty means the interface font. "Segoe UI", "Segoe UI Semibold", "Michroma-Regular" and
    // "DSEG7Classic-Regular" are understood as the bundled families they name.
    std::string family;
    double size = 13;
    FontWeight weight = FontWeight::regular;
    bool italic = false;

    static Font system(double size, FontWeight weight = FontWeight::regular) { return {"", size, weight, false}; }
    static Font named(std::string family, double size, FontWeight weight = FontWeight::regular) {
        return {std::move(family), size, weight, false};
    }
    Font withSize(double s) const {
        Font f = *this;
        f.size = s;
        return f;
    }
    Font withWeight(FontWeight w) const {
        Font f = *this;
        f.weight = w;
        return f;
    }
    friend bool operator==(const Font&, const Font&) = default;
};

// Vertical metrics of a font in points.
struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    double lineHeight = 0;
};

} // namespace kep::ui
