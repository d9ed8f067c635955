#pragma once
// Shows a part of a larger content view and scrolls it with the wheel along one axis. Its length
// is that of the content, up to the space offered and to an optional maximum.

#include <memory>

#include "ui/Animation.h"
#include "ui/Color.h"
#include "ui/StackView.h"

namespace kep::ui {

enum class ScrollAnchor { nearest, start, center };

class ScrollView : public View {
public:
    // Points scrolled per wheel notch.
    static constexpr double kLineStep = 16;

    explicit ScrollView(Axis axis = Axis::vertical);
    ~ScrollView() override;

    View* setContent(std::unique_ptr<View> content);
    View* content() const { return content_; }
    void setMaxLength(double length);
    void setIndicatorColor(const Color& color);

    double offset() const { return offset_; }
    double maxOffset() const;
    void setOffset(double offset);
    // Brings a descendant of the content into view, at once or over the given time.
    void scrollTo(const View* descendant, ScrollAnchor anchor = ScrollAnchor::nearest, double duration = 0,
                  Curve curve = Curve::easeInOut);
    bool scrollToIdentifier(std::string_view id, ScrollAnchor anchor = ScrollAnchor::nearest, double duration = 0,
                            Curve curve = Curve::easeInOut);

    Size sizeThatFits(const ProposedSize& proposal) override;
    void layout() override;
    void drawOverlay(Canvas& canvas) override;
    bool onWheel(const WheelEvent& event) override;

private:
    double viewportLength() const { return axis_ == Axis::vertical ? size().height : size().width; }
    double contentLength() const;
    void placeContent();

    Axis axis_;
    View* content_ = nullptr;
    double maxLength_ = kInfinity;
    double offset_ = 0;
    Color indicator_ = Color::white(0.35);
    std::unique_ptr<Animation> animation_;
};

} // namespace kep::ui
