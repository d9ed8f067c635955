#pragma once
// A clipboard held in memory, for headless trees and tests.

#include "ui/Clipboard.h"

namespace kep::ui {

class MemoryClipboard final : public Clipboard {
public:
    void setText(const std::string& text) override { text_ = text; }
    void requestText(std::function<void(std::optional<std::string>)> done) override { done(text_); }

    const std::optional<std::string>& text() const { return text_; }
    void clear() { text_.reset(); }

private:
    std::optional<std::string> text_;
};

} // namespace kep::ui
