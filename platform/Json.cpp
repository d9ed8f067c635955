#include "platform/Json.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/Base64.h"
#include "platform/TextScan.h"
#include "platform/Utf8.h"

namespace kep::platform::json {

namespace {

// String values at least this long are lifted out of the text before it is parsed (below).
constexpr size_t kLongString = 4096;
// Stands for a lifted string in the text the parser sees; the document's own text never holds it.
constexpr std::string_view kLiftedMark = "\\u0001";
constexpr char kLiftedValueStart = '\x01';

struct LiftedString {
    size_t begin = 0;  // the text between the quotes
    size_t end = 0;
    bool slashEscapes = false;  // holds "\/" (the pretty writer's "/"), and no other escape
};

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One pass over the text: false when it nests deeper than the limit. Collects the long string
// values made of printable ASCII only (the Base64 of samples), which the parser would otherwise
// go through character by character; keys and strings with other characters or escapes stay.
bool scanText(std::string_view text, std::vector<LiftedString>& lifted) {
    const size_t n = text.size();
    const char* t = text.data();
    int depth = 0;
    size_t i = 0;
    while (i < n) {
        const char c = t[i];
        if (c == '"') {
            const size_t begin = i + 1;
            size_t j = begin;
            bool plain = true;
            bool slashEscapes = false;
            // The string ends at the first quote no backslash escapes. The runs between escapes
            // are found and checked a block at a time: a sample's Base64 runs to megabytes.
            for (;;) {
                j += jsonStringRun(t + j, n - j, plain);
                if (j >= n) return true;  // unterminated: the parser refuses it
                if (t[j] == '"') break;
                if (j + 1 < n && t[j + 1] == '/') slashEscapes = true;
                else plain = false;
                j += 2;
                if (j >= n) return true;
            }
            if (plain && j - begin >= kLongString) {
                size_t next = j + 1;
                while (next < n && isJsonSpace(t[next])) ++next;
                if (next >= n || t[next] != ':') lifted.push_back({begin, j, slashEscapes});
            }
            i = j + 1;
            continue;
        }
        // The parser reads no further than a zero byte between tokens: what follows never nests.
        if (c == '\0') return true;
        if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
        ++i;
    }
    return true;
}

std::optional<nlohmann::json> parseWhole(std::string_view text) {
    auto value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// A string left in the text: where it is and how long, in a binary value. Parsing JSON text never
// makes binary values, so no document can forge one.
constexpr std::uint64_t kLeftInTextSubtype = 0x4B45;
// A string read but not kept (skippedString): one byte, 1 when its text was Base64.
constexpr std::uint64_t kSkippedSubtype = 0x4B46;

nlohmann::json leftInTextReference(std::string_view content) {
    std::vector<std::uint8_t> reference(sizeof(const char*) + sizeof(size_t));
    const char* data = content.data();
    const size_t size = content.size();
    std::memcpy(reference.data(), &data, sizeof data);
    std::memcpy(reference.data() + sizeof data, &size, sizeof size);
    return nlohmann::json::binary(std::move(reference), kLeftInTextSubtype);
}

// Puts the lifted strings back where their marks were parsed; those of the member `leftInText`
// that need no unescaping become references to the text instead.
void restoreLifted(nlohmann::json& root, std::string_view text, const std::vector<LiftedString>& lifted,
                   std::string_view leftInText) {
    struct Pending {
        nlohmann::json* value;
        bool leave;
    };
    std::vector<Pending> pending{{&root, false}};
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        nlohmann::json* value = next.value;
        if (value->is_object()) {
            for (auto& [key, child] : value->items()) {
                pending.push_back({&child, !leftInText.empty() && key == leftInText});
            }
            continue;
        }
        if (value->is_array()) {
            for (auto& child : *value) pending.push_back({&child, false});
            continue;
        }
        if (!value->is_string()) continue;
        std::string& s = value->get_ref<std::string&>();
        if (s.size() < 2 || s[0] != kLiftedValueStart) continue;
        size_t index = 0;
        std::from_chars(s.data() + 1, s.data() + s.size(), index);
        const LiftedString& piece = lifted[index];
        const std::string_view content = text.substr(piece.begin, piece.end - piece.begin);
        if (!piece.slashEscapes) {
            if (next.leave) *value = leftInTextReference(content);
            else s.assign(content);
            continue;
        }
        // The runs between escapes go over whole; the only escape here is "\/".
        s.clear();
        s.reserve(content.size());
        for (size_t from = 0; from < content.size();) {
            const char* at = content.data() + from;
            const auto* escape = static_cast<const char*>(std::memchr(at, '\\', content.size() - from));
            const size_t run = escape != nullptr ? static_cast<size_t>(escape - content.data()) : content.size();
            s.append(content.data() + from, run - from);
            if (run == content.size()) break;
            s += content[run + 1];
            from = run + 2;
        }
    }
}

std::optional<nlohmann::json> parseLifting(std::string_view text, std::string_view leftInText) {
    std::vector<LiftedString> lifted;
    if (!scanText(text, lifted)) return std::nullopt;
    try {
        if (lifted.empty() || text.find(kLiftedMark) != std::string_view::npos) return parseWhole(text);
        // Each long string is replaced by a short mark, which changes no token of the document:
        // the parser refuses exactly what it would refuse, and reads the rest at its own pace.
        std::string shorter;
        size_t from = 0;
        for (size_t k = 0; k < lifted.size(); ++k) {
            shorter.append(text.substr(from, lifted[k].begin - from));
            shorter.append(kLiftedMark);
            shorter.append(std::to_string(k));
            from = lifted[k].end;
        }
        shorter.append(text.substr(from));
        std::optional<nlohmann::json> value = parseWhole(shorter);
        if (value) restoreLifted(*value, text, lifted, leftInText);
        return value;
    } catch (...) {
        // Only allocation failure can get here with exceptions turned off for syntax errors.
        return std::nullopt;
    }
}

const nlohmann::json* member(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    if (it == object.end()) return nullptr;
    return &*it;
}

void appendEscaped(std::string& out, std::string_view raw, bool escapeSlashes) {
    std::string repaired;
    std::string_view text = raw;
    if (!isValidUtf8(raw)) {
        repaired = sanitizeUtf8(raw);
        text = repaired;
    }
    out += '"';
    // Copy runs that need no escaping in one go: sample data makes strings of megabytes.
    const auto plain = [escapeSlashes](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\' && (c != '/' || !escapeSlashes);
    };
    for (size_t i = 0; i < text.size();) {
        size_t end = i;
        while (end < text.size() && plain(text[end])) ++end;
        out.append(text.substr(i, end - i));
        if (end == text.size()) break;
        const char c = text[end];
        i = end + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += escapeSlashes ? "\\/" : "/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

class Writer {
public:
    Writer(const WriteStyle& style, std::string& out) : style_(style), out_(out) {}

    void value(const nlohmann::json& v, int depth) {
        using T = nlohmann::json::value_t;
        switch (v.type()) {
        case T::object: container(v, depth, '{', '}'); break;
        case T::array: container(v, depth, '[', ']'); break;
        case T::string: appendEscaped(out_, v.get_ref<const std::string&>(), style_.escapeSlashes); break;
        case T::boolean: out_ += v.get<bool>() ? "true" : "false"; break;
        case T::number_integer: out_ += std::to_string(v.get<int64_t>()); break;
        case T::number_unsigned: out_ += std::to_string(v.get<uint64_t>()); break;
        case T::number_float: out_ += formatDouble(v.get<double>()); break;
        default: out_ += "null"; break;  // null, discarded, binary
        }
    }

private:
    bool pretty() const { return style_.indent >= 0; }

    void newline(int depth) {
        out_ += '\n';
        out_.append(static_cast<size_t>(style_.indent) * static_cast<size_t>(depth), ' ');
    }

    void container(const nlohmann::json& v, int depth, char open, char close) {
        out_ += open;
        if (v.empty()) {
            if (pretty() && style_.blankLineInEmptyContainers) {
                out_ += '\n';
                newline(depth);
            }
            out_ += close;
            return;
        }
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out_ += ',';
            first = false;
            if (pretty()) newline(depth + 1);
            if (v.is_object()) {
                appendEscaped(out_, it.key(), style_.escapeSlashes);
                if (style_.spaceBeforeColon) out_ += ' ';
                out_ += ':';
                if (style_.spaceAfterColon) out_ += ' ';
            }
            value(*it, depth + 1);
        }
        if (pretty()) newline(depth);
        out_ += close;
    }

    const WriteStyle& style_;
    std::string& out_;
};

} // namespace

std::optional<nlohmann::json> parse(std::string_view text) { return parseLifting(text, {}); }

std::optional<nlohmann::json> parseLeavingLongStringsInText(std::string_view text, std::string_view member) {
    return parseLifting(text, member);
}

std::optional<std::string_view> stringText(const nlohmann::json& value) {
    if (value.is_string()) return std::string_view(value.get_ref<const std::string&>());
    if (!value.is_binary()) return std::nullopt;
    const nlohmann::json::binary_t& reference = value.get_binary();
    if (!reference.has_subtype() || reference.subtype() != kLeftInTextSubtype ||
        reference.size() != sizeof(const char*) + sizeof(size_t)) {
        return std::nullopt;
    }
    const char* data = nullptr;
    size_t size = 0;
    std::memcpy(&data, reference.data(), sizeof data);
    std::memcpy(&size, reference.data() + sizeof data, sizeof size);
    return std::string_view(data, size);
}

std::optional<bool> stringIsBase64(const nlohmann::json& value) {
    if (value.is_binary() && value.get_binary().has_subtype() && value.get_binary().subtype() == kSkippedSubtype &&
        value.get_binary().size() == 1) {
        return value.get_binary()[0] != 0;
    }
    const std::optional<std::string_view> text = stringText(value);
    if (!text) return std::nullopt;
    return base64DecodedSize(*text).has_value();
}

nlohmann::json skippedString(bool base64) {
    return nlohmann::json::binary({static_cast<std::uint8_t>(base64 ? 1 : 0)}, kSkippedSubtype);
}

std::optional<int64_t> asInteger(const nlohmann::json& v) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    return std::nullopt;
}

std::optional<int64_t> asWholeInteger(const nlohmann::json& v) {
    if (!v.is_number_float()) return asInteger(v);
    const double d = v.get<double>();
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<int64_t>(d);
}

// Numbers beyond the double range parse as infinities; they are no valid numbers.
std::optional<double> asFloating(const nlohmann::json& v) {
    if (!v.is_number_float()) return std::nullopt;
    const double d = v.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<double> asNumber(const nlohmann::json& v) {
    if (v.is_number_float()) return asFloating(v);
    if (v.is_number_unsigned()) return static_cast<double>(v.get<uint64_t>());
    if (v.is_number_integer()) return static_cast<double>(v.get<int64_t>());
    return std::nullopt;
}

std::optional<int64_t> integer(const nlohmann::json& object, std::string_view key) {
    const auto* v = member(object, key);
    return v ? asInteger(*v) : std::nullopt;
}

std::optional<int64_t> wholeInteger(const nlohmann::json& object, std::string_view key) {
    const auto* v = member(object, key);
    return v ? asWholeInteger(*v) : std::nullopt;
}

std::optional<double> floating(const nlohmann::json& object, std::string_view key) {
    const auto* v = member(object, key);
    return v ? asFloating(*v) : std::nullopt;
}

std::optional<double> number(const nlohmann::json& object, std::string_view key) {
    const auto* v = member(object, key);
    return v ? asNumber(*v) : std::nullopt;
}

std::optional<bool> boolean(const nlohmann::json& object, std::string_view key) {
    const auto* v = member(object, key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<std::string> string(const nlohmann::json& object, std::string_view key) {
    const auto* v = member(object, key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

const nlohmann::json* object(const nlohmann::json& object, std::string_view key) {
    const auto* v = member(object, key);
    return v && v->is_object() ? v : nullptr;
}

const nlohmann::json* array(const nlohmann::json& object, std::string_view key) {
    const auto* v = member(object, key);
    return v && v->is_array() ? v : nullptr;
}

WriteStyle WriteStyle::foundationPretty() {
    WriteStyle s;
    s.indent = 2;
    s.spaceBeforeColon = true;
    s.spaceAfterColon = true;
    s.escapeSlashes = true;
    s.blankLineInEmptyContainers = true;
    return s;
}

WriteStyle WriteStyle::compactSorted() { return WriteStyle{}; }

WriteStyle WriteStyle::indented(int n) {
    WriteStyle s;
    s.indent = n < 0 ? 0 : n;
    s.spaceAfterColon = true;
    return s;
}

std::string write(const nlohmann::json& value, const WriteStyle& style) {
    std::string out;
    Writer(style, out).value(value, 0);
    return out;
}

std::string formatDouble(double value) {
    if (!std::isfinite(value)) return "null";
    // Shortest digits that read back exactly, then laid out as fixed or exponent form.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string_view sci(buffer, static_cast<size_t>(result.ptr - buffer));
    std::string out;
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    const size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e)) {
        if (c != '.') digits += c;
    }
    int exponent = 0;
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;  // digits before the decimal point
    if (k <= n && n <= 15) {
        out += digits;
        out.append(static_cast<size_t>(n - k), '0');
        out += ".0";
    } else if (0 < n && n <= 15) {
        out += digits.substr(0, static_cast<size_t>(n));
        out += '.';
        out += digits.substr(static_cast<size_t>(n));
    } else if (-4 < n && n <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-n), '0');
        out += digits;
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        char exp[16];
        const int absExp = exponent < 0 ? -exponent : exponent;
        std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', absExp);
        out += exp;
    }
    return out;
}

} // namespace kep::platform::json
