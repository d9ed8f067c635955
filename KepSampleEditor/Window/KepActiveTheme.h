#pragma once

#include "KepSampleEditor/Theme/KepKnobTheme.h"
#include "platform/Observable.h"
#include "ui/Image.h"

#include <functional>
#include <optional>

namespace kep {

// The theme the sampler window draws with, its decoded background picture and the modification
// time of the theme file it came from.
struct ActiveTheme {
  KepKnobTheme theme = KepKnobTheme::builtInDefault();
  std::optional<ui::Image> image;
  std::optional<double> fileDate;
};

// The window's source of the active theme. Whoever keeps the theme file (the sampler store's theme
// side) installs the two handlers; without them a chosen theme simply becomes active.
class KepActiveTheme {
public:
  KepActiveTheme() = default;
  explicit KepActiveTheme(ActiveTheme initial) : activeTheme(std::move(initial)) {}
  KepActiveTheme(const KepActiveTheme&) = delete;
  KepActiveTheme& operator=(const KepActiveTheme&) = delete;

  // Every write notifies: pictures have no equality of their own.
  platform::Observable<ActiveTheme> activeTheme;

  std::function<void(const KepKnobTheme&)> useThemeHandler;
  std::function<void()> reloadThemeIfFileChangedHandler;

  // The user picked a library theme.
  void useTheme(const KepKnobTheme& theme);
  // The window came on screen: follow a theme file another instance changed.
  void reloadThemeIfFileChanged();
  // Makes a theme active with its decoded picture (reusing the current one when it is the same).
  void apply(const KepKnobTheme& theme, std::optional<double> fileDate = std::nullopt);
};

}  // namespace kep
