#pragma once

#include "Shared/SampleStore/StoreTheme.h"

namespace kep {

// The theme library of KepKnobTheme (built-in and user themes, the theme file format, background
// pictures) offered to the sampler store, which sits below the editor and cannot see it directly.
class KepStoreThemeLibrary : public StoreThemeLibrary {
public:
  StoreThemeRef fallbackTheme() override;
  StoreThemeRef builtInDefault() override;
  // Throws KepKnobTheme::ParseError.
  StoreThemeParseResult parse(std::string_view text, const StoreTheme& base) override;
  StoreThemeRef findInLibrary(const StoreTheme& theme) override;
  StoreThemeRef libraryTheme(std::string_view id) override;
  StoreThemeRef saveUserTheme(std::string_view text, const StoreTheme& theme,
                              const std::filesystem::path& sourceFile) override;
  void deleteUserTheme(const StoreTheme& theme) override;
  StoreThemeImage decodeBackgroundImage(const StoreTheme& theme) override;
};

} // namespace kep
