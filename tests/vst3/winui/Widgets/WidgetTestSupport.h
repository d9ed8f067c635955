#pragma once
// A headless editor surface for the widget tests: a 1024 × 754 window at scale 1 whose content view
// holds the widgets under test, a listener that records control reports, and pixel helpers.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ManualRunLoop.h"
#include "ui/FontLibrary.h"
#include "ui/HeadlessWindow.h"
#include "vst3/winui/Theme/ThemePalette.h"
#include "vst3/winui/Widgets/Control.h"
#include "vst3/winui/Widgets/Widget.h"
#include "tests/support/TestPaths.h"

namespace kep::vst3::winui::test {

// The palette the widgets draw with unless a test gives another.
inline const ThemePalette& P() { return defaultThemePalette(); }

struct Report {
    int32_t tag;
    float value;
    friend bool operator==(const Report&, const Report&) = default;
};

inline void ExpectRectNear(const CRect& a, const CRect& b, double tolerance = 1e-9) {
    EXPECT_NEAR(a.left, b.left, tolerance);
    EXPECT_NEAR(a.top, b.top, tolerance);
    EXPECT_NEAR(a.right, b.right, tolerance);
    EXPECT_NEAR(a.bottom, b.bottom, tolerance);
}

inline void PrintTo(const Report& r, std::ostream* os) { *os << "{" << r.tag << ", " << r.value << "}"; }

class RecordingListener : public ControlListener {
public:
    void valueChanged(Control* control) override { reports.push_back({control->getTag(), control->getValue()}); }
    std::vector<Report> reports;
};

class Surface {
public:
    explicit Surface(ui::Size size = {1024, 754}) : window(size, 1, loop) {
        static const bool fonts = ui::FontLibrary::shared().registerFolder(kep::test::uiFontsDir()) > 0;
        (void)fonts;
        auto content = std::make_unique<ui::View>();
        content->setFrame({0, 0, size.width, size.height});
        this->content = window.root().setContentView(std::move(content));
        window.root().setSize(size);
    }

    template <class T>
    T* add(std::unique_ptr<T> widget) {
        return content->add(std::move(widget));
    }

    // Draws everything and keeps a picture for people to look at.
    void render(const std::string& name = {}) {
        window.renderAll();
        if (!name.empty()) {
            const auto dir = std::filesystem::path(kep::test::buildDir()) / "test-artefacts" / "winui";
            std::filesystem::create_directories(dir);
            window.writePng(dir / (name + ".png"));
        }
    }

    ui::Color pixel(double x, double y) const { return window.pixelAt({x, y}); }

    // Pixels in the rectangle whose colour is within the tolerance of the wanted one.
    int countPixels(const CRect& r, const ui::Color& wanted, double tolerance = 0.06) const {
        int n = 0;
        for (int y = static_cast<int>(std::floor(r.top)); y < static_cast<int>(std::ceil(r.bottom)); ++y) {
            for (int x = static_cast<int>(std::floor(r.left)); x < static_cast<int>(std::ceil(r.right)); ++x) {
                if (near(window.pixel(x, y), wanted, tolerance)) ++n;
            }
        }
        return n;
    }

    // Pixels in the rectangle that differ from the colour.
    int countOtherPixels(const CRect& r, const ui::Color& background, double tolerance = 0.06) const {
        const int total = static_cast<int>((std::ceil(r.bottom) - std::floor(r.top)) * (std::ceil(r.right) - std::floor(r.left)));
        return total - countPixels(r, background, tolerance);
    }

    static bool near(const ui::Color& a, const ui::Color& b, double tolerance = 0.06) {
        return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
               std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
    }

    // Left press, moves and release; time moves on by 1 s first so no double click forms.
    void press(CPoint at) {
        loop.advance(1);
        window.pointerDown(at);
    }
    void move(CPoint to) { window.pointerMove(to); }
    void release(CPoint at) { window.pointerUp(at); }
    void click(CPoint at) {
        press(at);
        release(at);
    }
    // Two clicks 100 ms apart.
    void doubleClick(CPoint at) {
        click(at);
        loop.advance(0.1);
        window.pointerDown(at);
        window.pointerUp(at);
    }
    bool wheel(CPoint at, double deltaY, bool precise = false, ui::Modifiers modifiers = {}) {
        return window.wheel(at, 0, deltaY, precise, modifiers);
    }
    bool needsRender() { return window.root().needsRender(); }

    platform::ManualRunLoop loop;
    ui::HeadlessWindow window;
    ui::View* content = nullptr;
};

} // namespace kep::vst3::winui::test
