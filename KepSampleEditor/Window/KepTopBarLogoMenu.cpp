// The logo menu of the top bar: editor zoom levels in the left column, library themes in the right.
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "KepSampleEditor/Theme/KepStoreTheme.h"
#include "KepSampleEditor/Window/KepDrumsEnvironment.h"
#include "KepSampleEditor/Window/KepTopBar.h"
#include "Shared/SampleStore/SampleStore.h"

#include <cmath>
#include <string>

namespace kep {

// The list is built once, on first use, and holds six levels: 75, 100, 125, 150, 175 and 200.
const std::vector<int>& KepTopBar::editorZoomPercentages() {
  static const std::vector<int> levels = [] {
    std::vector<int> v;
    for (int level = 75; level <= 200; level += 25) v.push_back(level);
    return v;
  }();
  return levels;
}

// The strict less-than keeps the earlier, smaller level on a tie. A scale of 1.125 is 0.125 from
// both 100 and 125 and gives 100; 0.5 gives 75 and 3.0 gives 200.
int KepTopBar::currentZoomPercent(double hostedZoomScale) {
  const auto& levels = editorZoomPercentages();
  if (levels.empty()) return 100;
  int best = levels.front();
  for (size_t i = 1; i < levels.size(); ++i) {
    if (std::abs(levels[i] / 100.0 - hostedZoomScale) < std::abs(best / 100.0 - hostedZoomScale)) best = levels[i];
  }
  return best;
}

// Reads the hosted zoom scale from the environment, so the result follows the current environment
// value.
int KepTopBar::currentZoomPercent() const { return currentZoomPercent(environment(DrumsHostedZoomScaleKey)); }

DropdownRequest KepTopBar::logoMenuRequest(double hostedZoomScale, std::function<void(double)> requestZoom,
                                           const KepKnobTheme& activeTheme, const std::vector<KepKnobTheme>& themes,
                                           std::function<void(const KepKnobTheme&)> useTheme) {
  const int current = currentZoomPercent(hostedZoomScale);
  const auto resolved = KepKnobTheme::findInLibrary(activeTheme);
  // A theme item is marked active by name, after the active theme is resolved against the library.
  // A theme that resolves to nothing, or has no name, marks no item.
  const std::optional<std::string> currentName = resolved ? resolved->name : std::nullopt;

  std::vector<DropdownItem> zoomItems;
  for (int level : editorZoomPercentages()) {
    DropdownItem item;
    item.label = std::to_string(level) + "%";
    item.active = level == current;
    // Each item asks for 1024 × level / 100: 100% sends 1024 and 75% sends 768.
    item.action = [requestZoom, level] { requestZoom(1024.0 * level / 100.0); };
    zoomItems.push_back(std::move(item));
  }
  std::vector<DropdownItem> themeItems;
  for (const KepKnobTheme& theme : themes) {
    DropdownItem item;
    item.label = theme.name.value_or("untitled");
    item.active = currentName && *currentName == item.label;
    item.action = [useTheme, theme] { useTheme(theme); };
    themeItems.push_back(std::move(item));
  }
  // Both columns are padded to the longer length with disabled, no-op blanks, then joined with the
  // zoom column first. For example, six zoom levels and eight themes give 16 items, with the zoom
  // column ending in two blanks.
  const size_t n = std::max(zoomItems.size(), themeItems.size());
  auto pad = [n](std::vector<DropdownItem>& items) {
    while (items.size() < n) {
      DropdownItem blank;
      blank.enabled = false;
      blank.action = [] {};
      items.push_back(std::move(blank));
    }
  };
  pad(zoomItems);
  pad(themeItems);

  DropdownRequest request;
  request.items = std::move(zoomItems);
  request.items.insert(request.items.end(), themeItems.begin(), themeItems.end());
  request.width = 260;
  request.anchor = DropdownAnchor::logo;
  request.columns = 2;
  return request;
}

void KepTopBar::openLogoMenu() {
  // Without the store's zoom hook, no menu opens at all.
  if (!store_.hostedRequestEditorZoom) return;
  std::vector<KepKnobTheme> themes = KepKnobTheme::resourceThemes();
  std::vector<KepKnobTheme> user = KepKnobTheme::userThemes();
  themes.insert(themes.end(), user.begin(), user.end());
  SampleStore* store = &store_;  // the menu lives in the store
  auto request = logoMenuRequest(environment(DrumsHostedZoomScaleKey), store_.hostedRequestEditorZoom,
                                 KepStoreTheme::knobTheme(store_.activeTheme().theme), themes,
                                 [store](const KepKnobTheme& theme) { store->useTheme(KepStoreTheme::make(theme)); });
  // Any open submenu is cleared before the new dropdown is published.
  store_.dropdownSubmenu.set(std::nullopt);
  store_.dropdown.set(std::move(request));
}

}  // namespace kep
