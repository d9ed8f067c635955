#pragma once
// A one-line text field: caret, selection by pointer and keys, placeholder, Return and Escape,
// copy, cut, paste and select-all through the root's clipboard. Positions are byte offsets into
// the UTF-8 text, always at character boundaries.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/RunLoop.h"
#include "ui/TextLayout.h"
#include "ui/View.h"

namespace kep::ui {

class TextField : public View {
public:
    static constexpr double kBlinkInterval = 0.53;

    TextField();
    ~TextField() override;

    // Replaces the text without telling onChange; the caret goes to the end.
    void setText(std::string text);
    const std::string& text() const { return text_; }
    void setPlaceholder(std::string placeholder);
    void setStyle(const TextStyle& style);
    const TextStyle& style() const { return style_; }
    void setPlaceholderColor(const Color& color);
    void setSelectionColor(const Color& color);
    void setCaretColor(const Color& color);
    void setTextInsets(const Insets& insets);
    // At most this many characters (0: no limit); longer input is cut.
    void setMaxLength(size_t characters);

    // Called after every edit by the user, with the new text.
    void setOnChange(std::function<void(const std::string&)> f) { onChange_ = std::move(f); }
    // Return or Enter. Without a handler the key goes on to the ancestors.
    void setOnSubmit(std::function<void()> f) { onSubmit_ = std::move(f); }
    // Escape. Without a handler the key goes on to the ancestors.
    void setOnCancel(std::function<void()> f) { onCancel_ = std::move(f); }
    void setOnFocusChange(std::function<void(bool)> f) { onFocusChange_ = std::move(f); }

    size_t caret() const { return caret_; }
    size_t selectionStart() const { return std::min(anchor_, caret_); }
    size_t selectionEnd() const { return std::max(anchor_, caret_); }
    bool hasSelection() const { return anchor_ != caret_; }
    std::string selectedText() const;
    void select(size_t anchor, size_t caret);
    void selectAll();

    // Editing commands, also for menus of the host application.
    void copy();
    void cut();
    void paste();
    void insertText(std::string_view text);

    Size sizeThatFits(const ProposedSize& proposal) override;
    void draw(Canvas& canvas) override;
    bool acceptsFocus() const override { return true; }
    void onFocusChanged(bool focused) override;
    bool onPointerDown(const PointerEvent& event) override;
    void onPointerDrag(const PointerEvent& event) override;
    bool onKeyDown(const KeyEvent& event) override;

protected:
    void detachedFromRoot() override;
    void sizeChanged() override { scrollToCaret(); }

private:
    enum class Unit { character, word, all };
    const TextLayout& textLayout();
    void replaceSelection(std::string_view replacement, bool notify);
    void moveCaret(size_t to, bool extend);
    size_t previousWordStart(size_t from);
    size_t nextWordEnd(size_t from);
    size_t indexAt(Point local);
    void extendTo(size_t index);
    void scrollToCaret();
    void restartBlink();
    void textChanged();
    double textTop();

    std::string text_;
    std::string placeholder_;
    TextStyle style_;
    Color placeholderColor_ = Color::fromRGB24(0x6E7480);
    Color selectionColor_ = Color::fromRGB24(0x3D7BD9, 0.55);
    std::optional<Color> caretColor_;
    Insets insets_{0, 4, 0, 4};
    size_t maxLength_ = 0;
    size_t anchor_ = 0;
    size_t caret_ = 0;
    double scroll_ = 0;
    Unit dragUnit_ = Unit::character;
    size_t dragOriginStart_ = 0;
    size_t dragOriginEnd_ = 0;
    bool caretOn_ = true;
    platform::RunLoopHandle blink_;
    std::optional<TextLayout> layout_;
    std::shared_ptr<bool> alive_;
    std::function<void(const std::string&)> onChange_;
    std::function<void()> onSubmit_;
    std::function<void()> onCancel_;
    std::function<void(bool)> onFocusChange_;
};

} // namespace kep::ui
