#pragma once
// Lays its shown children out in a row or a column with spacing and padding. Less flexible
// children are sized first; whatever is left is shared by the flexible ones (spacers, views with a
// maximum frame). Hidden children take no space.

#include "ui/View.h"

namespace kep::ui {

enum class Axis { horizontal, vertical };
enum class StackAlignment { start, center, end };

class StackView : public View {
public:
    explicit StackView(Axis axis, double spacing = 8, StackAlignment crossAlignment = StackAlignment::center);

    Axis axis() const { return axis_; }
    void setSpacing(double spacing);
    void setPadding(const Insets& padding);
    // Where children sit across the stack (top/centre/bottom of a row, leading/centre/trailing of a column).
    void setCrossAlignment(StackAlignment alignment);
    // Where the group of children sits along the stack when it is shorter than the stack.
    void setMainAlignment(StackAlignment alignment);

    Size sizeThatFits(const ProposedSize& proposal) override;
    void layout() override;

private:
    struct Arrangement {
        std::vector<View*> views;
        std::vector<Size> sizes;
        Size total;
    };
    Arrangement arrange(const ProposedSize& proposal);
    double main(Size s) const { return axis_ == Axis::horizontal ? s.width : s.height; }
    double cross(Size s) const { return axis_ == Axis::horizontal ? s.height : s.width; }

    Axis axis_;
    double spacing_;
    StackAlignment crossAlignment_;
    StackAlignment mainAlignment_ = StackAlignment::start;
    Insets padding_;
};

// Empty, flexible space along its stack's axis (at least minLength long).
class Spacer : public View {
public:
    explicit Spacer(double minLength = 0) : minLength_(minLength) { setHitTestMode(HitTestMode::none); }
    Size sizeThatFits(const ProposedSize& proposal) override;

private:
    double minLength_;
};

// Lays every shown child over the others in its bounds, each at its own size, aligned.
class ZStackView : public View {
public:
    explicit ZStackView(Alignment alignment = Alignment::center()) : alignment_(alignment) {}
    void setAlignment(Alignment alignment);
    Size sizeThatFits(const ProposedSize& proposal) override;
    void layout() override;

private:
    Alignment alignment_;
};

} // namespace kep::ui
