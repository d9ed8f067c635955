/*
 * Wraps a PangoLayout behind TextLayout. The constructors join the runs into one validated UTF-8
 * string, and build() turns each run's style into Pango attributes over that run's byte range and
 * applies the width, alignment and line-break options. The other methods query that layout,
 * converting Pango units to points through PANGO_SCALE. Caret and word navigation turn byte
 * offsets into character offsets to index Pango's per-character log attributes. cached() keeps up
 * to 512 built layouts keyed by text, style and options, and drops them all when the font
 * library's generation changes.
 */
#include "ui/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <optional>
#include <unordered_map>

#include "ui/Canvas.h"
#include "ui/FontLibrary.h"

namespace kep::ui {

namespace {

// Invalid bytes are replaced by g_utf8_make_valid, so the byte ranges in build() and the offset
// helpers below work on valid UTF-8.
std::string validUtf8(std::string_view text) {
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::string(text);
    gchar* fixed = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(fixed);
    g_free(fixed);
    return result;
}

// Maps a 0..1 channel to Pango's 16-bit range after clamping; for example, 0.5 gives
// lround(32767.5) = 32768.
guint16 channel16(double v) { return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535.0)); }

// Non-finite input gives 0, and the clamp keeps the scaled product within int; with PANGO_SCALE
// 1024, 1.5 points becomes 1536.
int pangoUnits(double points) {
    if (!std::isfinite(points)) return 0;
    return static_cast<int>(std::lround(std::clamp(points, -1e6, 1e6) * PANGO_SCALE));
}

// The byte range must be set before insertion; the list takes over the attribute.
void insert(PangoAttrList* list, PangoAttribute* attr, size_t start, size_t end) {
    attr->start_index = static_cast<guint>(start);
    attr->end_index = static_cast<guint>(end);
    pango_attr_list_insert(list, attr);
}

} // namespace

struct TextLayout::Impl {
    std::string text;
    RichText runs;
    TextLayoutOptions options;
    PangoLayout* layout = nullptr;
    double xOffset = 0;  // alignment of an unbroken single line within the width
    // Tracking follows every character, the last one included, so a tracked text measures what it
    // needs to be shown without truncation.
    double trailingTracking = 0;

    ~Impl() {
        if (layout) g_object_unref(layout);
    }

