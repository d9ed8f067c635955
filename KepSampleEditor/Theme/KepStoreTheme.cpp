/*
 * Adapts KepKnobTheme to the store's StoreTheme interface: comparisons downcast the other theme
 * with dynamic_cast and are false for any other StoreTheme type, and knobTheme falls back to the
 * built-in default for null or foreign themes.
 */
#include "KepSampleEditor/Theme/KepStoreTheme.h"

namespace kep {

namespace {

const KepStoreTheme* asKepTheme(const StoreTheme& theme) { return dynamic_cast<const KepStoreTheme*>(&theme); }

} // namespace

const KepKnobTheme& KepStoreTheme::knobTheme(const StoreThemeRef& theme) {
  const KepStoreTheme* kep = theme ? asKepTheme(*theme) : nullptr;
  return kep ? kep->theme() : KepKnobTheme::builtInDefault();
}

const ui::Image* KepStoreTheme::image(const StoreThemeImage& image) {
  // Only KepStoreThemeLibrary makes these, always around a ui::Image.
  return static_cast<const ui::Image*>(image.get());
}

bool KepStoreTheme::equals(const StoreTheme& other) const {
  const KepStoreTheme* kep = asKepTheme(other);
  // The user flag is compared too, so a saved user copy never equals an otherwise identical bundle
  // theme.
  return kep && theme_.equals(kep->theme_) && theme_.isUserTheme == kep->theme_.isUserTheme;
}

bool KepStoreTheme::hasSameLook(const StoreTheme& other) const {
  const KepStoreTheme* kep = asKepTheme(other);
  return kep && theme_.hasSameLook(kep->theme_);
}

bool KepStoreTheme::hasSameBackgroundImage(const StoreTheme& other) const {
  const KepStoreTheme* kep = asKepTheme(other);
  return kep && theme_.backgroundImage == kep->theme_.backgroundImage;
}

} // namespace kep
