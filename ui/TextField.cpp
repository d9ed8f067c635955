/*
 * Implements a single-line editable text field over a UTF-8 string, with the anchor and caret held
 * as byte offsets. Every edit goes through setText or replaceSelection, which normalise input with
 * oneLine, trim it to the character limit and call textChanged to drop the cached layout and
 * rescroll. Pointer and key handlers turn events into caret moves, selections and edits. A
 * repeating timer blinks the caret while the field is focused, and a shared flag lets a late
 * clipboard reply learn that the field is gone.
 */
#include "ui/TextField.h"

#include <algorithm>
#include <cmath>

#include "ui/Canvas.h"
#include "ui/Clipboard.h"
#include "ui/FontLibrary.h"
#include "ui/Keys.h"
#include "ui/RootView.h"

namespace kep::ui {

namespace {

// One line of valid UTF-8: line breaks and tabs become spaces, other control characters and
// invalid bytes are dropped or replaced.
std::string oneLine(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        if (c < 0x80) {
            // A CR followed by LF is skipped, so the pair becomes one space: "a\r\nb" becomes "a
            // b".
            if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ++i;
            if (c == '\n' || c == '\r' || c == '\t') out += ' ';
            else if (c >= 0x20 && c != 0x7f) out += static_cast<char>(c);
            ++i;
            continue;
        }
        // The sequence length comes from the lead byte. Continuation bytes, 0xC0, 0xC1 and bytes
        // above 0xF4 give 0 and count as invalid, which also rules out overlong two-byte forms.
        size_t len = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
        bool valid = len > 0 && i + len <= in.size();
        uint32_t cp = len == 2 ? c & 0x1f : len == 3 ? c & 0x0f : c & 0x07;
        for (size_t k = 1; valid && k < len; ++k) {
            const unsigned char t = static_cast<unsigned char>(in[i + k]);
            valid = (t & 0xc0) == 0x80;
            cp = cp << 6 | (t & 0x3f);
        }
        if (valid) {
            // Rejects overlong three- and four-byte forms, surrogate code points and values above
            // the Unicode range.
            valid = !(len == 3 && (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff))) && !(len == 4 && (cp < 0x10000 || cp > 0x10ffff));
        }
        if (valid) {
            out.append(in.substr(i, len));
            i += len;
        } else {
            // Only one byte is consumed, so each following stray byte is judged on its own.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

size_t characterCount(std::string_view s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

// The longest prefix of at most n characters.
std::string_view prefixCharacters(std::string_view s, size_t n) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xc0) != 0x80) {
            // Cuts just before the lead byte of character n+1, so no sequence is split. Example: n
            // = 2 on "aéb" returns "aé".
            if (count == n) return s.substr(0, i);
            ++count;
        }
    }
    return s;
}

} // namespace

// The flag is shared so that callbacks holding a weak reference can tell, once the destructor
// clears it, that the field is gone.
TextField::TextField() : alive_(std::make_shared<bool>(true)) { style_.font = Font::system(13); }

TextField::~TextField() { *alive_ = false; }

void TextField::textChanged() {
    // The layout must be dropped first, since scrollToCaret rebuilds it from the new text.
    layout_.reset();
    scrollToCaret();
    setNeedsDisplay();
}

void TextField::setText(std::string text) {
    text = oneLine(text);
    if (maxLength_ > 0) text = std::string(prefixCharacters(text, maxLength_));
    // Unchanged text keeps the caret and selection; otherwise the caret goes to the end.
    if (text == text_) return;
    text_ = std::move(text);
    anchor_ = caret_ = text_.size();
    textChanged();
}

void TextField::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setStyle(const TextStyle& style) {
    style_ = style;
    layout_.reset();
    setNeedsLayout();
    textChanged();
}

void TextField::setPlaceholderColor(const Color& color) {
    placeholderColor_ = color;
    setNeedsDisplay();
}

void TextField::setSelectionColor(const Color& color) {
    selectionColor_ = color;
    setNeedsDisplay();
}

