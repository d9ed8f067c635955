#pragma once

#include "Shared/SampleStore/FilePickerResult.h"
#include "platform/Observable.h"
#include "ui/EnvironmentKey.h"
#include "ui/FileChooser.h"
#include "ui/View.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kep {

class SampleStore;
class KepTopBar;

// The file chooser the sampler window opens its panels with: the editor sets the desktop's (tests
// set a scripted one). Without one every panel says that no chooser could be shown.
inline const ui::EnvironmentKey<std::shared_ptr<ui::FileChooser>> KepFileChooserKey{nullptr};
// The X11 window of the plug-in, which file choosers stay above (0: none known).
inline const ui::EnvironmentKey<uint32_t> KepHostWindowKey{0};

// The sampler's 1024 x 335 design canvas: the top strip, the panel with its three dividers, the
// top bar, the sampler's groups and, in MIDI learn, the learn overlay. It cancels slot copy mode
// on a press outside the copy targets and opens the file panels the store asks for.
class KepAppView : public ui::View {
public:
  static constexpr double kWidth = 1024;
  static constexpr double kHeight = 335;

  explicit KepAppView(SampleStore& store);
  ~KepAppView() override;

  // Whether a canvas point lies on a slot pad or the COPY button (edges included).
  static bool isCopyTargetPoint(ui::Point p);

  KepTopBar* topBar() const { return topBar_; }
  ui::View* midiLearnOverlay() const { return overlay_; }

  // Open and save panels (the panel-active flags guard against a second panel of a kind).
  struct PanelState {
    bool exportFolderPanelActive = false;
    bool presetExportPanelActive = false;
    bool importAllFolderPanelActive = false;
    bool importOnePresetPanelActive = false;
    bool slotSampleSavePanelActive = false;
    bool themeFilePanelActive = false;
  };
  const PanelState& panelState() const { return panels_; }
  void presentOpenPanel(bool folders, std::string title, std::vector<ui::FileFilter> filters,
                        bool PanelState::*activeFlag, std::function<void(const FilePickerResult&)> completion);
  enum class SaveKind { presetExport, slotSample };
  void presentSavePanel(SaveKind kind, const std::filesystem::path& tempFile);

  void layout() override;
  void draw(ui::Canvas& canvas) override;
  void onPointerWatch(const ui::PointerEvent& event, ui::PointerPhase phase) override;

protected:
  void environmentChanged() override { setNeedsDisplay(); }

private:
  // ---- The sampler's groups, made by their own classes; a slot answers null until its class
  // exists. Each group covers the canvas and places its own controls in canvas points.
  std::unique_ptr<ui::View> makeRecGroup();
  std::unique_ptr<ui::View> makeSlotsGroup();
  std::unique_ptr<ui::View> makeSampleGroup();
  std::unique_ptr<ui::View> makeSlidersGroup();
  std::unique_ptr<ui::View> makeControlsRow();

  void observePanelFlags();
  void refreshOverlay();

  SampleStore& store_;
  KepTopBar* topBar_ = nullptr;
  ui::View* overlay_ = nullptr;
  std::vector<ui::View*> groups_;
  PanelState panels_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<platform::Subscription> subscriptions_;
};

// The public name of the sampler half that the root view stacks.
using DrumsSamplePanel = KepAppView;

}  // namespace kep
