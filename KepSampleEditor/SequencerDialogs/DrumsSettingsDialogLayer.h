#pragma once

#include "Shared/SequencerStore/StepsDropdownRequest.h"
#include "KepSampleEditor/SequencerDialogs/DeferredRefresh.h"
#include "platform/Observable.h"
#include "ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kep {

class SequencerStore;
class SampleStore;
class KepKnobTheme;
class ModalPanel;
class StepsModalActionButtonLabeled;
class DropdownFieldLabel;
namespace ui {
class Label;
class UrlOpener;
}

// The editor's settings dialog, over the whole window while the sequencer store presents it: the
// theme of the editor (a menu of built-in and user themes, "Add..." to import one, "Delete" for the
// active user theme), shared by every instance through the sampler store's theme file.
class DrumsSettingsDialogLayer : public ui::View {
public:
  static constexpr double kPanelWidth = 840;
  static constexpr int uiMaxWidthRecommended = 2000;
  static constexpr const char* uiMaxWidthRecommendationLabel = "Desktop/Laptop recommendation";
  static const std::string& themeEditorURL();

  // Without a sampler store the dialog has no theme section.
  DrumsSettingsDialogLayer(SequencerStore& store, SampleStore* sampleStore);
  ~DrumsSettingsDialogLayer() override;

  std::string themeAnchor;
  // The dialog's own open menu; it is shown here, not through the sequencer store.
  std::optional<StepsDropdownRequest> dropdown;

  // The name of the library entry of the active theme, when it has one.
  std::optional<std::string> currentThemeName() const;
  StepsDropdownRequest themeMenu();
  void openThemeMenu();

  ModalPanel* panel() const { return panel_; }
  ui::View* themeButton() const { return themeButton_; }
  ui::View* menuPanel() const { return menu_; }
  // Where the menu panel goes for an anchor rectangle (none: not published) and a menu width.
  static ui::Point menuOrigin(const std::optional<ui::Rect>& anchor, std::optional<double> width);

  void layout() override;

private:
  class MenuPanel;
  void refresh();
  void scheduleRefresh();
  void close();
  void showMenu();

  SequencerStore& store_;
  SampleStore* sampleStore_;
  ui::View* backdrop_ = nullptr;
  ModalPanel* panel_ = nullptr;
  ui::View* themeSection_ = nullptr;
  ui::View* themeButton_ = nullptr;
  DropdownFieldLabel* themeFace_ = nullptr;
  StepsModalActionButtonLabeled* add_ = nullptr;
  StepsModalActionButtonLabeled* delete_ = nullptr;
  ui::Label* error_ = nullptr;
  ui::View* menuBackdrop_ = nullptr;
  ui::View* menu_ = nullptr;
  std::unique_ptr<ui::UrlOpener> opener_;
  DeferredRefresh refresher_{[this] { refresh(); }};
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