void TextField::setCaretColor(const Color& color) {
    caretColor_ = color;
    setNeedsDisplay();
}

void TextField::setTextInsets(const Insets& insets) {
    insets_ = insets;
    setNeedsLayout();
    textChanged();
}

void TextField::setMaxLength(size_t characters) {
    maxLength_ = characters;
    // A limit of 0 means no limit. Offsets are clamped to the new end, which is a character
    // boundary because the cut is.
    if (maxLength_ > 0 && characterCount(text_) > maxLength_) {
        text_ = std::string(prefixCharacters(text_, maxLength_));
        anchor_ = std::min(anchor_, text_.size());
        caret_ = std::min(caret_, text_.size());
        textChanged();
    }
}

const TextLayout& TextField::textLayout() {
    if (!layout_) layout_.emplace(text_, style_);
    return *layout_;
}

std::string TextField::selectedText() const { return text_.substr(selectionStart(), selectionEnd() - selectionStart()); }

void TextField::select(size_t anchor, size_t caret) {
    const TextLayout& l = textLayout();
    // Snap to character boundaries.
    auto snap = [&](size_t i) {
        i = std::min(i, text_.size());
        // An index is kept when it is 0, or when stepping back and then forward returns to it;
        // otherwise it moves back one caret position. Example: if stepping back from 2 gives 1 and
        // forward gives 3, index 2 snaps to 1.
        return l.nextCaretIndex(l.previousCaretIndex(i)) == i || i == 0 ? i : l.previousCaretIndex(i);
    };
    anchor_ = snap(anchor);
    caret_ = snap(caret);
    scrollToCaret();
    restartBlink();
    setNeedsDisplay();
}

void TextField::selectAll() { select(0, text_.size()); }

void TextField::replaceSelection(std::string_view replacement, bool notify) {
    std::string insert = oneLine(replacement);
    const size_t start = selectionStart(), end = selectionEnd();
    if (maxLength_ > 0) {
        // Counts the characters left after removing the selection; only the room remaining under
        // the limit is inserted, so an overlong paste keeps its start.
        const size_t kept = characterCount(text_) - characterCount(std::string_view(text_).substr(start, end - start));
        const size_t room = kept >= maxLength_ ? 0 : maxLength_ - kept;
        insert = std::string(prefixCharacters(insert, room));
    }
    // Nothing to insert and nothing selected means no change and no notification.
    if (insert.empty() && start == end) return;
    text_.replace(start, end - start, insert);
    anchor_ = caret_ = start + insert.size();
    textChanged();
    restartBlink();
    if (notify && onChange_) {
        // Calling a copy keeps the function alive even if the handler replaces onChange_.
        auto callback = onChange_;
        callback(text_);
    }
}

void TextField::insertText(std::string_view text) { replaceSelection(text, true); }

void TextField::copy() {
    if (!hasSelection()) return;
    if (RootView* r = root(); r && r->clipboard()) r->clipboard()->setText(selectedText());
}

void TextField::cut() {
    if (!hasSelection()) return;
    copy();
    replaceSelection({}, true);
}

void TextField::paste() {
    RootView* r = root();
    if (!r || !r->clipboard()) return;
    std::weak_ptr<bool> alive = alive_;
    // The text may arrive later from another program; the field may be gone by then.
    r->clipboard()->requestText([this, alive](std::optional<std::string> text) {
        auto token = alive.lock();
        if (!token || !*token || !text) return;
        insertText(*text);
    });
}

void TextField::moveCaret(size_t to, bool extend) {
    caret_ = std::min(to, text_.size());
    // Without extend, the selection collapses. With it, the anchor stays put and the selection
    // runs from there to the new caret.
    if (!extend) anchor_ = caret_;
    scrollToCaret();
    restartBlink();
    setNeedsDisplay();
}

size_t TextField::previousWordStart(size_t from) {
    const TextLayout& l = textLayout();
    if (from == 0) return 0;
    // Steps back one position first, so from the start of a word it reaches the start of the
    // previous word.
    return l.wordStart(l.previousCaretIndex(from));
}

