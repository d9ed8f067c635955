// Time of a full redraw of an editor-sized window (1100 x 800 points) holding a few hundred views,
// and of a small dirty-rectangle redraw in it, at 1x and 2x pixel density.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/ManualRunLoop.h"
#include "ui/Canvas.h"
#include "ui/DrawingView.h"
#include "ui/FontLibrary.h"
#include "ui/HeadlessWindow.h"
#include "ui/Label.h"
#include "ui/StackView.h"
#include "ui/SymbolView.h"

namespace {

using namespace kep::ui;

// A knob-like control: shadowed dial, value arc, pointer and a caption.
class Dial : public View {
public:
    // Lets the dial draw up to 6 points beyond each edge of its frame.
    explicit Dial(double value) : value_(value) { setVisualOverflow(Insets::all(6)); }
    // Marks the view dirty, so the next render() repaints only its area; dirtyRectRedraw depends
    // on this.
    void setValue(double v) {
        value_ = v;
        setNeedsDisplay();
    }
    void draw(Canvas& c) override {
        const Point centre{size().width / 2, 22};
        c.drawShadow(Path::circle(centre, 16), Shadow{Color::black(0.6), 4, {0, 2}});
        c.fillCircle(centre, 16, LinearGradient::vertical({0, 6, 40, 32}, Color::fromRGB24(0x3A3D44), Color::fromRGB24(0x1C1D21)));
        // The arc starts at 2.44 radians and sweeps 4.89 times the value. A value of 0.5 ends it
        // at about 4.885, and the pointer below uses that same angle at radius 12.
        c.strokeArc(centre, 19, 2.44, 2.44 + 4.89 * value_, true, Color::fromRGB24(0xBCB6A3), StrokeStyle::centered(2.5, LineCap::round));
        const double a = 2.44 + 4.89 * value_;
        c.drawLine(centre, {centre.x + 12 * std::cos(a), centre.y + 12 * std::sin(a)}, Color::white(), StrokeStyle::centered(2, LineCap::round));
        c.drawText("CUTOFF", TextStyle{Font::system(8, FontWeight::semibold), Color::fromRGB24(0x9A9EA5), 0.6}, {0, 44, size().width, 10},
                   TextAlignment::center);
    }

private:
    double value_;
};

// Builds the view tree once, outside timing. viewCount tallies 1 column, then per row 1 stack and
// 1 title, plus 4 per cell (stack, dial, label, symbol): 1 + 8 * (2 + 16 * 4) = 529. The
// background view is not counted.
struct Editor {
    kep::platform::ManualRunLoop loop;
    HeadlessWindow window;
    Dial* someDial = nullptr;
    int viewCount = 0;

    // Fonts are registered before any Label with a named font is created.
    explicit Editor(double scale) : window({1100, 800}, scale, loop) {
        FontLibrary::shared().registerFolder(KEP_UI_FONTS_DIR);
        auto* background = window.root().setContentView(std::make_unique<DrawingView>([](Canvas& c, Size s) {
            c.fillRect({0, 0, s.width, s.height}, LinearGradient::vertical({0, 0, s.width, s.height}, Color::fromRGB24(0x202227), Color::fromRGB24(0x141518)));
        }));
        auto* column = background->emplace<StackView>(Axis::vertical, 8, StackAlignment::start);
        column->setPadding(Insets::all(12));
        column->setMainAlignment(StackAlignment::start);
        column->setFrame({0, 0, 1100, 800});
        ++viewCount;
        for (int group = 0; group < 8; ++group) {
            auto* row = column->emplace<StackView>(Axis::horizontal, 6);
            ++viewCount;
            auto* title = row->emplace<Label>("GROUP " + std::to_string(group + 1), TextStyle{Font::named("Michroma", 11), Color::fromRGB24(0xD7D9DD), 1});
            title->setFixedWidth(90);
            ++viewCount;
            for (int i = 0; i < 16; ++i) {
                auto* cell = row->emplace<StackView>(Axis::vertical, 2);
                auto* dial = cell->emplace<Dial>((i % 10) / 10.0);
                dial->setFixedSize({52, 56});
                auto* value = cell->emplace<Label>(std::to_string(i * 7), TextStyle{Font::named("DSEG7 Classic", 9.1), Color::fromRGB24(0xCB585B)});
                value->setFixedWidth(52);
                auto* icon = cell->emplace<SymbolView>("chevron.down", 9, FontWeight::semibold, Color::fromRGB24(0x6B6B70));
                (void)icon;
                viewCount += 4;
                // The dial in group 3, cell 5 starts at (5 % 10) / 10 = 0.5.
                if (group == 3 && i == 5) someDial = dial;
            }
        }
        // The first render happens here, so timed iterations do not include it.
        window.render();
    }
};

// The argument is the pixel scale, 1 or 2. Each iteration repaints the whole window, and
// ClobberMemory keeps the drawing writes from being optimised away.
void fullRedraw(benchmark::State& state) {
    Editor editor(static_cast<double>(state.range(0)));
    for (auto _ : state) {
        editor.window.renderAll();
        benchmark::ClobberMemory();
    }
    state.counters["views"] = editor.viewCount;
}

void dirtyRectRedraw(benchmark::State& state) {
    Editor editor(static_cast<double>(state.range(0)));
    double v = 0;
    for (auto _ : state) {
        // The value steps by 0.05 and wraps to 0 once past 0.9, so each iteration gives the dial a
        // new value and there is always a change to draw.
        v = v > 0.9 ? 0 : v + 0.05;
        editor.someDial->setValue(v);
        // Only the region dirtied by setValue is redrawn here, unlike renderAll in fullRedraw.
        editor.window.render();
        benchmark::ClobberMemory();
    }
    state.counters["views"] = editor.viewCount;
}

BENCHMARK(fullRedraw)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
// A small redraw is far cheaper than a full one, so it is reported in microseconds.
BENCHMARK(dirtyRectRedraw)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
