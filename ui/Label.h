#pragma once
// A text view: one line (cut off or truncated with "…") or wrapped lines, plain or rich, aligned
// in its bounds, optionally shrinking its font to fit down to a minimum scale.

#include <optional>

#include "ui/Layout.h"
#include "ui/TextLayout.h"
#include "ui/View.h"

namespace kep::ui {

class Label : public View {
public:
    explicit Label(std::string text = {}, TextStyle style = {});

    void setText(std::string text);
    const std::string& text() const { return text_; }
    void setStyle(const TextStyle& style);
    const TextStyle& style() const { return style_; }
    void setColor(const Color& color);
    // Replaces text and style by styled runs; setText returns to plain text.
    void setRichText(RichText runs);
    void setLineBreak(LineBreak mode);
    void setMaxLines(int lines);
    // Placement of the text block in the bounds.
    void setAlignment(Alignment alignment);
    // When a single line is too wide the font shrinks, down to this fraction of its size.
    void setMinimumScaleFactor(double factor);

    bool isTruncated();
    Size sizeThatFits(const ProposedSize& proposal) override;
    void draw(Canvas& canvas) override;

private:
    RichText runs(double scale) const;
    TextLayoutOptions options(double width) const;
    const TextLayout& layoutFor(double width);
    void changed();

    std::string text_;
    TextStyle style_;
    std::optional<RichText> rich_;
    LineBreak lineBreak_ = LineBreak::truncateTail;
    int maxLines_ = 0;
    Alignment alignment_ = Alignment::center();
    double minimumScale_ = 1;
    std::optional<double> cachedWidth_;
    std::optional<TextLayout> cached_;
};

} // namespace kep::ui