size_t TextField::nextWordEnd(size_t from) {
    const TextLayout& l = textLayout();
    if (from >= text_.size()) return text_.size();
    return l.wordEnd(l.nextCaretIndex(from));
}

double TextField::textTop() { return (size().height - textLayout().size().height) / 2; }

size_t TextField::indexAt(Point local) { return textLayout().indexAtX(local.x - insets_.left + scroll_); }

void TextField::scrollToCaret() {
    const double avail = std::max(0.0, size().width - insets_.horizontal());
    const double textWidth = textLayout().size().width;
    const double x = textLayout().caretX(caret_);
    if (textWidth <= avail) scroll_ = 0;
    else {
        // Scrolls just enough to bring the caret into view. Example: 100 points available, text
        // 250 wide, caret at 180 and scroll 0 give scroll 80, which is within the cap of 151.
        if (x - scroll_ < 0) scroll_ = x;
        else if (x - scroll_ > avail) scroll_ = x - avail;
        // No empty space after the end of the text while scrolled.
        scroll_ = std::clamp(scroll_, 0.0, std::max(0.0, textWidth - avail + 1));
    }
}

void TextField::restartBlink() {
    caretOn_ = true;
    // Any edit or caret move shows the caret at once and restarts the cycle. No timer runs unless
    // the field is focused and attached to a run loop.
    blink_.cancel();
    platform::RunLoop* loop = runLoop();
    if (!loop || !isFocused()) return;
    blink_ = loop->scheduleRepeating(kBlinkInterval, [this] {
        caretOn_ = !caretOn_;
        setNeedsDisplay();
    });
}

void TextField::onFocusChanged(bool focused) {
    if (focused) restartBlink();
    else blink_.cancel();
    setNeedsDisplay();
    if (onFocusChange_) {
        auto callback = onFocusChange_;
        callback(focused);
    }
}

// Stops the timer, whose callback captures this, once the field leaves the tree.
void TextField::detachedFromRoot() { blink_.cancel(); }

bool TextField::onPointerDown(const PointerEvent& event) {
    const size_t index = indexAt(event.position);
    const TextLayout& l = textLayout();
    // Three or more clicks select everything. A double click selects the word and remembers it for
    // dragging. A single click places the caret, extending the selection with Shift.
    if (event.clickCount >= 3) {
        dragUnit_ = Unit::all;
        selectAll();
    } else if (event.clickCount == 2) {
        dragUnit_ = Unit::word;
        dragOriginStart_ = l.wordStart(index);
        dragOriginEnd_ = std::max(dragOriginStart_, l.wordEnd(index));
        select(dragOriginStart_, dragOriginEnd_);
    } else {
        dragUnit_ = Unit::character;
        moveCaret(index, event.modifiers.has(kShift));
    }
    return true;
}

void TextField::onPointerDrag(const PointerEvent& event) { extendTo(indexAt(event.position)); }

void TextField::extendTo(size_t index) {
    const TextLayout& l = textLayout();
    switch (dragUnit_) {
    case Unit::character: moveCaret(index, true); break;
    case Unit::word:
        // Whole words on either side of the word first clicked.
        if (index < dragOriginStart_) select(dragOriginEnd_, l.wordStart(index));
        else select(dragOriginStart_, std::max(dragOriginEnd_, l.wordEnd(index)));
        break;
    case Unit::all: break;
    }
}

