/*
 * ICU-based text helpers for UTF-8: each public function first passes its input through Utf8View,
 * so ICU only sees valid UTF-8. Grapheme counting and cutting walk boundaries with one shared
 * character break iterator under a mutex. Caseless equality compares folded, decomposed UTF-16
 * keys, ordering uses one of two lazily opened collators that ignore case, and case mapping and
 * trimming work on UTF-8 directly.
 */
#include "platform/Text.h"

#include <unicode/ubrk.h>
#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <memory>
#include <mutex>
#include <vector>

namespace kep::platform {

namespace {

// Valid UTF-8 of the text, copied only when repair is needed.
class Utf8View {
public:
    explicit Utf8View(std::string_view text) {
        if (isValidUtf8(text)) view_ = text;
        else {
            repaired_ = sanitizeUtf8(text);
            view_ = repaired_;
        }
    }
    std::string_view get() const { return view_; }

private:
    std::string repaired_;
    // Points into repaired_ after a repair, so the view is only good while this object lives.
    std::string_view view_;
};

struct BreakCloser {
    void operator()(UBreakIterator* it) const { ubrk_close(it); }
};

// Character break iterators cost a rule load to open; one is kept for the process and used under
// a lock. Not one per thread: a thread-local object with a destructor pins the plug-in's module,
// so a host could never unload it.
std::mutex& characterBreaksMutex() {
    static std::mutex mutex;
    return mutex;
}

UBreakIterator* characterBreaks() {
    static const std::unique_ptr<UBreakIterator, BreakCloser> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        // A failed open leaves the pointer null, which forEachBoundary checks; the static is set
        // once, so it is not retried.
        return std::unique_ptr<UBreakIterator, BreakCloser>(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
    }();
    return iterator.get();
}

// Calls visit(byteOffset) for each character boundary after the start, in order, until it returns false.
template <class Visit>
void forEachBoundary(std::string_view text, Visit visit) {
    // Empty text has no boundary after the start, so the iterator and its lock are never touched.
    if (text.empty()) return;
    std::lock_guard lock(characterBreaksMutex());
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    UBreakIterator* breaks = characterBreaks();
    if (U_FAILURE(status) || !breaks) {
        utext_close(utext);
        return;
    }
    ubrk_setUText(breaks, utext, &status);
    if (U_SUCCESS(status)) {
        ubrk_first(breaks);
        // Offsets are bytes into the UTF-8 text; ubrk_first consumes boundary 0, so for "ab" visit
        // sees 1, then 2.
        for (int32_t b = ubrk_next(breaks); b != UBRK_DONE; b = ubrk_next(breaks)) {
            if (!visit(static_cast<size_t>(b))) break;
        }
    }
    // Detach the iterator from the text before the text goes away.
    static const UChar empty[1] = {0};
    UErrorCode detachStatus = U_ZERO_ERROR;
    ubrk_setText(breaks, empty, 0, &detachStatus);
    utext_close(utext);
}

std::u16string toUtf16(std::string_view text) {
    // One UTF-16 unit per UTF-8 byte always suffices, since no code point needs more units than
    // bytes; the +1 leaves room for a terminator.
    std::u16string out(text.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return out;
}

using Utf16Transform = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, UErrorCode*);

std::u16string transform16(const std::u16string& in, Utf16Transform transform) {
    // Eight spare units cover small growth; on overflow ICU reports the needed length, and the
    // second call fills exactly that, as when folding turns "ß" into "ss".
    std::u16string out(in.size() + 8, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = transform(out.data(), static_cast<int32_t>(out.size()), in.data(),
                               static_cast<int32_t>(in.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out.assign(static_cast<size_t>(length), u'\0');
        status = U_ZERO_ERROR;
        length = transform(out.data(), length, in.data(), static_cast<int32_t>(in.size()), &status);
    }
    out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return out;
}

int32_t foldCase(UChar* dest, int32_t capacity, const UChar* src, int32_t length, UErrorCode* status) {
    return u_strFoldCase(dest, capacity, src, length, U_FOLD_CASE_DEFAULT, status);
}

int32_t decompose(UChar* dest, int32_t capacity, const UChar* src, int32_t length, UErrorCode* status) {
    const UNormalizer2* nfd = unorm2_getNFDInstance(status);
    if (U_FAILURE(*status)) return 0;
    return unorm2_normalize(nfd, src, length, dest, capacity, status);
}

// The canonical caseless form: NFD(fold(NFD(text))).
std::u16string caselessKey(std::string_view text) {
    // Decomposing first makes precomposed and combining forms fold alike, and decomposing again
    // normalises what folding produced: "É" and "e" with U+0301 both end as "e" plus U+0301.
    return transform16(transform16(transform16(toUtf16(text), decompose), foldCase), decompose);
}

struct CollatorCloser {
    void operator()(UCollator* c) const { ucol_close(c); }
};

// Comparing with a shared collator is thread-safe; only opening it is not, hence the static.
UCollator* makeCollator(bool numeric) {
    // The user's locale, except the C/POSIX one, whose collation is plain code point order.
    const std::string_view locale = uloc_getDefault();
    // Null makes ucol_open use the default locale, while the empty name picks the root collation.
    const char* name = locale.rfind("en_US_POSIX", 0) == 0 || locale == "c" || locale == "posix" ? "" : nullptr;
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(name, &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        status = U_ZERO_ERROR;
        collator = ucol_open("", &status);
    }
    if (!collator) return nullptr;
    // Accents still differ: "A" against "a" gives 0, but "é" against "e" does not.
    ucol_setStrength(collator, UCOL_SECONDARY);  // letter case is not a difference
    // Digit runs compare by value, so "track 9" sorts before "track 10".
    ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, numeric ? UCOL_ON : UCOL_OFF, &status);
    return collator;
}

int collate(UCollator* collator, std::string_view a, std::string_view b) {
    Utf8View va(a), vb(b);
    // Byte order is the fallback; std::string_view::compare may return any negative or positive
    // value, not only -1 and 1.
    if (!collator) return va.get().compare(vb.get());
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        ucol_strcollUTF8(collator, va.get().data(), static_cast<int32_t>(va.get().size()), vb.get().data(),
                         static_cast<int32_t>(vb.get().size()), &status);
    if (U_FAILURE(status)) return va.get().compare(vb.get());
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

std::string caseMapped(std::string_view text, bool upper) {
    Utf8View view(text);
    UErrorCode status = U_ZERO_ERROR;
    // The empty locale is ICU's root, so no language-specific case rules apply.
    std::unique_ptr<UCaseMap, void (*)(UCaseMap*)> map(ucasemap_open("", 0, &status), ucasemap_close);
    if (U_FAILURE(status)) return std::string(view.get());
    const auto apply = [&](char* dest, int32_t capacity) {
        const auto fn = upper ? ucasemap_utf8ToUpper : ucasemap_utf8ToLower;
        return fn(map.get(), dest, capacity, view.get().data(), static_cast<int32_t>(view.get().size()), &status);
    };
    std::string out(view.get().size() + 8, '\0');
    int32_t length = apply(out.data(), static_cast<int32_t>(out.size()));
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        out.assign(static_cast<size_t>(length), '\0');
        length = apply(out.data(), length);
    }
    if (U_FAILURE(status)) return std::string(view.get());
    out.resize(static_cast<size_t>(length));
    return out;
}

} // namespace

size_t graphemeCount(std::string_view text) {
    Utf8View view(text);
    size_t count = 0;
    // Each boundary after the start closes one grapheme, so "e" plus U+0301 counts as 1.
    forEachBoundary(view.get(), [&](size_t) {
        ++count;
        return true;
    });
    return count;
}

std::string prefixGraphemes(std::string_view text, size_t n) {
    Utf8View view(text);
    size_t end = 0, count = 0;
    if (n > 0) {
        forEachBoundary(view.get(), [&](size_t boundary) {
            end = boundary;
            // Stops at the nth boundary; with fewer graphemes end is the last boundary and the
            // whole text comes back, and n = 0 gives "".
            return ++count < n;
        });
    }
    return std::string(view.get().substr(0, end));
}

std::string truncateUtf8Bytes(std::string_view text, size_t maxBytes) {
    Utf8View view(text);
    if (view.get().size() <= maxBytes) return std::string(view.get());
    size_t end = 0;
    forEachBoundary(view.get(), [&](size_t boundary) {
        // Keeps the last boundary within maxBytes, so no grapheme is split: "aé" (3 bytes) with
        // maxBytes 2 gives "a".
        if (boundary > maxBytes) return false;
        end = boundary;
        return true;
    });
    return std::string(view.get().substr(0, end));
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Byte equality skips the three ICU passes of each key.
    if (a == b) return true;
    return caselessKey(a) == caselessKey(b);
}

int finderCompare(std::string_view a, std::string_view b) {
    static const std::unique_ptr<UCollator, CollatorCloser> collator(makeCollator(true));
    return collate(collator.get(), a, b);
}

int caseInsensitiveCompare(std::string_view a, std::string_view b) {
    static const std::unique_ptr<UCollator, CollatorCloser> collator(makeCollator(false));
    return collate(collator.get(), a, b);
}

std::string trimmed(std::string_view text) {
    Utf8View view(text);
    const std::string_view s = view.get();
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const int32_t length = static_cast<int32_t>(s.size());
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(bytes, next, length, c);
        // u_isUWhiteSpace also counts non-ASCII spaces such as U+00A0 and U+3000.
        if (!u_isUWhiteSpace(c)) break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        // The backward scan stops at start, so it never crosses what the forward scan kept;
        // all-white-space text ends with start equal to end and returns "".
        U8_PREV(bytes, start, previous, c);
        if (!u_isUWhiteSpace(c)) break;
        end = previous;
    }
    return std::string(s.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

std::string lowercased(std::string_view text) { return caseMapped(text, false); }

std::string uppercased(std::string_view text) { return caseMapped(text, true); }

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string asciiLowercased(std::string_view text) {
    std::string result(text);
    // Only ASCII A to Z change; other bytes, including UTF-8 sequences, pass through untouched.
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return result;
}

} // namespace kep::platform
