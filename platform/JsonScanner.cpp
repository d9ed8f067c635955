/*
 * A pull tokenizer that checks JSON as json::parse would. Each next() call uses expect_, the
 * grammar position the last token left, and stack_, the open brackets, to accept exactly one
 * token. It records the token's span in begin_/end_ and moves at_ past it. afterValue moves
 * expect_ on once a whole value is done, and fail() locks every later call to error. skipValue
 * drives next() to the end of a container, and decodedString re-reads the current string token's
 * span, relying on scanString having checked it.
 */
#include "platform/JsonScanner.h"

#include "platform/Json.h"
#include "platform/TextScan.h"
#include "platform/Utf8.h"

namespace kep::platform {

namespace {

// Deeper than any document of ours nests: the parser refuses it too.
constexpr size_t kMaxDepth = static_cast<size_t>(json::kMaxDepth);
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isWhitespace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Four hex digits at text[at..]; -1 when they are not.
int32_t hexQuad(std::string_view text, size_t at) {
    // The remaining length is checked first, so no digit is read past the text's end; callers keep
    // at within the text.
    if (text.size() - at < 4) return -1;
    int32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        const int digit = hexValue(text[at + i]);
        if (digit < 0) return -1;
        // Four digits give at most 0xFFFF, so a valid quad is never negative and -1 can only mean
        // a fault.
        value = value * 16 + digit;
    }
    return value;
}

// Whether a number's value may lie beyond a double's range, which the parser refuses: one with an
// exponent, or with more digits before its point than the largest double has (309).
bool mayOverflow(std::string_view number) {
    if (number.find_first_of("eE") != std::string_view::npos) return true;
    // Digits before the point, less a minus sign: "-1234.5" gives 5 - 1 = 4, well under 308; an
    // integer of 309 digits counts and goes to the parser.
    const size_t digits = number.find('.') == std::string_view::npos ? number.size() : number.find('.');
    return digits - (number[0] == '-' ? 1 : 0) > 308;
}

} // namespace

JsonScanner::JsonScanner(std::string_view text) : text_(text) {
    // The parser passes over a byte-order mark at the very start, and only there.
    if (text_.substr(0, kByteOrderMark.size()) == kByteOrderMark) at_ = begin_ = end_ = kByteOrderMark.size();
}

JsonScanner::Token JsonScanner::fail() {
    // Latching the failure makes every later next() answer error without looking at the text
    // again; the empty span marks where reading stopped.
    failed_ = true;
    begin_ = end_ = at_;
    return Token::error;
}

JsonScanner::Token JsonScanner::next() {
    if (failed_) return Token::error;
    while (at_ < text_.size() && isWhitespace(text_[at_])) ++at_;
    // No token is returned for a colon or a comma; each is taken up silently by the call that
    // reads the token after it.
    if (expect_ == Expect::colon) {
        if (at_ >= text_.size() || text_[at_] != ':') return fail();
        ++at_;
        expect_ = Expect::value;
        while (at_ < text_.size() && isWhitespace(text_[at_])) ++at_;
    }
    if (expect_ == Expect::commaOrEnd) {
        if (at_ >= text_.size()) return fail();
        const char c = text_[at_];
        // stack_ is never empty here, because afterValue sets commaOrEnd only while a container is
        // open.
        const char open = stack_.back();
        if (c == ',') {
            ++at_;
            // After a comma, key and value do not accept a closing bracket (only keyOrObjectEnd
            // and valueOrArrayEnd do), so "[1,]" and {"a":1,} are faults.
            expect_ = open == '{' ? Expect::key : Expect::value;
            while (at_ < text_.size() && isWhitespace(text_[at_])) ++at_;
        } else if ((c == '}' && open == '{') || (c == ']' && open == '[')) {
            begin_ = at_;
            end_ = ++at_;
            stack_.pop_back();
            return afterValue(c == '}' ? Token::objectEnd : Token::arrayEnd);
        } else {
            return fail();
        }
    }
    if (expect_ == Expect::nothing) {
        // After the value a zero byte ends the text, as the parser reads no further; anywhere
        // before it, the text ends short of a whole value, a fault here as there.
        if (at_ != text_.size() && text_[at_] != '\0') return fail();
        begin_ = end_ = at_;
        return Token::end;
    }
    if (at_ >= text_.size()) return fail();
    const char c = text_[at_];
    begin_ = at_;
    if (expect_ == Expect::keyOrObjectEnd || expect_ == Expect::key) {
        if (c == '}' && expect_ == Expect::keyOrObjectEnd) {
            end_ = ++at_;
            stack_.pop_back();
            return afterValue(Token::objectEnd);
        }
        if (c != '"') return fail();
        const Token token = scanString(Token::key);
        // expect_ stays put on error; failed_ already ends the reading.
        if (token == Token::key) expect_ = Expect::colon;
        return token;
    }
    if (c == ']' && expect_ == Expect::valueOrArrayEnd) {
        end_ = ++at_;
        stack_.pop_back();
        return afterValue(Token::arrayEnd);
    }
    switch (c) {
    case '{':
    case '[':
        // A depth of kMaxDepth is refused before the push, so stack_ never holds more than
        // kMaxDepth brackets.
        if (stack_.size() >= kMaxDepth) return fail();
        stack_.push_back(c);
        end_ = ++at_;
        expect_ = c == '{' ? Expect::keyOrObjectEnd : Expect::valueOrArrayEnd;
        return c == '{' ? Token::objectBegin : Token::arrayBegin;
    case '"':
        return afterValue(scanString(Token::string));
    case 't':
    case 'f':
    case 'n':
        return afterValue(scanLiteral());
    default:
        // Any other byte goes to scanNumber, which fails unless it is a minus or a digit.
        return afterValue(scanNumber());
    }
}