bool TextField::onKeyDown(const KeyEvent& event) {
    const Modifiers m = event.modifiers;
    const bool control = m.has(kControl);
    const bool shift = m.has(kShift);
    const uint32_t key = Keys::lowered(event.keysym);
    // Shortcuts need Control without Alt. The key is lowered, so holding Shift does not stop them
    // matching.
    if (control && !m.has(kAlt)) {
        switch (key) {
        case Keys::a: selectAll(); return true;
        case Keys::c: copy(); return true;
        case Keys::x: cut(); return true;
        case Keys::v: paste(); return true;
        case Keys::Insert: copy(); return true;
        default: break;
        }
    }
    const TextLayout& l = textLayout();
    switch (key) {
    case Keys::Return:
    case Keys::KP_Enter:
        // Without a handler, Return and Escape are reported as unhandled.
        if (!onSubmit_) return false;
        {
            auto callback = onSubmit_;
            callback();
        }
        return true;
    case Keys::Escape:
        if (!onCancel_) return false;
        {
            auto callback = onCancel_;
            callback();
        }
        return true;
    case Keys::Left:
    case Keys::KP_Left:
        if (hasSelection() && !shift) moveCaret(selectionStart(), false);
        else moveCaret(control ? previousWordStart(caret_) : l.previousCaretIndex(caret_), shift);
        return true;
    case Keys::Right:
    case Keys::KP_Right:
        if (hasSelection() && !shift) moveCaret(selectionEnd(), false);
        else moveCaret(control ? nextWordEnd(caret_) : l.nextCaretIndex(caret_), shift);
        return true;
    case Keys::Home:
    case Keys::KP_Home: moveCaret(0, shift); return true;
    case Keys::End:
    case Keys::KP_End: moveCaret(text_.size(), shift); return true;
    case Keys::BackSpace:
        // Without a selection, the anchor moves back one character or word, so deleting the
        // selection removes what lies before the caret.
        if (!hasSelection()) anchor_ = control ? previousWordStart(caret_) : l.previousCaretIndex(caret_);
        replaceSelection({}, true);
        return true;
    case Keys::Delete:
    case Keys::KP_Delete:
        if (shift && !control) {
            cut();
            return true;
        }
        if (!hasSelection()) anchor_ = control ? nextWordEnd(caret_) : l.nextCaretIndex(caret_);
        replaceSelection({}, true);
        return true;
    case Keys::Insert:
        if (shift) {
            paste();
            return true;
        }
        return false;
    default: break;
    }
    // Remaining keys insert their text unless Control or Super is held.
    if (!event.text.empty() && !control && !m.has(kSuper)) {
        insertText(event.text);
        return true;
    }
    return false;
}

Size TextField::sizeThatFits(const ProposedSize& proposal) {
    const FontMetrics metrics = FontLibrary::shared().metrics(style_.font);
    // The width is whatever is offered, or 120 when nothing is; the height is one line plus the
    // vertical insets, rounded up.
    return {proposal.width.value_or(120), std::ceil(metrics.lineHeight + insets_.vertical())};
}

void TextField::draw(Canvas& canvas) {
    Canvas::Scope scope(canvas);
    // Only the horizontal insets clip, so text scrolled under them is hidden.
    const Rect inner = bounds().inset(Insets{0, insets_.left, 0, insets_.right});
    canvas.clipRect(inner);
    const TextLayout& l = textLayout();
    const double top = textTop();
    const double x0 = inner.x - scroll_;
    const double lineHeight = l.size().height;
    const bool focused = isFocused();
    const bool active = focused && (!root() || root()->isWindowActive());
    if (hasSelection() && focused) {
        const double a = l.caretX(selectionStart()), b = l.caretX(selectionEnd());
        // The selection shows only while the field is focused, at half opacity when the window is
        // inactive.
        canvas.fillRect({x0 + a, top, b - a, lineHeight}, active ? selectionColor_ : selectionColor_.opacity(0.5));
    }
    if (text_.empty() && !placeholder_.empty()) {
        TextStyle ph = style_;
        ph.color = placeholderColor_;
        TextLayout placeholder(placeholder_, ph);
        placeholder.draw(canvas, {inner.x, (size().height - placeholder.size().height) / 2});
    } else {
        l.draw(canvas, {x0, top});
    }
    if (active && caretOn_ && !hasSelection()) {
        // Rounded to the nearest half point: 10.3 becomes 10.5.
        const double x = std::round((x0 + l.caretX(caret_)) * 2) / 2;
        canvas.fillRect({x, top, 1, lineHeight}, caretColor_.value_or(style_.color));
    }
}

} // namespace kep::ui
