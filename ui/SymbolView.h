#pragma once
// One of our vector symbols at a point size, centred in the bounds at its natural size.

#include <string>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/View.h"

namespace kep::ui {

class SymbolView : public View {
public:
    SymbolView(std::string name, double pointSize, FontWeight weight = FontWeight::regular, Color color = Color::black());
    void setName(std::string name);
    void setColor(const Color& color);
    void setPointSize(double size);
    void setWeight(FontWeight weight);
    const std::string& name() const { return name_; }

    Size sizeThatFits(const ProposedSize& proposal) override;
    void draw(Canvas& canvas) override;

private:
    std::string name_;
    double pointSize_;
    FontWeight weight_;
    Color color_;
};

} // namespace kep::ui
