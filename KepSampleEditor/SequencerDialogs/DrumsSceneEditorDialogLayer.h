#pragma once

#include "KepSampleEditor/Window/KepKeyboardObserver.h"
#include "KepSampleEditor/SequencerDialogs/DeferredRefresh.h"
#include "platform/Observable.h"
#include "ui/View.h"

#include <optional>
#include <vector>

namespace kep {

class SequencerStore;
class ModalPanel;
class PromptClearButton;
class StepsModalActionButtonLabeled;
namespace ui {
class TextField;
class Label;
}

// The scene editor: over the whole window, while the store edits a scene, a dimming scrim with a
// panel that renames the scene and can set one pattern number for every track of it. "OK" (or
// Return) applies the edit through the store; the other ways out discard it.
class DrumsSceneEditorDialogLayer : public ui::View {
public:
  static constexpr double kPanelWidth = 460;

  explicit DrumsSceneEditorDialogLayer(SequencerStore& store);
  ~DrumsSceneEditorDialogLayer() override;

  // How far the panel moves (negative: up) to stay 12 points above a keyboard of height K in a
  // layer of height H, for a panel of height D.
  static double keyboardOffset(double layerHeight, double dialogHeight, double keyboardHeight);

  KepKeyboardObserver keyboard;
  std::optional<double> dialogHeight;

  ModalPanel* panel() const { return panel_; }
  ui::TextField* nameField() const { return field_; }
  ui::View* patternButton(int number) const;
  ui::View* scrim() const { return scrim_; }

  void layout() override;

protected:
  void attachedToRoot() override;

private:
  void refresh();
  void scheduleRefresh();

  SequencerStore& store_;
  ui::View* scrim_ = nullptr;
  ModalPanel* panel_ = nullptr;
  ui::Label* title_ = nullptr;
  ui::TextField* field_ = nullptr;
  PromptClearButton* clear_ = nullptr;
  std::vector<ui::View*> patternButtons_;
  StepsModalActionButtonLabeled* cancel_ = nullptr;
  StepsModalActionButtonLabeled* ok_ = nullptr;
  std::optional<int64_t> shownIndex_;
  DeferredRefresh refresher_{[this] { refresh(); }};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
