/*
 * Makes a knob theme the window's active theme. A user's pick goes to the installed handler when
 * there is one, otherwise straight to apply, which decodes or reuses the background picture and
 * publishes the result through the observable.
 */
#include "KepSampleEditor/Window/KepActiveTheme.h"

#include "KepSampleEditor/Theme/KepBackgroundImage.h"

namespace kep {

void KepActiveTheme::useTheme(const KepKnobTheme& theme) {
  if (useThemeHandler) {
    useThemeHandler(theme);
    return;
  }
  // Without a handler the current file date carries over to the new theme.
  apply(theme, activeTheme().fileDate);
}

void KepActiveTheme::reloadThemeIfFileChanged() {
  if (reloadThemeIfFileChangedHandler) reloadThemeIfFileChangedHandler();
}

void KepActiveTheme::apply(const KepKnobTheme& theme, std::optional<double> fileDate) {
  const ActiveTheme& current = activeTheme();
  std::optional<ui::Image> image;
  const auto& picture = theme.backgroundImage;
  // Reuse needs both pictures present, the current one decoded, and the two equal; otherwise a
  // theme without a picture leaves image empty.
  if (picture && current.theme.backgroundImage && current.image && *picture == *current.theme.backgroundImage) {
    image = current.image;  // the same picture is not decoded again
  } else if (picture) {
    image = decodeThemeImage(picture);
  }
  activeTheme.set(ActiveTheme{theme, std::move(image), fileDate});
}

}  // namespace kep
