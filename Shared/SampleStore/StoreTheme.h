#pragma once
// What the sampler store needs of the theme engine, which lives above it (KepSampleEditor/Theme):
// a theme it can compare, name and write out, and a library that parses, finds, saves and deletes
// themes and decodes their pictures. The editor supplies the implementations; the store keeps the
// active theme, the shared theme file and the preset's theme id.

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kep {

class StoreTheme {
public:
    virtual ~StoreTheme() = default;

    virtual std::optional<std::string> name() const = 0;
    // Library identifier (a user theme's file stem).
    virtual std::optional<std::string> id() const = 0;
    virtual bool isUserTheme() const = 0;
    // Every field equal.
    virtual bool equals(const StoreTheme& other) const = 0;
    // Same look, name and id aside.
    virtual bool hasSameLook(const StoreTheme& other) const = 0;
    virtual bool hasBackgroundImage() const = 0;
    // Same picture bytes and type.
    virtual bool hasSameBackgroundImage(const StoreTheme& other) const = 0;
    // The theme file text.
    virtual std::string exportJSON() const = 0;
};

using StoreThemeRef = std::shared_ptr<const StoreTheme>;
// A decoded background picture; only the views know its kind.
using StoreThemeImage = std::shared_ptr<const void>;

struct StoreThemeParseResult {
    StoreThemeRef theme;
    // Theme keys read successfully (name and id not counted).
    int recognizedKeyCount = 0;
};

class StoreThemeLibrary {
public:
    virtual ~StoreThemeLibrary() = default;

    // The first built-in theme, else the theme defined in code.
    virtual StoreThemeRef fallbackTheme() = 0;
    // The theme defined in code, the base of imports.
    virtual StoreThemeRef builtInDefault() = 0;
    // Missing or invalid keys take the base's values. Throws an exception whose what() is the text
    // the user sees when the text is not JSON or not an object.
    virtual StoreThemeParseResult parse(std::string_view text, const StoreTheme& base) = 0;
    // The library entry with the same id and look, else the first with the same look; null when none.
    virtual StoreThemeRef findInLibrary(const StoreTheme& theme) = 0;
    virtual StoreThemeRef libraryTheme(std::string_view id) = 0;
    // Stores the text as a user theme and returns it as the library lists it; throws platform::PlatformError.
    virtual StoreThemeRef saveUserTheme(std::string_view text, const StoreTheme& theme,
                                        const std::filesystem::path& sourceFile) = 0;
    // Removes a user theme's file; throws platform::PlatformError.
    virtual void deleteUserTheme(const StoreTheme& theme) = 0;
    // Null when the theme has no picture or it does not decode.
    virtual StoreThemeImage decodeBackgroundImage(const StoreTheme& theme) = 0;
};

// Why a theme file chosen for import was refused.
class ThemeFileError : public std::exception {
public:
    enum class Kind { tooLarge, unreadable, notATheme };

    static constexpr uint64_t kMaxImportBytes = uint64_t(20) * 1048576;

    static ThemeFileError tooLarge(uint64_t bytes) { return ThemeFileError(Kind::tooLarge, bytes); }
    static ThemeFileError unreadable() { return ThemeFileError(Kind::unreadable, 0); }
    static ThemeFileError notATheme() { return ThemeFileError(Kind::notATheme, 0); }

    Kind kind() const { return kind_; }
    const std::string& errorDescription() const { return text_; }
    const char* what() const noexcept override { return text_.c_str(); }

private:
    ThemeFileError(Kind kind, uint64_t bytes) : kind_(kind) {
        switch (kind) {
            case Kind::tooLarge:
                text_ = "File is " + std::to_string(bytes / 1048576) + " MB; the limit is " +
                        std::to_string(kMaxImportBytes / 1048576) + " MB.";
                break;
            case Kind::unreadable: text_ = "The selected file could not be read."; break;
            case Kind::notATheme: text_ = "This file is not a valid Kep theme."; break;
        }
    }

    Kind kind_;
    std::string text_;
};

} // namespace kep
