#pragma once

#include "KepSampleEditor/Theme/KepKnobTheme.h"
#include "Shared/SampleStore/StoreTheme.h"
#include "ui/Image.h"

#include <memory>

namespace kep {

// A KepKnobTheme as the sampler store handles it. The views read the theme and its decoded picture
// back from the store's active theme with knobTheme() and image().
class KepStoreTheme : public StoreTheme {
public:
  explicit KepStoreTheme(KepKnobTheme theme) : theme_(std::move(theme)) {}

  static StoreThemeRef make(KepKnobTheme theme) { return std::make_shared<const KepStoreTheme>(std::move(theme)); }
  // The knob theme inside a store theme made here; the built-in default for anything else.
  static const KepKnobTheme& knobTheme(const StoreThemeRef& theme);
  // The picture decoded by KepStoreThemeLibrary; null when there is none.
  static const ui::Image* image(const StoreThemeImage& image);

  const KepKnobTheme& theme() const { return theme_; }

  std::optional<std::string> name() const override { return theme_.name; }
  std::optional<std::string> id() const override { return theme_.id; }
  bool isUserTheme() const override { return theme_.isUserTheme; }
  bool equals(const StoreTheme& other) const override;
  bool hasSameLook(const StoreTheme& other) const override;
  bool hasBackgroundImage() const override { return theme_.backgroundImage.has_value(); }
  bool hasSameBackgroundImage(const StoreTheme& other) const override;
  std::string exportJSON() const override { return KepKnobTheme::exportJSON(theme_); }

private:
  KepKnobTheme theme_;
};

} // namespace kep
