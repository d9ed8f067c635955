#include "platform/JsonStringSkipper.h"

#include <utility>
#include <vector>

#include "platform/Json.h"
#include "platform/Text.h"
#include "platform/TextScan.h"

namespace kep::platform {

namespace {

// What a skipped string leaves in the text kept: a short string with its judgement. Every string
// value of the member is one of these, so none written by the document can pass for another.
constexpr std::string_view kSkippedBase64 = "\"\\u0002B\"";
constexpr std::string_view kSkippedOther = "\"\\u0002N\"";
constexpr std::string_view kParsedBase64 = "\x02" "B";
constexpr std::string_view kParsedOther = "\x02" "N";

// The placeholders of the member's string values become skipped strings.
void resolveSkipped(nlohmann::json& root, std::string_view member) {
    std::vector<nlohmann::json*> pending{&root};
    while (!pending.empty()) {
        nlohmann::json* value = pending.back();
        pending.pop_back();
        if (value->is_array()) {
            for (auto& child : *value) pending.push_back(&child);
            continue;
        }
        if (!value->is_object()) continue;
        for (auto& [key, child] : value->items()) {
            if (key == member && child.is_string()) {
                const std::string& text = child.get_ref<const std::string&>();
                if (text == kParsedBase64) child = json::skippedString(true);
                else if (text == kParsedOther) child = json::skippedString(false);
            } else if (child.is_structured()) {
                pending.push_back(&child);
            }
        }
    }
}

} // namespace

JsonStringSkipper::JsonStringSkipper(std::string member) : member_(std::move(member)) {}

void JsonStringSkipper::feed(std::string_view piece) {
    const char* p = piece.data();
    const char* const end = p + piece.size();
    while (p < end && !refused_) {
        switch (place_) {
        case Place::between: between(*p++); break;
        case Place::key:
        case Place::string: p = copyString(p, end); break;
        case Place::skipped: p = skipString(p, end); break;
        case Place::afterEnd: p = end; break;
        }
    }
}

void JsonStringSkipper::between(char c) {
    switch (c) {
    case '"':
        if (memberValueNext_) {
            place_ = Place::skipped;
            lexing_ = Lexing::plain;
            secondOfPair_ = false;
            base64Length_ = 0;
            base64Padding_ = 0;
            notBase64_ = false;
        } else {
            place_ = keyNext_ ? Place::key : Place::string;
            escaped_ = false;
            key_.clear();
            keyTooLong_ = false;
            kept_ += c;
        }
        keyNext_ = false;
        memberValueNext_ = false;
        return;
    case '{':
    case '[':
        // Deeper than the parser goes: it refuses the text, whatever follows.
        if (open_.size() >= static_cast<size_t>(json::kMaxDepth)) return refuse();
        open_ += c;
        keyNext_ = c == '{';
        memberValueNext_ = false;
        break;
    case '}':
    case ']':
        // A container closed that was never opened: no JSON text does that.
        if (open_.empty()) return refuse();
        open_.pop_back();
        keyNext_ = false;
        memberValueNext_ = false;
        break;
    case ',':
        keyNext_ = !open_.empty() && open_.back() == '{';
        memberValueNext_ = false;
        break;
    case ':':
        memberValueNext_ = memberKey_;
        keyNext_ = false;
        break;
    case ' ':
    case '\t':
    case '\n':
    case '\r':
        break;
    case '\0':
        place_ = Place::afterEnd;
        break;
    default:
        keyNext_ = false;
        memberValueNext_ = false;
        break;
    }
    kept_ += c;
}

const char* JsonStringSkipper::copyString(const char* p, const char* end) {
    const bool isKey = place_ == Place::key;
    // Longer than this, no key's escapes can spell the member's name.
    const size_t keyLimit = 6 * member_.size();
    const auto keep = [&](const char* from, const char* to) {
        kept_.append(from, static_cast<size_t>(to - from));
        if (!isKey || keyTooLong_) return;
        if (key_.size() + static_cast<size_t>(to - from) > keyLimit) keyTooLong_ = true;
        else key_.append(from, static_cast<size_t>(to - from));
    };
    while (p < end) {
        const char* from = p;
        if (escaped_) {
            escaped_ = false;
            ++p;
        } else {
            bool printable = true;
            p += jsonStringRun(p, static_cast<size_t>(end - p), printable);
            if (p < end && *p == '"') {
                keep(from, p);
                kept_ += '"';
                if (isKey) memberKey_ = !keyTooLong_ && keyNamesMember();
                place_ = Place::between;
                return p + 1;
            }
            if (p < end) {
                escaped_ = true;
                ++p;
            }
        }
        keep(from, p);
    }
    return p;
}

bool JsonStringSkipper::keyNamesMember() const {
    if (key_.find('\\') == std::string::npos) return key_ == member_;
    // A key with escapes is unescaped by the parser itself; one it refuses names no member.
    const std::optional<nlohmann::json> name = json::parse("\"" + key_ + "\"");
    return name && *name == member_;
}

const char* JsonStringSkipper::skipString(const char* p, const char* end) {
    while (p < end && place_ == Place::skipped && !refused_) {
        if (lexing_ == Lexing::plain) {
            // Whole runs at a time: alphabet characters while the text may still be Base64, then
            // printable ASCII, which needs no more than passing once it no longer can be.
            if (!notBase64_ && base64Padding_ == 0) {
                const size_t run = base64AlphabetRun(p, static_cast<size_t>(end - p));
                base64Length_ += run;
                p += run;
            } else if (notBase64_) {
                bool printable = true;
                const size_t run = jsonStringRun(p, static_cast<size_t>(end - p), printable);
                if (printable) {
                    p += run;
                } else {
                    for (const char* stop = p + run; p < stop && !refused_;) skipByte(static_cast<unsigned char>(*p++));
                }
            }
            if (p == end || refused_) break;
        }
        skipByte(static_cast<unsigned char>(*p++));
    }
    return p;
}

void JsonStringSkipper::skipByte(unsigned char c) {
    switch (lexing_) {
    case Lexing::plain:
        if (c == '"') return endSkipped();
        if (c == '\\') {
            lexing_ = Lexing::escape;
            return;
        }
        if (c < 0x20) return refuse();
        if (c < 0x80) return base64Character(c);
        // A UTF-8 sequence: its lead byte tells how many follow and the range of the first.
        notBase64_ = true;
        utf8Low_ = 0x80;
        utf8High_ = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            utf8Left_ = 1;
        } else if ((c >= 0xE0 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
            utf8Left_ = 2;
            if (c == 0xE0) utf8Low_ = 0xA0;
        } else if (c == 0xED) {
            utf8Left_ = 2;
            utf8High_ = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            utf8Left_ = 3;
            if (c == 0xF0) utf8Low_ = 0x90;
            if (c == 0xF4) utf8High_ = 0x8F;
        } else {
            return refuse();
        }
        lexing_ = Lexing::utf8;
        return;
    case Lexing::utf8:
        if (c < utf8Low_ || c > utf8High_) return refuse();
        utf8Low_ = 0x80;
        utf8High_ = 0xBF;
        if (--utf8Left_ == 0) lexing_ = Lexing::plain;
        return;
    case Lexing::escape:
        lexing_ = Lexing::plain;
        switch (c) {
        case '"':
        case '\\':
        case '/': return base64Character(c);
        case 'b': return base64Character('\b');
        case 'f': return base64Character('\f');
        case 'n': return base64Character('\n');
        case 'r': return base64Character('\r');
        case 't': return base64Character('\t');
        case 'u':
            lexing_ = Lexing::hexDigits;
            hexDigits_ = 0;
            codepoint_ = 0;
            return;
        default: return refuse();
        }
    case Lexing::hexDigits: {
        const int digit = hexDigitValue(static_cast<char>(c));
        if (digit < 0) return refuse();
        codepoint_ = codepoint_ * 16 + static_cast<uint32_t>(digit);
        if (++hexDigits_ < 4) return;
        lexing_ = Lexing::plain;
        if (secondOfPair_) {
            secondOfPair_ = false;
            if (codepoint_ < 0xDC00 || codepoint_ > 0xDFFF) return refuse();
            notBase64_ = true;
            return;
        }
        if (codepoint_ >= 0xD800 && codepoint_ <= 0xDBFF) {
            lexing_ = Lexing::pairBackslash;
            return;
        }
        if (codepoint_ >= 0xDC00 && codepoint_ <= 0xDFFF) return refuse();
        if (codepoint_ >= 0x80) {
            notBase64_ = true;
            return;
        }
        return base64Character(static_cast<unsigned char>(codepoint_));
    }
    case Lexing::pairBackslash:
        if (c != '\\') return refuse();
        lexing_ = Lexing::pairU;
        return;
    case Lexing::pairU:
        if (c != 'u') return refuse();
        lexing_ = Lexing::hexDigits;
        hexDigits_ = 0;
        codepoint_ = 0;
        secondOfPair_ = true;
        return;
    }
}

// One character of the unescaped text, as base64DecodedSize judges it: the alphabet, then at most
// two "=" at the very end, in a length that is a multiple of four.
void JsonStringSkipper::base64Character(unsigned char c) {
    ++base64Length_;
    if (notBase64_) return;
    if (c == '=') {
        if (++base64Padding_ > 2) notBase64_ = true;
        return;
    }
    if (base64Padding_ > 0 || !isBase64Character(c)) notBase64_ = true;
}

void JsonStringSkipper::endSkipped() {
    const bool base64 = !notBase64_ && base64Length_ % 4 == 0;
    kept_ += base64 ? kSkippedBase64 : kSkippedOther;
    place_ = Place::between;
}

std::optional<nlohmann::json> JsonStringSkipper::finish() {
    // A text that ends inside a string or was refused on the way is refused whole, as the parser
    // refuses it.
    if (refused_ || (place_ != Place::between && place_ != Place::afterEnd)) return std::nullopt;
    std::optional<nlohmann::json> document = json::parse(kept_);
    if (document) resolveSkipped(*document, member_);
    return document;
}

} // namespace kep::platform