    // Returns a new layout that the caller must unref. The first run's font becomes the layout's
    // default description, used where no attribute covers the text.
    PangoLayout* build(PangoContext* context) const {
        PangoLayout* l = pango_layout_new(context);
        pango_layout_set_text(l, text.data(), static_cast<int>(text.size()));
        if (!runs.empty()) {
            PangoFontDescription* base = FontLibrary::shared().newDescription(runs.front().style.font);
            pango_layout_set_font_description(l, base);
            pango_font_description_free(base);
        }
        PangoAttrList* attrs = pango_attr_list_new();
        // Runs sit end to end in the joined text, so runs "ab" and "cde" get byte ranges [0,2) and
        // [2,5).
        size_t start = 0;
        for (const auto& run : runs) {
            const size_t end = start + run.text.size();
            const TextStyle& s = run.style;
            PangoFontDescription* d = FontLibrary::shared().newDescription(s.font);
            insert(attrs, pango_attr_font_desc_new(d), start, end);
            pango_font_description_free(d);
            if (s.tracking != 0) insert(attrs, pango_attr_letter_spacing_new(pangoUnits(s.tracking)), start, end);
            if (s.tabularDigits) insert(attrs, pango_attr_font_features_new("tnum=1"), start, end);
            if (s.underline) insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
            insert(attrs, pango_attr_foreground_new(channel16(s.color.red), channel16(s.color.green), channel16(s.color.blue)),
                   start, end);
            // Pango reads an alpha of 0 as "not set"; the smallest real alpha is as good as invisible.
            insert(attrs, pango_attr_foreground_alpha_new(std::max<guint16>(1, channel16(s.color.alpha))), start, end);
            start = end;
        }
        // The layout keeps its own reference to the list, so the local one is released at once.
        pango_layout_set_attributes(l, attrs);
        pango_attr_list_unref(attrs);

        // Only a finite, non-negative width bounds the layout; with the default infinite width,
        // truncateTail and wrap leave the text unbroken and unellipsized.
        const bool bounded = std::isfinite(options.width) && options.width >= 0;
        switch (options.alignment) {
        case TextAlignment::leading: pango_layout_set_alignment(l, PANGO_ALIGN_LEFT); break;
        case TextAlignment::center: pango_layout_set_alignment(l, PANGO_ALIGN_CENTER); break;
        case TextAlignment::trailing: pango_layout_set_alignment(l, PANGO_ALIGN_RIGHT); break;
        }
        if (options.lineSpacing != 0) pango_layout_set_spacing(l, pangoUnits(options.lineSpacing));
        switch (options.lineBreak) {
        // singleLine sets no width, so Pango neither wraps nor ellipsizes; alignment within the
        // width comes from xOffset, set in the constructor.
        case LineBreak::singleLine: pango_layout_set_single_paragraph_mode(l, TRUE); break;
        case LineBreak::truncateTail:
            pango_layout_set_single_paragraph_mode(l, TRUE);
            if (bounded) {
                pango_layout_set_width(l, pangoUnits(options.width));
                pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_END);
            }
            break;
        case LineBreak::wrap:
            if (bounded) {
                pango_layout_set_width(l, pangoUnits(options.width));
                pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
                if (options.maxLines > 0) {
                    // A negative height asks Pango for at most that many lines (maxLines 3 gives
                    // -3), and the ellipsis ends the last line kept.
                    pango_layout_set_height(l, -options.maxLines);
                    pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_END);
                }
            }
            break;
        }
        return l;
    }

    // Asking pango for the extents walks every glyph again; they change only when the fonts do
    // (the context's serial moves when fonts are registered).
    mutable PangoRectangle logicalExtents{};
    // Zero counts as "never measured", so the first call to logical() always queries Pango
    // whatever the context serial is.
    mutable guint logicalSerial = 0;

    PangoRectangle logical() const {
        const guint serial = pango_context_get_serial(pango_layout_get_context(layout));
        if (serial != logicalSerial || logicalSerial == 0) {
            pango_layout_get_extents(layout, nullptr, &logicalExtents);
            logicalSerial = serial;
        }
        return logicalExtents;
    }

    size_t charCount() const { return static_cast<size_t>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size()))); }
    // Byte offsets past the end are clamped to the text size before conversion.
    size_t toChar(size_t byte) const {
        byte = std::min(byte, text.size());
        return static_cast<size_t>(g_utf8_pointer_to_offset(text.data(), text.data() + byte));
    }
    size_t toByte(size_t offset) const {
        return static_cast<size_t>(g_utf8_offset_to_pointer(text.data(), static_cast<glong>(offset)) - text.data());
    }
    // Pango gives one entry per character plus one for the end position; the loops below still
    // check each offset against the returned count.
    const PangoLogAttr* logAttrs(int* count) const { return pango_layout_get_log_attrs_readonly(layout, count); }
};

TextLayout::TextLayout() : TextLayout(std::string_view{}, TextStyle{}) {}

TextLayout::TextLayout(std::string_view text, const TextStyle& style, const TextLayoutOptions& options)
    : TextLayout(RichText{TextRun{std::string(text), style}}, options) {}

TextLayout::TextLayout(const RichText& runs, const TextLayoutOptions& options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    // Each run is made valid before it is appended, so the run lengths used in build() match the
    // joined text.
    for (const auto& run : runs) {
        TextRun clean{validUtf8(run.text), run.style};
        impl_->text += clean.text;
        impl_->runs.push_back(std::move(clean));
    }
    // An empty RichText gets one default run, so build() always has a base font.
    if (impl_->runs.empty()) impl_->runs.push_back(TextRun{});
    // Ends as the tracking of the last non-empty run; runs ("a", 2) then ("", 5) give 2.
    for (const auto& run : impl_->runs) {
        if (!run.text.empty()) impl_->trailingTracking = run.style.tracking;
    }
    impl_->layout = impl_->build(FontLibrary::shared().context());
    // Spare width shifts an unbroken line. With width 100 and text 60 wide, center gives 20 and
    // trailing gives 40; text wider than the width gives a negative offset.
    if (options.lineBreak == LineBreak::singleLine && std::isfinite(options.width) && options.alignment != TextAlignment::leading) {
        const double spare = options.width - size().width;
        impl_->xOffset = options.alignment == TextAlignment::center ? spare / 2 : spare;
    }
}

TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

const std::string& TextLayout::text() const { return impl_->text; }

// Trailing tracking is added only when the text has width, so empty text measures 0 wide; 40
// points of text with 2 points of tracking gives 42.
Size TextLayout::size() const {
    const PangoRectangle r = impl_->logical();
    const double width = r.width / double(PANGO_SCALE);
    return {width > 0 ? width + impl_->trailingTracking : 0, r.height / double(PANGO_SCALE)};
}

