#pragma once
// Text laid out in points: measured, drawn, turned into outlines, and asked where its characters are.

#include <memory>
#include <string>
#include <string_view>

#include "ui/Geometry.h"
#include "ui/Path.h"
#include "ui/TextStyle.h"

namespace kep::ui {

class Canvas;

enum class TextAlignment { leading, center, trailing };

// singleLine: one line, cut off at the width; truncateTail: one line ending in "…" when too long;
// wrap: lines broken at word boundaries (inside a word only when one word is too long).
enum class LineBreak { singleLine, truncateTail, wrap };

struct TextLayoutOptions {
    double width = kInfinity;  // the width lines are broken or truncated at, and aligned within
    LineBreak lineBreak = LineBreak::singleLine;
    int maxLines = 0;          // for wrap: at most this many lines, the last one truncated (0: no limit)
    TextAlignment alignment = TextAlignment::leading;
    double lineSpacing = 0;    // extra points between lines
};

class TextLayout {
public:
    TextLayout();
    TextLayout(std::string_view text, const TextStyle& style, const TextLayoutOptions& options = {});
    TextLayout(const RichText& runs, const TextLayoutOptions& options = {});
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    const std::string& text() const;
    // Logical size: the advance width of the widest line and the height of all lines.
    Size size() const;
    // Bounds of the drawn pixels relative to the layout's top-left corner.
    Rect inkBounds() const;
    // Distance from the top to the first line's baseline.
    double baseline() const;
    int lineCount() const;
    bool isTruncated() const;

    // Draws with the top-left corner of the layout at `origin`. With a finite width the lines are
    // aligned within [origin.x, origin.x + width].
    void draw(Canvas& canvas, Point origin) const;
    // The glyphs as one path, placed as draw() would place them. Unhinted, for stroking.
    Path outline(Point origin = {}) const;

    // Caret support (byte offsets into text(), always at character boundaries).
    double caretX(size_t index) const;
    size_t indexAtX(double x) const;
    size_t nextCaretIndex(size_t index) const;
    size_t previousCaretIndex(size_t index) const;
    size_t wordStart(size_t index) const;
    size_t wordEnd(size_t index) const;

    // One-line width of a text in a style, as a label would need.
    static double measureWidth(std::string_view text, const TextStyle& style);
    // A layout from a cache of recently used ones: widgets that draw the same texts on every
    // redraw skip the shaping. Main thread only.
    static std::shared_ptr<const TextLayout> cached(std::string_view text, const TextStyle& style,
                                                    const TextLayoutOptions& options = {});

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kep::ui
