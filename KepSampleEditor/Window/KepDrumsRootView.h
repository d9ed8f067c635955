#pragma once

#include "platform/Observable.h"
#include "ui/Color.h"
#include "ui/View.h"

#include <memory>
#include <utility>
#include <vector>

namespace kep {

namespace platform {
class RunLoop;
}
class SampleStore;
class SequencerStore;
class KepAppView;
class KepBackgroundImageView;
class DrumsSamplerDialogLayer;
class DrumsSamplerStandardDialogLayer;
class FullscreenPrompt;
struct StepsDialogRequest;

// The root of the editor: fills the host's window with the theme background, stacks the sampler
// canvas (1024 x 335 design points) and, while the sequencer is enabled, the sequencer (1280 x
// 524) one above the other, each scaled to the content width, lays the dialog layers of both
// halves over them and shows full-window prompts over everything.
class KepDrumsRootView : public ui::View {
public:
  static constexpr double kSamplerWidth = 1024;
  static constexpr double kSamplerHeight = 335;
  static constexpr double kSequencerWidth = 1280;
  static constexpr double kSequencerHeight = 524;

  // The stores outlive the view; the sampler store's active theme is the one the whole window
  // draws with. `isHostedUI` says whether the editor runs inside a plug-in host.
  KepDrumsRootView(SampleStore& store, SequencerStore& sequencerStore, platform::RunLoop& runLoop,
                   bool isHostedUI = true);
  ~KepDrumsRootView() override;

  struct Metrics {
    double contentWidth = 0;     // Wc
    double samplerScale = 1;     // s
    double sequencerScale = 1;   // q
    double samplerHeight = 335;  // points, whole
    double sequencerHeight = 524;
    double zoomScale = 0;        // W / 1024, uncapped
    double leadingInset = 0;     // (W - Wc) / 2 / s, canvas points
  };
  // The scale rule for a window of W x H points.
  static Metrics metrics(double width, bool sequencerEnabled, double maxContentWidth);
  Metrics metrics() const;

  // Total height of the content for a width and the sampler half's part of it (total first).
  static std::pair<double, double> hostedContentHeight(bool sequencerEnabled, double width);

  KepAppView* samplePanel() const { return samplePanel_; }
  ui::View* stepsSection() const { return stepsSection_; }
  DrumsSamplerDialogLayer* samplerDialogLayer() const { return dialogLayer_; }
  DrumsSamplerStandardDialogLayer* standardDialogLayer() const { return standardLayer_; }
  FullscreenPrompt* samplerPrompt() const { return samplerPrompt_; }
  ui::View* sequencerPrompt() const { return sequencerPrompt_; }
  KepBackgroundImageView* backgroundImage() const { return backgroundImage_; }
  ui::Color backgroundColor() const;
  // Accent of the sequencer's full-window prompt for a request.
  ui::Color sequencerPromptAccent(const StepsDialogRequest& request) const;

  void layout() override;
  void draw(ui::Canvas& canvas) override;

protected:
  void attachedToRoot() override;
  void environmentChanged() override { setNeedsLayout(); }

private:
  // ---- Views of the sequencer half, made by their own classes; each slot answers null until its
  // class exists.
  std::unique_ptr<ui::View> makeStepsSection();
  std::unique_ptr<ui::View> makeSettingsDialogLayer();
  std::unique_ptr<ui::View> makeSceneEditorDialogLayer();
  std::unique_ptr<ui::View> makeSequencerFullscreenPrompt(const StepsDialogRequest& request, ui::Color accent);

  void refreshTheme();
  void refreshSequencerHalf();
  void refreshPrompts();

  SampleStore& store_;
  SequencerStore& sequencerStore_;
  platform::RunLoop& runLoop_;
  bool isHostedUI_;

  KepBackgroundImageView* backgroundImage_ = nullptr;
  ui::View* column_ = nullptr;
  KepAppView* samplePanel_ = nullptr;
  ui::View* stepsSection_ = nullptr;
  DrumsSamplerDialogLayer* dialogLayer_ = nullptr;
  ui::View* settingsLayer_ = nullptr;
  ui::View* sceneEditorLayer_ = nullptr;
  DrumsSamplerStandardDialogLayer* standardLayer_ = nullptr;
  FullscreenPrompt* samplerPrompt_ = nullptr;
  ui::View* sequencerPrompt_ = nullptr;
  std::string sequencerPromptId_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
