/*
 * Measures and places the children of a row or column, a spacer and an overlay stack.
 * StackView::arrange does all the measuring: sizeThatFits returns its total, and layout calls it
 * again with the view's own size before placing each child. Spacer sizes itself from its parent's
 * axis, and ZStackView aligns each child within its bounds.
 */
#include "ui/StackView.h"

#include <algorithm>
#include <numeric>

namespace kep::ui {

namespace {

// Offered to a child to learn how far it would grow; large but finite.
constexpr double kProbe = 1e6;

} // namespace

StackView::StackView(Axis axis, double spacing, StackAlignment crossAlignment)
    : axis_(axis), spacing_(spacing), crossAlignment_(crossAlignment) {
    setHitTestMode(HitTestMode::passThrough);
}

void StackView::setSpacing(double spacing) {
    spacing_ = spacing;
    setNeedsLayout();
}

void StackView::setPadding(const Insets& padding) {
    padding_ = padding;
    setNeedsLayout();
}

void StackView::setCrossAlignment(StackAlignment alignment) {
    crossAlignment_ = alignment;
    setNeedsLayout();
}

void StackView::setMainAlignment(StackAlignment alignment) {
    mainAlignment_ = alignment;
    setNeedsLayout();
}

StackView::Arrangement StackView::arrange(const ProposedSize& proposal) {
    Arrangement a;
    for (const auto& c : children()) {
        if (!c->isHidden()) a.views.push_back(c.get());
    }
    const size_t n = a.views.size();
    a.sizes.resize(n);
    const bool horizontal = axis_ == Axis::horizontal;
    const double padMain = horizontal ? padding_.horizontal() : padding_.vertical();
    const double padCross = horizontal ? padding_.vertical() : padding_.horizontal();
    const std::optional<double> offeredMain = horizontal ? proposal.width : proposal.height;
    const std::optional<double> offeredCross = horizontal ? proposal.height : proposal.width;
    std::optional<double> crossAvail;
    if (offeredCross) crossAvail = std::max(0.0, *offeredCross - padCross);
    auto propose = [&](std::optional<double> m) {
        return horizontal ? ProposedSize{m, crossAvail} : ProposedSize{crossAvail, m};
    };
    const double gaps = n > 1 ? spacing_ * static_cast<double>(n - 1) : 0;

    // With no main offer, each child takes its ideal length, so the stack's length is their sum.
    if (!offeredMain) {
        for (size_t i = 0; i < n; ++i) a.sizes[i] = a.views[i]->measure(propose(std::nullopt));
    } else {
        std::vector<double> flexibility(n);
        for (size_t i = 0; i < n; ++i) {
            // Flexibility is how much a child's length changes between an offer of 0 and a very
            // large one: 0 for a fixed child, large for a spacer.
            flexibility[i] = main(a.views[i]->measure(propose(kProbe))) - main(a.views[i]->measure(propose(0.0)));
        }
        std::vector<size_t> order(n);
        std::iota(order.begin(), order.end(), 0);
        // Least flexible first, with ties keeping child order, so fixed children claim their
        // length before flexible ones share the rest.
        std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return flexibility[x] < flexibility[y]; });
        double remaining = std::max(0.0, *offeredMain - padMain - gaps);
        size_t left = n;
        for (size_t i : order) {
            // Each child is offered an equal share of what is left. Example: 300 offered, no
            // padding, spacing 8, and three children (a 50-point label, a 60-point label, a
            // spacer) leave 284. The labels take 50 of 94.7 and 60 of 117, and the spacer gets the
            // last 174, filling 300 exactly.
            const double offer = std::max(0.0, remaining / static_cast<double>(left));
            a.sizes[i] = a.views[i]->measure(propose(offer));
            remaining -= main(a.sizes[i]);
            --left;
        }
    }
    double sumMain = 0, maxCross = 0;
    for (const auto& s : a.sizes) {
        sumMain += main(s);
        maxCross = std::max(maxCross, cross(s));
    }
    const double totalMain = sumMain + gaps + padMain;
    const double totalCross = maxCross + padCross;
    a.total = horizontal ? Size{totalMain, totalCross} : Size{totalCross, totalMain};
    return a;
}

Size StackView::sizeThatFits(const ProposedSize& proposal) { return arrange(proposal).total; }

void StackView::layout() {
    const Size area = size();
    const Arrangement a = arrange(ProposedSize::of(area));
    const bool horizontal = axis_ == Axis::horizontal;
    const double mainStart = horizontal ? padding_.left : padding_.top;
    const double crossStart = horizontal ? padding_.top : padding_.left;
    const double mainAvail = main(area) - (horizontal ? padding_.horizontal() : padding_.vertical());
    const double crossAvail = cross(area) - (horizontal ? padding_.vertical() : padding_.horizontal());
    // The length actually taken by children and gaps, used to align the group along the stack.
    const double used = main(a.total) - (horizontal ? padding_.horizontal() : padding_.vertical());
    double pos = mainStart;
    // Centre and end alignment shift the first child by half or all of the unused length; a group
    // longer than the stack gets a negative shift.
    if (mainAlignment_ == StackAlignment::center) pos += (mainAvail - used) / 2;
    else if (mainAlignment_ == StackAlignment::end) pos += mainAvail - used;
    for (size_t i = 0; i < a.views.size(); ++i) {
        const Size s = a.sizes[i];
        double c = crossStart;
        if (crossAlignment_ == StackAlignment::center) c += (crossAvail - cross(s)) / 2;
        else if (crossAlignment_ == StackAlignment::end) c += crossAvail - cross(s);
        a.views[i]->setFrame(horizontal ? Rect{pos, c, s.width, s.height} : Rect{c, pos, s.width, s.height});
        pos += main(s) + spacing_;
    }
}

Size Spacer::sizeThatFits(const ProposedSize& proposal) {
    const auto* stack = dynamic_cast<const StackView*>(parent());
    // Outside a stack, a spacer grows in both directions. Inside one, it grows only along the
    // stack's axis, and the other dimension stays at Size's default.
    const bool horizontal = !stack || stack->axis() == Axis::horizontal;
    const bool vertical = !stack || stack->axis() == Axis::vertical;
    Size s;
    // An absent offer yields minLength, and an offer below minLength is raised to it.
    if (horizontal) s.width = std::max(minLength_, proposal.width.value_or(minLength_));
    if (vertical) s.height = std::max(minLength_, proposal.height.value_or(minLength_));
    return s;
}

void ZStackView::setAlignment(Alignment alignment) {
    alignment_ = alignment;
    setNeedsLayout();
}

// The overlay's size is the largest width and the largest height among shown children, which may
// come from different children.
Size ZStackView::sizeThatFits(const ProposedSize& proposal) {
    Size result;
    for (const auto& c : children()) {
        if (c->isHidden()) continue;
        const Size s = c->measure(proposal);
        result.width = std::max(result.width, s.width);
        result.height = std::max(result.height, s.height);
    }
    return result;
}

void ZStackView::layout() {
    for (const auto& c : children()) {
        if (c->isHidden()) continue;
        // Each child is re-measured against the overlay's own size, then placed by the alignment
        // within the bounds.
        const Size s = c->measure(ProposedSize::of(size()));
        c->setFrame(Rect::fromOriginSize(alignment_.place(s, bounds()), s));
    }
}

} // namespace kep::ui
