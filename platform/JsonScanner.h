#pragma once
// JSON text read token by token, each token with its place in the text: for readers that find a
// few values where they stand, to replace them there, in a document whose strings run to megabytes
// (a state's samples). Strings are passed over a block of characters at a time and never copied.
// The text is read as json::parse reads it, and refused where it refuses it: a byte-order mark at the
// start is passed over, a zero byte where a token could start ends the text, a number beyond a
// double's range is a fault, and so is nesting deeper than json::kMaxDepth. The first fault ends
// the reading.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kep::platform {

class JsonScanner {
public:
    enum class Token : uint8_t {
        objectBegin,
        objectEnd,
        arrayBegin,
        arrayEnd,
        key,     // a member's name; its value follows
        string,  // a string value
        number,
        literal, // true, false or null
        end,     // the text ended after its one value
        error,   // not JSON; every later call answers error too
    };

    explicit JsonScanner(std::string_view text);

    Token next();
    // Reads past the value whose first token next() just returned: a container to its end. The
    // answer is the last token read (error for a fault inside).
    Token skipValue(Token first);

    // The current token's place: a string or key with its quotes, a container's bracket alone.
    size_t tokenBegin() const { return begin_; }
    size_t tokenEnd() const { return end_; }
    std::string_view tokenText() const { return text_.substr(begin_, end_ - begin_); }
    // Containers open around the current token (a container's own bracket counts once it opens).
    size_t depth() const { return stack_.size(); }
    // The current key or string as its characters, escapes read; nothing beyond limit bytes.
    std::optional<std::string> decodedString(size_t limit = 256) const;

private:
    enum class Expect : uint8_t { value, valueOrArrayEnd, keyOrObjectEnd, key, colon, commaOrEnd, nothing };

    Token fail();
    Token scanString(Token token);
    Token scanNumber();
    Token scanLiteral();
    Token afterValue(Token token);

    std::string_view text_;
    size_t at_ = 0;
    size_t begin_ = 0;
    size_t end_ = 0;
    std::string stack_;  // '{' and '[' of the open containers
    Expect expect_ = Expect::value;
    bool failed_ = false;
};

} // namespace kep::platform
