#pragma once
// The text clipboard that text fields copy to and paste from.

#include <functional>
#include <optional>
#include <string>

namespace kep::ui {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const std::string& text) = 0;
    // Answers with the clipboard's text, or nothing when it holds none. The answer may come later
    // (another program owns the X11 selection); the callback runs on the main thread.
    virtual void requestText(std::function<void(std::optional<std::string>)> done) = 0;
};

} // namespace kep::ui