// Queried fresh on each call, unlike size(), and shifted by xOffset as draw() shifts the glyphs.
Rect TextLayout::inkBounds() const {
    PangoRectangle ink;
    pango_layout_get_extents(impl_->layout, &ink, nullptr);
    return Rect{ink.x / double(PANGO_SCALE) + impl_->xOffset, ink.y / double(PANGO_SCALE), ink.width / double(PANGO_SCALE),
                ink.height / double(PANGO_SCALE)};
}

double TextLayout::baseline() const { return pango_layout_get_baseline(impl_->layout) / double(PANGO_SCALE); }

int TextLayout::lineCount() const { return pango_layout_get_line_count(impl_->layout); }

// A singleLine layout is never ellipsized by Pango, so it counts as truncated when its logical
// width exceeds the option's width beyond a rounding tolerance.
bool TextLayout::isTruncated() const {
    if (pango_layout_is_ellipsized(impl_->layout)) return true;
    const auto& o = impl_->options;
    return o.lineBreak == LineBreak::singleLine && std::isfinite(o.width) && size().width > o.width + 1e-9;
}

// Empty text draws nothing. new_path drops any path left on the context, so the move to the origin
// starts a fresh one.
void TextLayout::draw(Canvas& canvas, Point origin) const {
    if (impl_->text.empty()) return;
    cairo_t* cr = canvas.cairo();
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, origin.x + impl_->xOffset, origin.y);
    pango_cairo_show_layout(cr, impl_->layout);
    cairo_restore(cr);
}

Path TextLayout::outline(Point origin) const {
    Path path;
    if (impl_->text.empty()) return path;
    // A separate layout on the outline context; it is unreffed at the end.
    PangoLayout* l = impl_->build(FontLibrary::shared().outlineContext());
    // An unbounded surface: pango leaves out glyphs that fall outside the target's extents, so on
    // a small surface a path placed further right would lose its glyphs.
    cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
    cairo_t* cr = cairo_create(surface);
    cairo_move_to(cr, origin.x + impl_->xOffset, origin.y);
    pango_cairo_layout_path(cr, l);
    cairo_path_t* data = cairo_copy_path(cr);
    // Glyphs without outlines (spaces) leave bare moves behind; only moves that start a shape are kept.
    std::optional<Point> pendingMove;
    auto flushMove = [&] {
        if (pendingMove) path.moveTo(*pendingMove);
        pendingMove.reset();
    };
    // Each element spans header.length entries (its header, then its points), so i advances by
    // that length. A failed copy leaves the path empty.
    for (int i = 0; data->status == CAIRO_STATUS_SUCCESS && i < data->num_data; i += data->data[i].header.length) {
        const cairo_path_data_t* d = &data->data[i];
        switch (d->header.type) {
        // Moves are only held and are emitted when a line or curve follows, so runs of moves
        // collapse into the last one.
        case CAIRO_PATH_MOVE_TO: pendingMove = Point{d[1].point.x, d[1].point.y}; break;
        case CAIRO_PATH_LINE_TO:
            flushMove();
            path.lineTo({d[1].point.x, d[1].point.y});
            break;
        case CAIRO_PATH_CURVE_TO:
            flushMove();
            path.cubicTo({d[1].point.x, d[1].point.y}, {d[2].point.x, d[2].point.y}, {d[3].point.x, d[3].point.y});
            break;
        case CAIRO_PATH_CLOSE_PATH:
            // A close while a move is still pending belongs to a shape with no segments and is
            // skipped.
            if (!pendingMove) path.close();
            break;
        }
    }
    cairo_path_destroy(data);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(l);
    return path;
}

// The index is clamped to the text size; the x is the leading edge of the character at that byte,
// shifted by xOffset.
double TextLayout::caretX(size_t index) const {
    PangoRectangle pos;
    pango_layout_index_to_pos(impl_->layout, static_cast<int>(std::min(index, impl_->text.size())), &pos);
    return pos.x / double(PANGO_SCALE) + impl_->xOffset;
}

// Hit-tests at y 0, the first line, after removing xOffset. A point in the right half of a
// character makes Pango report trailing > 0, so the result steps past it; a click on the right
// half of "b" in "abc" gives 2.
size_t TextLayout::indexAtX(double x) const {
    if (impl_->text.empty()) return 0;
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(impl_->layout, pangoUnits(x - impl_->xOffset), 0, &index, &trailing);
    size_t result = static_cast<size_t>(std::max(index, 0));
    if (trailing > 0) result = nextCaretIndex(result);
    return std::min(result, impl_->text.size());
}

