#pragma once

#include "KepSampleEditor/Theme/KepColor.h"
#include "KepSampleEditor/Theme/KepThemeColor.h"
#include "KepSampleEditor/Theme/KepThemeImage.h"
#include "KepSampleEditor/Theme/KepThemeNumber.h"
#include "KepSampleEditor/Theme/KepThemedKnob.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kep {

// The whole look of the sampler window: named colours, the two knob palettes with the palette
// slot of every knob, numbers and an optional background picture. A plain value; a key absent
// from `colors` or `numbers` shows its default, an absent knob uses slot 1.
class KepKnobTheme {
public:
  static constexpr size_t kPaletteSize = 10;
  // Theme files larger than this are refused before they are read.
  static constexpr uint64_t kMaxThemeFileBytes = 20ull * 1024 * 1024;

  std::optional<std::string> name;
  // Library identifier: the file stem for a library theme; "library_id" in files.
  std::optional<std::string> id;
  bool isUserTheme = false;
  std::optional<KepThemeImage> backgroundImage;
  std::array<uint32_t, kPaletteSize> bodies{};  // 0x00RRGGBB
  std::array<uint32_t, kPaletteSize> dials{};   // 0x00RRGGBB
  std::map<KepThemedKnob, int> slots;           // palette slot 1..10
  std::map<KepThemeColor, uint32_t> colors;     // 0xRRGGBBAA
  std::map<KepThemeNumber, double> numbers;
  // The file a library theme was loaded from or saved to, so that deleting it removes exactly
  // that file. Not part of either equality and never written.
  std::optional<std::filesystem::path> sourceFile;

  // The theme named "Default" defined in code: built once, shared, never changed.
  static const KepKnobTheme& builtInDefault();

  uint32_t rgba(KepThemeColor key) const;
  KepColor color(KepThemeColor key) const { return colorFromRGBA(rgba(key)); }
  double number(KepThemeNumber key) const;
  int slotIndex(KepThemedKnob knob) const;  // palette index 0..9
  KepColor bodyColor(KepThemedKnob knob) const;
  KepColor dialColor(KepThemedKnob knob) const;

  // Exact equality over every stored field (an absent key differs from a stored default).
  bool equals(const KepKnobTheme& other) const;
  bool operator==(const KepKnobTheme& other) const { return equals(other); }
  // Same palettes, slots, picture, radius and effective colours; name, id and origin aside.
  bool hasSameLook(const KepKnobTheme& other) const;

  // ---- Theme file format ----

  struct ParseResult;

  class ParseError : public std::exception {
  public:
    enum class Kind { notJSON, notAnObject };
    explicit ParseError(Kind kind) : kind_(kind) {}
    Kind kind() const { return kind_; }
    const std::string& description() const;
    const char* what() const noexcept override { return description().c_str(); }

  private:
    Kind kind_;
  };

  // Reads theme JSON text against a base theme; throws ParseError for text that is not JSON or
  // whose top level is not an object.
  static ParseResult parse(std::string_view text, const KepKnobTheme& base);
  // Reads a parsed JSON object (its member "theme" when that is an object); never fails.
  static ParseResult parseObject(const nlohmann::json& object, const KepKnobTheme& base);

  // Value readers; nullptr stands for a missing member.
  static std::optional<uint32_t> parsePaletteColor(const nlohmann::json* value);
  static std::optional<int> parseKnobSlot(const nlohmann::json* value);
  static std::optional<uint32_t> parseColor(const nlohmann::json* value);
  static std::optional<KepThemeImage> parseImageDataURI(const nlohmann::json* value);

  // The theme file text: every key, in a fixed order and layout.
  static std::string exportJSON(const KepKnobTheme& theme);

  // ---- Theme library ----

  struct FileEntry {
    std::string name;
    std::string stem;
    std::filesystem::path url;
  };

  // Built-in themes from the bundle's resources, loaded once per process; never empty.
  static std::vector<KepKnobTheme> resourceThemes();
  // Themes in <storage root>/Themes; re-read only when the folder's files changed.
  static std::vector<KepKnobTheme> userThemes();
  // Built-in themes followed by user themes.
  static std::vector<KepKnobTheme> library();
  static std::vector<KepKnobTheme> loadThemeFiles(const std::vector<std::filesystem::path>& files,
                                                  bool isUserTheme);
  static std::optional<KepKnobTheme> loadThemeFile(const FileEntry& entry, bool isUserTheme);
  static std::optional<KepKnobTheme> libraryTheme(std::string_view identifier);
  static std::optional<KepKnobTheme> findInLibrary(const KepKnobTheme& theme);
  // Writes jsonText as a user theme file and returns the theme as the library will list it.
  // Throws platform::PlatformError.
  static KepKnobTheme saveUserTheme(std::string_view jsonText, const KepKnobTheme& theme,
                                    const std::filesystem::path& sourceFile);
  // Removes a user theme's file; does nothing for other themes. Throws platform::PlatformError.
  static void deleteUserTheme(const KepKnobTheme& theme);

  // <storage root>/Themes (not created here), or nothing without a storage root.
  static std::optional<std::filesystem::path> userThemesFolder();

  // Forgets the built-in list and the user theme cache (tests switch resource folders).
  static void resetLibraryCachesForTesting();
};

struct KepKnobTheme::ParseResult {
  KepKnobTheme theme;
  // Keys that were missing or invalid and took the base theme's value, in processing order.
  std::vector<std::string> skippedKeys;
  // Keys read successfully; name and library identifier are not counted.
  int recognizedKeyCount = 0;
};

// The text as a JSON string literal, quotation marks included.
std::string jsonStringLiteral(std::string_view text);
// The display name of a file stem: the text after a numbering prefix ("05.Night" gives "Night").
std::string splitNumberedStem(std::string_view stem);
// File name, "|", modification time in seconds since 1 January 2001.
std::string themeFileSignature(const std::filesystem::path& file);
// A file stem made safe from a title typed by a user or read from a file.
std::string themeFileStem(std::string_view title);

} // namespace kep
