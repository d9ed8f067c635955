#pragma once
// Shared set-up of the UI tests: the bundled fonts and a folder for the pictures they leave behind.

#include <filesystem>
#include <string>

#include <ostream>

#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/FontLibrary.h"
#include "tests/support/TestPaths.h"

namespace kep::ui::test {

inline void registerTestFonts() {
    static const bool done = FontLibrary::shared().registerFolder(kep::test::uiFontsDir()) > 0;
    (void)done;
}

// PNG files written by the tests are kept here for people to look at.
inline std::filesystem::path artefactFolder() {
    std::filesystem::path dir = std::filesystem::path(kep::test::buildDir()) / "test-artefacts" / "ui";
    std::filesystem::create_directories(dir);
    return dir;
}

inline bool nearlyEqual(const Color& a, const Color& b, double tolerance = 0.02) {
    auto close = [tolerance](double x, double y) { return std::abs(x - y) <= tolerance; };
    return close(a.alpha, b.alpha) && (a.alpha < 0.01 || (close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue)));
}

} // namespace kep::ui::test

namespace kep::ui {
inline void PrintTo(const Rect& r, std::ostream* os) { *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}"; }
inline void PrintTo(const Size& s, std::ostream* os) { *os << "{" << s.width << ", " << s.height << "}"; }
inline void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
} // namespace kep::ui