// Steps forward one character at a time until Pango marks a cursor position, so a base character
// and its combining marks count as one step. The walk stops at the end of the text.
size_t TextLayout::nextCaretIndex(size_t index) const {
    int n = 0;
    const PangoLogAttr* attrs = impl_->logAttrs(&n);
    const size_t count = impl_->charCount();
    size_t c = impl_->toChar(index);
    while (c < count) {
        ++c;
        if (c >= static_cast<size_t>(n) || attrs[c].is_cursor_position) break;
    }
    return impl_->toByte(std::min(c, count));
}

// Steps back to the previous cursor position, or to 0 when none comes earlier.
size_t TextLayout::previousCaretIndex(size_t index) const {
    int n = 0;
    const PangoLogAttr* attrs = impl_->logAttrs(&n);
    size_t c = impl_->toChar(index);
    while (c > 0) {
        --c;
        if (c < static_cast<size_t>(n) && attrs[c].is_cursor_position) break;
    }
    return impl_->toByte(c);
}

// An index already at a word start stays where it is; otherwise it moves back to the nearest word
// start, or to 0.
size_t TextLayout::wordStart(size_t index) const {
    int n = 0;
    const PangoLogAttr* attrs = impl_->logAttrs(&n);
    size_t c = impl_->toChar(index);
    while (c > 0 && !(c < static_cast<size_t>(n) && attrs[c].is_word_start)) --c;
    return impl_->toByte(c);
}

// Moves forward to the nearest word end, or to the end of the text.
size_t TextLayout::wordEnd(size_t index) const {
    int n = 0;
    const PangoLogAttr* attrs = impl_->logAttrs(&n);
    const size_t count = impl_->charCount();
    size_t c = impl_->toChar(index);
    while (c < count && !(c < static_cast<size_t>(n) && attrs[c].is_word_end)) ++c;
    return impl_->toByte(c);
}

// Uses the default options: infinite width and one unbroken line.
double TextLayout::measureWidth(std::string_view text, const TextStyle& style) {
    return cached(text, style)->size().width;
}

// A least-recently-used cache. The list holds the order, and the map points each key at its list
// node.
std::shared_ptr<const TextLayout> TextLayout::cached(std::string_view text, const TextStyle& style,
                                                     const TextLayoutOptions& options) {
    constexpr size_t kCapacity = 512;
    struct Cache {
        uint64_t generation = 0;
        std::list<std::pair<std::string, std::shared_ptr<const TextLayout>>> order;  // most recent first
        std::unordered_map<std::string, decltype(order)::iterator> index;
    };
    static Cache cache;
    const uint64_t generation = FontLibrary::shared().generation();
    if (generation != cache.generation) {
        cache.order.clear();
        cache.index.clear();
        cache.generation = generation;
    }
    // Built in a buffer kept from one call to the next: most calls find their layout.
    static std::string key;
    key.assign(text);
    // Appends the raw bytes of each field, so values compare by bit pattern; 0.0 and -0.0 tracking
    // give different keys.
    auto append = [](const auto& value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
    key += '\0';
    key += style.font.family;
    key += '\0';
    append(style.font.size);
    append(style.font.weight);
    append(style.font.italic);
    append(style.color.red);
    append(style.color.green);
    append(style.color.blue);
    append(style.color.alpha);
    append(style.tracking);
    append(style.tabularDigits);
    append(style.underline);
    append(options.width);
    append(options.lineBreak);
    append(options.maxLines);
    append(options.alignment);
    append(options.lineSpacing);
    // splice moves the hit to the front without invalidating the iterators stored in the map.
    if (auto it = cache.index.find(key); it != cache.index.end()) {
        cache.order.splice(cache.order.begin(), cache.order, it->second);
        return it->second->second;
    }
    auto layout = std::make_shared<const TextLayout>(text, style, options);
    cache.order.emplace_front(key, layout);
    cache.index[key] = cache.order.begin();
    // The back entry is the least recently used. Its map entry is erased first, because the key
    // string lives in the list node. Callers still holding its shared_ptr keep the layout alive.
    if (cache.order.size() > kCapacity) {
        cache.index.erase(cache.order.back().first);
        cache.order.pop_back();
    }
    return layout;
}

} // namespace kep::ui
