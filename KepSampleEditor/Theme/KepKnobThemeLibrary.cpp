// The theme library of KepKnobTheme: built-in themes from the bundle's resources, user themes
// from <storage root>/Themes, lookups, saving and deleting.
#include "KepSampleEditor/Theme/KepKnobTheme.h"

#include "platform/AtomicFile.h"
#include "platform/BundleResources.h"
#include "platform/Error.h"
#include "platform/StorageFolders.h"
#include "platform/Text.h"
#include "platform/Utf8.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <iostream>
#include <mutex>

namespace kep {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kThemesFolderName = "Themes";
// Stems are cut so that stem + ".json" always fits a file name of 255 bytes.
constexpr size_t kMaxStemCharacters = 120;
constexpr size_t kMaxStemBytes = 250;
// Seconds from 1970-01-01 to 2001-01-01, the epoch of file signatures.
constexpr double kReferenceDateOffset = 978307200.0;

// Bundle themes and the once_flag guarding their scan; kept behind a unique_ptr because a
// once_flag cannot be reset, so resetLibraryCachesForTesting swaps in a whole new object.
struct BuiltInThemes {
  std::once_flag once;
  std::vector<KepKnobTheme> themes;
};

// signatures stays nullopt until the first load, so that load happens even for an empty folder,
// whose signature list is an empty vector.
struct UserThemeCache {
  std::mutex lock;
  std::optional<std::vector<std::string>> signatures;
  std::vector<KepKnobTheme> themes;
};

std::unique_ptr<BuiltInThemes>& builtInThemes() {
  static std::unique_ptr<BuiltInThemes> state = std::make_unique<BuiltInThemes>();
  return state;
}

UserThemeCache& userThemeCache() {
  static UserThemeCache cache;
  return cache;
}

// Code points of a UTF-8 text; malformed sequences come back as negative values.
template <typename Visit>
void forEachCodePoint(std::string_view text, Visit visit) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t offset = 0;
  while (offset < length) {
    const int32_t start = offset;
    UChar32 c = 0;
    // U8_NEXT moves offset past one code point, or past a malformed sequence with c set negative;
    // visit gets exactly the consumed bytes, so callers can copy the original encoding.
    U8_NEXT(bytes, offset, length, c);
    visit(c, text.substr(static_cast<size_t>(start), static_cast<size_t>(offset - start)));
  }
}

// Malformed input never counts; any Unicode number category passes, not only ASCII digits.
bool isNumberCharacter(UChar32 c) {
  if (c < 0) return false;
  switch (u_charType(c)) {
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER: return true;
    default: return false;
  }
}

// A numbering prefix: number characters, ".", then at least one more character.
std::optional<size_t> numberingPrefixDot(std::string_view stem) {
  // Only the first dot is tested: "01.Dark" gives 2 and "1.2.Blue" gives 1, while ".Dark", "01."
  // and "v1.Dark" give nothing.
  const auto dot = stem.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 >= stem.size()) return std::nullopt;
  bool allNumbers = true;
  forEachCodePoint(stem.substr(0, dot), [&](UChar32 c, std::string_view) {
    if (!isNumberCharacter(c)) allNumbers = false;
  });
  if (!allNumbers) return std::nullopt;
  return dot;
}

std::string lowercasedExtension(const fs::path& file) {
  return platform::lowercased(file.extension().string());
}

// Case-insensitive order of stems; equal ones fall back to their bytes so the order is total.
bool stemLess(const std::string& a, const std::string& b) {
  const int order = platform::caseInsensitiveCompare(a, b);
  return order != 0 ? order < 0 : a < b;
}

std::string joinedSkippedLog(const fs::path& file) {
  return "[KepKnobTheme] theme file unreadable, skipped: " + file.filename().string();
}

// Creation errors are ignored; a folder that is still missing then fails the listing in
// userThemes, which yields no themes.
std::optional<fs::path> themesFolderCreatingIt() {
  auto folder = KepKnobTheme::userThemesFolder();
  if (!folder) return std::nullopt;
  std::error_code ignored;
  fs::create_directories(*folder, ignored);
  return folder;
}


} // namespace

