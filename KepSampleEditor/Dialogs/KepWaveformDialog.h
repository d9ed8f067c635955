#pragma once

#include "KepSampleEditor/Dialogs/KepFileDialogPanel.h"
#include "KepSampleEditor/Dialogs/KepWaveformViewport.h"
#include "Shared/SampleStore/SlotSampleInfo.h"
#include "platform/Observable.h"
#include "platform/RunLoop.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kep {

class SampleStore;
class KepAuditionMonitorBar;
class KepSmallButton;
class KepWaveformArea;
class KepWaveformSampleLoader;
class WaveformButton;
class WaveformFileNameField;
class WaveformGainField;
class WaveformPlayButton;
namespace ui {
class StackView;
}

// The waveform editor's panel (819.2 x 301.5): the selected slot's sample with its selection
// markers, the info row, PLAY, GAIN, NAME, the rate buttons, SAVE RAM in the 80s, TRIM, saving the
// selection, undo and redo, and the undo history's size once it grows large. It holds the
// decoded sample, the viewport and the drags as view state; every edit is a store operation.
class KepWaveformDialog : public KepFileDialogPanel {
public:
  enum class Handle { start, end };
  static constexpr double kHeight = 301.5;
  static constexpr double kAreaHeight = 124;
  static constexpr double kMonitorHideDelay = 3.0;
  static constexpr double kRates[4] = {20000, 16000, 10000, 8000};

  explicit KepWaveformDialog(SampleStore& store);
  ~KepWaveformDialog() override;

  // ---- Derived from the store.
  SampleRange selectedSlotRange() const;
  double selectedSlotGainLinear() const;
  std::string currentWaveformSourceKey() const;
  std::string titleText() const;
  std::vector<std::pair<std::string, std::string>> infoFields() const;
  // 0 below 16,000,000 bytes of sample data held only by the history, 1 below 28,800,000, else 2.
  int historyLevel() const;
  std::string historyLabel() const;
  static std::string rateTitle(int rate);
  bool isRateBlocked(int rate) const;

  // ---- Actions.
  void close();
  void showMonitor();
  void scheduleMonitorHide();

  // ---- Selection drags (x in the area's coordinates).
  void dragMarker(double x, Handle handle, int64_t length, double markerX, double W, double visStart, double visCount);
  void endMarkerDrag();
  void dragGhostMarker(double x, Handle handle, int64_t length, double W, double visStart, double visCount);
  void endGhostMarkerDrag();
  // The playhead's x in the area at a time of the loop's clock.
  double auditionPlayheadX(double now, double W) const;

  // ---- Viewport and sample loading.
  KepWaveformViewport& viewport() { return viewport_; }
  const KepWaveformViewport& viewport() const { return viewport_; }
  void resetWaveformView();
  void reloadWaveformSamples(bool force);
  void publishWaveformSamples(const std::string& key, std::shared_ptr<const std::vector<float>> samples, int rate);
  // Waits for running decodes; their results are then waiting on the run loop (tests).
  void finishWaveformLoadsForTesting();

  // ---- View state.
  std::optional<Handle> draggingHandle() const { return draggingHandle_; }
  std::optional<Handle> draggingGhostHandle() const { return draggingGhostHandle_; }
  const std::vector<float>& waveformSamples() const;
  std::shared_ptr<const std::vector<float>> waveformSamplesShared() const { return waveformSamples_; }
  int waveformSampleRate() const { return waveformSampleRate_; }
  const std::string& waveformSourceKey() const { return waveformSourceKey_; }
  bool monitorVisible() const { return monitorVisible_; }
  SampleStore& store() const { return store_; }

  // ---- Parts.
  KepWaveformArea* area() const { return area_; }
  WaveformPlayButton* playButton() const { return play_; }
  WaveformGainField* gainField() const { return gain_; }
  WaveformFileNameField* nameField() const { return name_; }
  KepAuditionMonitorBar* monitorBar() const { return monitorBar_; }
  KepSmallButton* historyButton() const { return history_; }
  WaveformButton* button(const std::string& id) const;
  ui::View* infoRow() const { return infoRow_; }

  void layout() override;
  void draw(ui::Canvas& canvas) override;

protected:
  void attachedToRoot() override;
  void detachedFromRoot() override;

private:
  void refreshFromStore();
  void refreshHistory();
  void refreshInfoRow();

  SampleStore& store_;
  std::optional<Handle> draggingHandle_;
  std::optional<Handle> draggingGhostHandle_;
  double dragGrabOffsetX_ = 0;
  std::shared_ptr<const std::vector<float>> waveformSamples_;
  int waveformSampleRate_ = 0;
  std::string waveformSourceKey_;
  std::unique_ptr<KepWaveformSampleLoader> loader_;
  KepWaveformViewport viewport_;
  bool monitorVisible_ = false;
  int64_t monitorHideToken_ = 0;
  platform::RunLoopHandle monitorHideTimer_;
  std::string shownSourceKey_;

  KepSmallButton* history_ = nullptr;
  std::vector<WaveformButton*> buttons_;
  KepWaveformArea* area_ = nullptr;
  ui::View* infoRow_ = nullptr;
  KepAuditionMonitorBar* monitorBar_ = nullptr;
  WaveformPlayButton* play_ = nullptr;
  WaveformGainField* gain_ = nullptr;
  WaveformFileNameField* name_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
