#pragma once

#include "platform/Observable.h"
#include "ui/StackView.h"
#include "ui/View.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kep {

class PerformanceTrackLiveCCSection;
class SequencerStore;
class StepsModalPanel;

// The performance dialog: launch a scene with one tap, choose how scene launches are quantised,
// and play each track's two live controller knobs, mute and solo. It can be pinned (a saved user
// preference). Everything shown is read from the store; every control calls the store.
class PerformanceModal : public ui::View {
public:
  static constexpr double kTrackColumnMinWidth = 180;
  static constexpr double kTrackColumnSpacing = 26;
  static constexpr double kTrackRowSpacing = 34;

  explicit PerformanceModal(SequencerStore& store);

  const std::string& sceneLaunchResolutionAnchor() const { return sceneLaunchResolutionAnchor_; }
  double panelWidth() const;
  bool isPinned() const;
  const std::vector<PerformanceTrackLiveCCSection*>& trackSections() const { return sections_; }

  void togglePin();
  void close();
  void sceneTap(int64_t sceneIndex);
  void openLaunchResolutionMenu();

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

protected:
  void attachedToRoot() override { scheduleRebuild(); }
  void environmentChanged() override { scheduleRebuild(); }

private:
  void scheduleRebuild();
  void rebuild();
  std::unique_ptr<ui::View> makeHeader();
  std::unique_ptr<ui::View> makeSceneRow();
  void updateTrackSections();

  SequencerStore& store_;
  std::string sceneLaunchResolutionAnchor_;
  bool needsRebuild_ = true;
  StepsModalPanel* panel_ = nullptr;
  ui::StackView* column_ = nullptr;
  ui::View* header_ = nullptr;
  ui::View* sceneRow_ = nullptr;
  ui::View* grid_ = nullptr;
  std::vector<PerformanceTrackLiveCCSection*> sections_;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