JsonScanner::Token JsonScanner::afterValue(Token token) {
    if (token == Token::error) return token;
    // Closing the outermost value leaves nothing to expect, so the next call answers end or a
    // fault.
    expect_ = stack_.empty() ? Expect::nothing : Expect::commaOrEnd;
    return token;
}

JsonScanner::Token JsonScanner::scanString(Token token) {
    size_t p = at_ + 1;
    const char* text = text_.data();
    const size_t size = text_.size();
    while (true) {
        bool printable = true;
        // The run stops at a quote or backslash; printable reports whether every byte in it was
        // printable ASCII, so the checks below run only when one was not.
        const size_t run = jsonStringRun(text + p, size - p, printable);
        if (!printable) {
            // Outside printable ASCII: UTF-8 must be well formed and control characters escaped.
            for (size_t i = p; i < p + run; ++i) {
                if (static_cast<unsigned char>(text[i]) < 0x20) return fail();
            }
            // A run ends at a quote or backslash, which no multi-byte sequence holds.
            if (!isValidUtf8(std::string_view(text + p, run))) return fail();
        }
        p += run;
        if (p >= size) return fail();
        if (text[p] == '"') break;
        // A backslash: one escape.
        if (p + 1 >= size) return fail();
        const char e = text[p + 1];
        if (e == 'u') {
            const int32_t code = hexQuad(text_, p + 2);
            if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF)) return fail();
            p += 6;
            if (code >= 0xD800 && code <= 0xDBFF) {
                // A high surrogate stands only before a low one, as the parser has it.
                if (text_.substr(p, 2) != "\\u") return fail();
                const int32_t low = hexQuad(text_, p + 2);
                if (low < 0xDC00 || low > 0xDFFF) return fail();
                p += 6;
            }
        } else if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't') {
            p += 2;
        } else {
            return fail();
        }
    }
    // The span runs from the opening quote to just past the closing one.
    end_ = at_ = p + 1;
    return token;
}

JsonScanner::Token JsonScanner::scanNumber() {
    size_t p = at_;
    const size_t size = text_.size();
    if (p < size && text_[p] == '-') ++p;
    if (p >= size || !isDigit(text_[p])) return fail();
    // A leading zero ends the integer part, so "01" reads as the number 0 and then fails at '1',
    // where a comma or end is due.
    if (text_[p] == '0') {
        ++p;
    } else {
        while (p < size && isDigit(text_[p])) ++p;
    }
    if (p < size && text_[p] == '.') {
        ++p;
        if (p >= size || !isDigit(text_[p])) return fail();
        while (p < size && isDigit(text_[p])) ++p;
    }
    if (p < size && (text_[p] == 'e' || text_[p] == 'E')) {
        ++p;
        if (p < size && (text_[p] == '+' || text_[p] == '-')) ++p;
        if (p >= size || !isDigit(text_[p])) return fail();
        while (p < size && isDigit(text_[p])) ++p;
    }
    // Only numbers that may overflow pay for a parse: "1e400" is refused there, "1e10" passes.
    if (mayOverflow(text_.substr(at_, p - at_)) && !json::parse(text_.substr(at_, p - at_))) return fail();
    end_ = at_ = p;
    return Token::number;
}

JsonScanner::Token JsonScanner::scanLiteral() {
    // Only a prefix is compared, so "trueX" reads as true and then fails at 'X' on the next call.
    for (const std::string_view word : {std::string_view("true"), std::string_view("false"), std::string_view("null")}) {
        if (text_.substr(at_, word.size()) == word) {
            end_ = at_ = at_ + word.size();
            return Token::literal;
        }
    }
    return fail();
}

JsonScanner::Token JsonScanner::skipValue(Token first) {
    // A scalar was read whole by next() already, so it is its own last token.
    if (first != Token::objectBegin && first != Token::arrayBegin) return first;
    const size_t depth = stack_.size();
    Token token = first;
    // The loop ends when the container's own closing bracket pops stack_ below its starting depth.
    // That token, objectEnd or arrayEnd, is the answer.
    while (stack_.size() >= depth) {
        token = next();
        if (token == Token::error || token == Token::end) return Token::error;
    }
    return token;
}

std::optional<std::string> JsonScanner::decodedString(size_t limit) const {
    // Only string and key tokens start with a quote. Brackets, numbers, literals and the empty
    // span after a fault all answer nullopt.
    if (end_ - begin_ < 2 || text_[begin_] != '"') return std::nullopt;
    const std::string_view inner = text_.substr(begin_ + 1, end_ - begin_ - 2);
    std::string out;
    for (size_t i = 0; i < inner.size(); ++i) {
        // The size is checked before each character and again at the end. A long string stops
        // early, and any result over limit is nullopt.
        if (out.size() > limit) return std::nullopt;
        const char c = inner[i];
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        const char e = inner[++i];
        switch (e) {
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
            uint32_t code = static_cast<uint32_t>(hexQuad(inner, i + 1));
            i += 4;
            if (code >= 0xD800 && code <= 0xDBFF && inner.substr(i + 1, 2) == "\\u") {
                const int32_t low = hexQuad(inner, i + 3);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // For example, D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<uint32_t>(low) - 0xDC00);
                    i += 6;
                }
            }
            // A lone surrogate stands for no character.
            appendUtf8(out, code >= 0xD800 && code <= 0xDFFF ? 0xFFFD : code);
            break;
        }
        default: out.push_back(e); break;  // '"', '\\' and '/' stand for themselves
        }
    }
    if (out.size() > limit) return std::nullopt;
    return out;
}

} // namespace kep::platform
