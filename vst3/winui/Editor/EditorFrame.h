#pragma once
// The drawn editor's frame: the view that holds every panel and overlay, 1024 content units wide,
// filled with the theme's background colour.

#include "ui/Color.h"
#include "ui/View.h"

namespace kep::vst3::winui {

class EditorFrame final : public ui::View {
public:
    EditorFrame(double width, double height);

    void setBackgroundColor(const ui::Color& color);
    const ui::Color& backgroundColor() const { return background_; }

    void draw(ui::Canvas& canvas) override;

private:
    ui::Color background_;
};

} // namespace kep::vst3::winui
