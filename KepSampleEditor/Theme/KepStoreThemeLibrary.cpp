/*
 * Forwards each StoreThemeLibrary call to the matching static KepKnobTheme function. Incoming
 * StoreThemes are unwrapped to their knob theme, or to the built-in default when they are not
 * KepStoreThemes. Results are wrapped back into shared KepStoreThemes, and an absent result
 * becomes a null reference.
 */
#include "KepSampleEditor/Theme/KepStoreThemeLibrary.h"

#include "KepSampleEditor/Theme/KepBackgroundImage.h"
#include "KepSampleEditor/Theme/KepStoreTheme.h"

namespace kep {

namespace {

StoreThemeRef wrapped(std::optional<KepKnobTheme> theme) {
  return theme ? KepStoreTheme::make(std::move(*theme)) : nullptr;
}

const KepKnobTheme& unwrapped(const StoreTheme& theme) {
  const auto* kep = dynamic_cast<const KepStoreTheme*>(&theme);
  return kep ? kep->theme() : KepKnobTheme::builtInDefault();
}

} // namespace

// The first bundle theme in stem order; resourceThemes puts the built-in default in when nothing
// loads, so the empty branch only guards the call.
StoreThemeRef KepStoreThemeLibrary::fallbackTheme() {
  const std::vector<KepKnobTheme> themes = KepKnobTheme::resourceThemes();
  return KepStoreTheme::make(themes.empty() ? KepKnobTheme::builtInDefault() : themes.front());
}

StoreThemeRef KepStoreThemeLibrary::builtInDefault() { return KepStoreTheme::make(KepKnobTheme::builtInDefault()); }

StoreThemeParseResult KepStoreThemeLibrary::parse(std::string_view text, const StoreTheme& base) {
  KepKnobTheme::ParseResult result = KepKnobTheme::parse(text, unwrapped(base));
  return {KepStoreTheme::make(std::move(result.theme)), result.recognizedKeyCount};
}

StoreThemeRef KepStoreThemeLibrary::findInLibrary(const StoreTheme& theme) {
  return wrapped(KepKnobTheme::findInLibrary(unwrapped(theme)));
}

StoreThemeRef KepStoreThemeLibrary::libraryTheme(std::string_view id) {
  return wrapped(KepKnobTheme::libraryTheme(id));
}

StoreThemeRef KepStoreThemeLibrary::saveUserTheme(std::string_view text, const StoreTheme& theme,
                                                  const std::filesystem::path& sourceFile) {
  return KepStoreTheme::make(KepKnobTheme::saveUserTheme(text, unwrapped(theme), sourceFile));
}

void KepStoreThemeLibrary::deleteUserTheme(const StoreTheme& theme) { KepKnobTheme::deleteUserTheme(unwrapped(theme)); }

// Null when decodeThemeImage yields nothing; otherwise the image is moved into a shared ui::Image,
// which KepStoreTheme::image casts back.
StoreThemeImage KepStoreThemeLibrary::decodeBackgroundImage(const StoreTheme& theme) {
  auto image = decodeThemeImage(unwrapped(theme).backgroundImage);
  if (!image) return nullptr;
  return std::make_shared<const ui::Image>(std::move(*image));
}

} // namespace kep