// "01.Dark" gives "Dark", "1.2.Blue" gives "2.Blue", and "Dark" stays as it is.
std::string splitNumberedStem(std::string_view stem) {
  if (auto dot = numberingPrefixDot(stem)) return std::string(stem.substr(*dot + 1));
  return std::string(stem);
}

// Name plus modification time in seconds since the reference date, so renaming or rewriting a file
// changes it; an unreadable time gives "name|0.0". to_chars writes the shortest exact form, and a
// whole number such as 12345 gets ".0" appended to become "12345.0".
std::string themeFileSignature(const fs::path& file) {
  std::error_code error;
  const auto modified = fs::last_write_time(file, error);
  double seconds = 0.0;
  if (!error) {
    const auto system = std::chrono::file_clock::to_sys(modified);
    const auto sinceEpoch =
        std::chrono::duration<double>(system.time_since_epoch()).count();
    seconds = sinceEpoch - kReferenceDateOffset;
  }
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
  std::string text(buffer, result.ptr);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return file.filename().string() + "|" + text;
}

std::string themeFileStem(std::string_view title) {
  std::string kept;
  kept.reserve(title.size());
  forEachCodePoint(title, [&](UChar32 c, std::string_view bytes) {
    if (c < 0) return;  // malformed bytes never reach a file name
    const int8_t type = u_charType(c);
    if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR) return;
    if (c == '/' || c == '\\' || c == ':') return;
    kept.append(bytes);
  });
  // Blanks and leading dots alternate in titles like " . .. ": strip both until neither is left,
  // so no stem starts with a dot (hidden file) or a blank.
  std::string stem = std::move(kept);
  for (;;) {
    std::string next = platform::trimmed(stem);
    const auto firstNonDot = next.find_first_not_of('.');
    next.erase(0, firstNonDot == std::string::npos ? next.size() : firstNonDot);
    if (next == stem) break;
    stem = std::move(next);
  }
  if (stem.empty()) return "theme";
  // The byte cap follows the grapheme cap because 120 multi-byte graphemes can exceed 250 bytes.
  stem = platform::prefixGraphemes(stem, kMaxStemCharacters);
  return platform::truncateUtf8Bytes(stem, kMaxStemBytes);
}

std::optional<fs::path> KepKnobTheme::userThemesFolder() {
  auto root = platform::storageRoot();
  if (!root) return std::nullopt;
  return *root / kThemesFolderName;
}

// Scans the bundle once per process, and again after a reset, then returns a copy. Only files
// ending exactly in ".json" with a numbering prefix load; if none do, the built-in default is the
// single entry, so the list is never empty.
std::vector<KepKnobTheme> KepKnobTheme::resourceThemes() {
  BuiltInThemes& state = *builtInThemes();
  std::call_once(state.once, [&state] {
    std::vector<fs::path> files;
    std::error_code error;
    const fs::path folder = platform::bundleResourcesFolder();
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      const fs::path& file = it->path();
      if (file.extension() != ".json") continue;
      if (!numberingPrefixDot(file.stem().string())) continue;
      files.push_back(file);
    }
    state.themes = loadThemeFiles(files, false);
    if (state.themes.empty()) {
      std::cerr << "[KepKnobTheme] no theme file in the bundle, using the built-in default only"
                << std::endl;
      state.themes.push_back(builtInDefault());
    }
  });
  return state.themes;
}

