#pragma once
// Text on the X11 CLIPBOARD selection: owning it when text is copied and answering other programs'
// requests, and asking its owner for the text on paste (including transfers in chunks).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/RunLoop.h"
#include "ui/Clipboard.h"

typedef struct xcb_connection_t xcb_connection_t;

namespace kep::ui {

class X11Clipboard final : public Clipboard {
public:
    // A paste that gets no answer in this time counts as an empty clipboard.
    static constexpr double kRequestTimeout = 2.0;
    // Larger texts are neither offered nor taken.
    static constexpr size_t kMaxBytes = 4 * 1024 * 1024;

    X11Clipboard(xcb_connection_t* connection, uint32_t window, platform::RunLoop& loop);
    ~X11Clipboard() override;

    void setText(const std::string& text) override;
    void requestText(std::function<void(std::optional<std::string>)> done) override;

    // Takes the selection events meant for the clipboard; false for any other event.
    bool handleEvent(const void* event);
    // The server time of the latest user event, which selection requests must carry.
    void setTimestamp(uint32_t time) { timestamp_ = time; }
    bool ownsSelection() const { return owned_.has_value(); }

private:
    uint32_t atom(const char* name);
    void answerRequest(const void* event);
    void received(const void* event);
    void readChunk();
    void finish(std::optional<std::string> text);

    xcb_connection_t* connection_;
    uint32_t window_;
    platform::RunLoop& loop_;
    uint32_t timestamp_ = 0;
    uint32_t clipboard_, targets_, utf8_, text_, plain_, plainUtf8_, incr_, property_;
    std::optional<std::string> owned_;
    std::vector<std::function<void(std::optional<std::string>)>> waiting_;
    bool incremental_ = false;
    std::string incoming_;
    platform::RunLoopHandle timeout_;
};

} // namespace kep::ui
