#pragma once
// A view drawn by a function, for one-off shapes that need no class of their own.

#include <functional>

#include "ui/View.h"

namespace kep::ui {

class DrawingView : public View {
public:
    using DrawFunction = std::function<void(Canvas&, Size)>;
    explicit DrawingView(DrawFunction draw = {}) : draw_(std::move(draw)) {}
    void setDrawFunction(DrawFunction draw) {
        draw_ = std::move(draw);
        setNeedsDisplay();
    }
    void draw(Canvas& canvas) override {
        if (draw_) draw_(canvas, size());
    }

private:
    DrawFunction draw_;
};

} // namespace kep::ui