// Lists the folder on every call but reparses only when the sorted signatures differ from the
// cached ones, that is, when a file was added, removed, renamed or rewritten; otherwise it returns
// a copy of the cached themes. Here the extension match ignores case.
std::vector<KepKnobTheme> KepKnobTheme::userThemes() {
  const auto folder = themesFolderCreatingIt();
  if (!folder) return {};

  // The listing happens outside the lock; only the comparison and the reload are serialised.
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::directory_iterator it(*folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    if (lowercasedExtension(it->path()) != ".json") continue;
    files.push_back(it->path());
  }
  // A listing error discards the partial list, so the cache becomes empty rather than half-filled.
  if (error) files.clear();

  std::vector<std::string> signatures;
  signatures.reserve(files.size());
  for (const fs::path& file : files) signatures.push_back(themeFileSignature(file));
  std::sort(signatures.begin(), signatures.end());

  UserThemeCache& cache = userThemeCache();
  std::lock_guard guard(cache.lock);
  if (cache.signatures && *cache.signatures == signatures) return cache.themes;
  cache.themes = loadThemeFiles(files, true);
  cache.signatures = std::move(signatures);
  return cache.themes;
}

// Bundle themes come first, then user themes, each group in stem order; on a repeated id, lookups
// find the bundle theme.
std::vector<KepKnobTheme> KepKnobTheme::library() {
  std::vector<KepKnobTheme> themes = resourceThemes();
  std::vector<KepKnobTheme> user = userThemes();
  themes.insert(themes.end(), std::make_move_iterator(user.begin()),
                std::make_move_iterator(user.end()));
  return themes;
}

// The stem becomes the id, and the stem without its numbering prefix becomes the name; unreadable
// files are dropped, so the result can be shorter than files.
std::vector<KepKnobTheme> KepKnobTheme::loadThemeFiles(const std::vector<fs::path>& files,
                                                       bool isUserTheme) {
  std::vector<FileEntry> entries;
  entries.reserve(files.size());
  for (const fs::path& file : files) {
    std::string stem = file.stem().string();
    std::string name = splitNumberedStem(stem);
    entries.push_back(FileEntry{std::move(name), std::move(stem), file});
  }
  // Stability matters only for identical stems, such as "a.json" and "a.JSON", which keep their
  // listing order.
  std::stable_sort(entries.begin(), entries.end(), [](const FileEntry& a, const FileEntry& b) {
    return stemLess(a.stem, b.stem);
  });
  std::vector<KepKnobTheme> themes;
  for (const FileEntry& entry : entries) {
    if (auto theme = loadThemeFile(entry, isUserTheme)) themes.push_back(std::move(*theme));
  }
  return themes;
}

// Parses over builtInDefault, so keys absent from the file keep their default values. A read
// error, invalid UTF-8, a ParseError or a file with no recognised key is logged and skipped; other
// exceptions are not caught here.
std::optional<KepKnobTheme> KepKnobTheme::loadThemeFile(const FileEntry& entry, bool isUserTheme) {
  std::error_code error;
  const auto bytes = platform::readFileLimited(entry.url, kMaxThemeFileBytes, error);
  std::optional<ParseResult> parsed;
  if (bytes && !error) {
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (platform::isValidUtf8(text)) {
      try {
        parsed = parse(text, builtInDefault());
      } catch (const ParseError&) {
      }
    }
  }
  if (!parsed || parsed->recognizedKeyCount == 0) {
    std::cerr << joinedSkippedLog(entry.url) << std::endl;
    return std::nullopt;
  }
  KepKnobTheme theme = std::move(parsed->theme);
  theme.name = entry.name;
  theme.id = entry.stem;
  theme.isUserTheme = isUserTheme;
  theme.sourceFile = entry.url;
  return theme;
}

std::optional<KepKnobTheme> KepKnobTheme::libraryTheme(std::string_view identifier) {
  for (KepKnobTheme& theme : library()) {
    if (theme.id && *theme.id == identifier) return std::move(theme);
  }
  return std::nullopt;
}

