/*
 * A plain value type for colours, with constructors from packed integers and bytes, alpha and
 * mixing helpers, and conversion back to packed bytes.
 */
#pragma once
// Colours in sRGB with straight (not premultiplied) alpha, each channel 0..1.

#include <algorithm>
#include <cstdint>

namespace kep::ui {

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    // 0xRRGGBBAA, as theme files write colours.
    static constexpr Color fromRGBA32(uint32_t rgba) {
        // Bytes from the top down are red, green, blue and alpha: 0x336699ff gives 0.2, 0.4, 0.6
        // and 1.
        return {((rgba >> 24) & 0xff) / 255.0, ((rgba >> 16) & 0xff) / 255.0, ((rgba >> 8) & 0xff) / 255.0,
                (rgba & 0xff) / 255.0};
    }
    // 0xRRGGBB, opaque unless an opacity is given.
    static constexpr Color fromRGB24(uint32_t rgb, double opacity = 1) {
        return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, opacity};
    }
    static constexpr Color fromBytes(int r, int g, int b, double opacity = 1) {
        return {r / 255.0, g / 255.0, b / 255.0, opacity};
    }
    static constexpr Color white(double opacity = 1) { return {1, 1, 1, opacity}; }
    static constexpr Color black(double opacity = 1) { return {0, 0, 0, opacity}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    constexpr Color withAlpha(double a) const { return {red, green, blue, a}; }
    // Multiplies the alpha, as an opacity modifier does.
    constexpr Color opacity(double factor) const { return {red, green, blue, alpha * factor}; }
    // Straight per-channel interpolation, alpha included, with no clamping: t of 0 gives this
    // colour, 1 the other.
    Color mixed(const Color& other, double t) const {
        return {red + (other.red - red) * t, green + (other.green - green) * t, blue + (other.blue - blue) * t,
                alpha + (other.alpha - alpha) * t};
    }
    uint32_t rgba32() const {
        // Clamped to 0..1, then rounded to nearest: 0.5 gives 127.5 + 0.5, so 128.
        auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
        return byte(red) << 24 | byte(green) << 16 | byte(blue) << 8 | byte(alpha);
    }
    // Only alpha decides; the colour channels are ignored.
    bool isClear() const { return alpha <= 0; }
    // Exact comparison of the four doubles.
    friend bool operator==(const Color&, const Color&) = default;
};

} // namespace kep::ui
