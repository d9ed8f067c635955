/*
 * Blurs an 8-bit alpha mask in place by running three box blurs, each first along every row and
 * then down every column, which together come close to a Gaussian. boxesForGauss picks the three
 * box widths from sigma. boxPass runs one moving-sum blur over a line of samples. blurAlphaMask
 * copies each row or column into one scratch line sized to the longer side and writes the blurred
 * values back through the stride.
 */
#include "ui/AlphaBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kep::ui {

namespace {

// Box widths whose threefold convolution approximates a Gaussian of the given sigma.
void boxesForGauss(double sigma, int boxes[3]) {
    const int n = 3;
    // Ideal width for three equal boxes, from a box of width w having variance (w*w-1)/12. For
    // sigma 2: sqrt(12*4/3+1) = 4.12, so wl is 4, made odd as 3, and wu is 5. mIdeal is
    // (48-27-36-9)/-16 = 1.5, which rounds to m 2, giving boxes {3, 3, 5}.
    const double wIdeal = std::sqrt(12 * sigma * sigma / n + 1);
    int wl = static_cast<int>(std::floor(wIdeal));
    if (wl % 2 == 0) --wl;
    const int wu = wl + 2;
    const double mIdeal = (12 * sigma * sigma - n * wl * wl - 4 * n * wl - 3 * n) / (-4.0 * wl - 4);
    const int m = static_cast<int>(std::lround(mIdeal));
    for (int i = 0; i < n; ++i) boxes[i] = i < m ? wl : wu;
}

// One running-sum box pass over `count` samples spaced `step` apart; edges are treated as zero.
// Reads `count` contiguous samples from src and writes them `dstStep` apart.
void boxPass(const uint8_t* src, uint8_t* dst, int count, size_t dstStep, int radius) {
    if (radius <= 0) {
        for (int i = 0; i < count; ++i) dst[i * dstStep] = src[i];
        return;
    }
    const int window = 2 * radius + 1;
    int sum = 0;
    // Pre-sums the first radius samples so that adding src[radius] at i = 0 gives the window
    // 0..radius. Samples past either end add nothing, but the divisor stays the full window, so
    // the edges fade toward zero.
    for (int i = 0; i < std::min(radius, count); ++i) sum += src[i];
    for (int i = 0; i < count; ++i) {
        const int add = i + radius;
        const int remove = i - radius - 1;
        if (add < count) sum += src[add];
        if (remove >= 0) sum -= src[remove];
        // Rounds to the nearest value rather than truncating.
        dst[i * dstStep] = static_cast<uint8_t>((sum + window / 2) / window);
    }
}

} // namespace

void blurAlphaMask(uint8_t* data, int width, int height, int stride, double sigma) {
    // Written as a negated comparison so a NaN sigma also returns at once.
    if (!(sigma >= 0.1) || width <= 0 || height <= 0) return;
    int boxes[3];
    boxesForGauss(sigma, boxes);
    // A pass reads samples behind the one it writes, so it must read from a copy rather than from
    // the row or column it overwrites.
    std::vector<uint8_t> line(static_cast<size_t>(std::max(width, height)));
    for (int pass = 0; pass < 3; ++pass) {
        const int radius = (boxes[pass] - 1) / 2;
        for (int y = 0; y < height; ++y) {
            uint8_t* row = data + static_cast<size_t>(y) * stride;
            std::copy(row, row + width, line.begin());
            boxPass(line.data(), row, width, 1, radius);
        }
        for (int x = 0; x < width; ++x) {
            // Gathers one column into the line, and boxPass scatters the result back one stride
            // apart.
            for (int y = 0; y < height; ++y) line[y] = data[static_cast<size_t>(y) * stride + x];
            boxPass(line.data(), data + x, height, static_cast<size_t>(stride), radius);
        }
    }
}

} // namespace kep::ui