// The same-id theme wins only if it also looks the same; otherwise the first same-looking theme in
// library order is returned, so an edited copy of a theme matches only a theme that looks like the
// edit.
std::optional<KepKnobTheme> KepKnobTheme::findInLibrary(const KepKnobTheme& theme) {
  std::vector<KepKnobTheme> themes = library();
  if (theme.id) {
    const auto sameId = std::find_if(themes.begin(), themes.end(), [&](const KepKnobTheme& t) {
      return t.id && *t.id == *theme.id;
    });
    if (sameId != themes.end() && sameId->hasSameLook(theme)) return std::move(*sameId);
  }
  for (KepKnobTheme& candidate : themes) {
    if (candidate.hasSameLook(theme)) return std::move(candidate);
  }
  return std::nullopt;
}

// Writes jsonText, not a serialisation of theme, to <folder>/<stem>.json, replacing any file with
// that stem; the title falls back to the source file's stem when the name is absent or blank.
KepKnobTheme KepKnobTheme::saveUserTheme(std::string_view jsonText, const KepKnobTheme& theme,
                                         const fs::path& sourceFile) {
  const auto folder = userThemesFolder();
  if (!folder) platform::throwFileError(platform::Error::kFileNoSuchFile, "No storage folder.");

  std::string title = theme.name ? platform::trimmed(*theme.name) : std::string();
  if (title.empty()) title = sourceFile.stem().string();
  const std::string stem = themeFileStem(title);

  std::error_code error;
  fs::create_directories(*folder, error);
  if (error) {
    platform::throwFileError(platform::Error::kFileWriteUnknown,
                   "The themes folder could not be created: " + error.message());
  }
  const fs::path file = *folder / (stem + ".json");
  if (!platform::writeFileAtomically(file, jsonText, error)) {
    platform::throwFileError(platform::Error::kFileWriteUnknown,
                   "The theme could not be saved: " + error.message());
  }

  KepKnobTheme saved = theme;
  // Name and id are derived the way loadThemeFile derives them: the title "01.Dark" gives id
  // "01.Dark" and name "Dark", as the next userThemes scan will.
  saved.name = splitNumberedStem(stem);
  saved.id = stem;
  saved.isUserTheme = true;
  saved.sourceFile = file;
  return saved;
}

// Non-user themes, themes without an id and a missing storage root return quietly; every other
// failure throws.
void KepKnobTheme::deleteUserTheme(const KepKnobTheme& theme) {
  if (!theme.isUserTheme || !theme.id) return;
  const auto folder = userThemesFolder();
  if (!folder) return;

  // Remove the very file the theme was loaded from (its extension may be ".JSON"); a theme that
  // never came from a file is looked up by its stem. Nothing outside the themes folder is touched.
  fs::path file = theme.sourceFile ? *theme.sourceFile : *folder / (*theme.id + ".json");
  // Only a direct child of the themes folder, compared after lexical normalisation, with a .json
  // extension in any case passes; a bundle sourceFile, for example, throws kFileNoSuchFile.
  const bool insideFolder = file.has_filename() &&
                            file.parent_path().lexically_normal() == folder->lexically_normal() &&
                            file.filename() != "." && file.filename() != ".." &&
                            lowercasedExtension(file) == ".json";
  if (!insideFolder) {
    platform::throwFileError(platform::Error::kFileNoSuchFile, "The theme file could not be found.");
  }

  std::error_code error;
  if (!fs::remove(file, error)) {
    // fs::remove returns false without an error when the file is already gone; that case is
    // reported as a missing file.
    if (!error) error = std::make_error_code(std::errc::no_such_file_or_directory);
    const int code = error == std::errc::no_such_file_or_directory
                         ? platform::Error::kFileNoSuchFile
                         : platform::Error::kFileWriteUnknown;
    platform::throwFileError(code, "The theme file could not be deleted: " + error.message());
  }
}

// The new object brings a fresh once_flag, so the bundle is scanned again; the user cache is
// cleared under its lock so the next call reloads.
void KepKnobTheme::resetLibraryCachesForTesting() {
  builtInThemes() = std::make_unique<BuiltInThemes>();
  UserThemeCache& cache = userThemeCache();
  std::lock_guard guard(cache.lock);
  cache.signatures.reset();
  cache.themes.clear();
}

} // namespace kep
