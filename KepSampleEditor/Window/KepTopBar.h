#pragma once

#include "Shared/SampleStore/DropdownRequest.h"
#include "platform/Observable.h"
#include "ui/Color.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace kep {

class SampleStore;
class KepKnobTheme;
class KepPlaceModifier;
class KepTopBarButton;
class KepTopBarStateButton;
class KepButton;
namespace ui {
class Label;
class SymbolView;
}  // namespace ui

// The strip across the top of the sampler canvas: brand mark (logo menu), MIDI capture, the last
// changed control, preset name and size, sequencer switch, volume, the state buttons, undo and
// redo, "Presets", "Save" and the main menu. It holds no state: it shows the store and the active
// theme, and every control calls a store operation. Its frame is the whole canvas; elements sit
// at canvas coordinates.
class KepTopBar : public ui::View {
public:
  // While the sequencer is off, these elements move 70 points right.
  static constexpr double kShift = 70;

  explicit KepTopBar(SampleStore& store);
  ~KepTopBar() override;

  // ---- Logo menu ----
  static const std::vector<int>& editorZoomPercentages();
  // The zoom level nearest to a zoom scale (the smaller one on a tie).
  static int currentZoomPercent(double hostedZoomScale);
  int currentZoomPercent() const;
  // Raises the logo menu (nothing without the store's zoom hook).
  void openLogoMenu();
  // The logo menu's request for a zoom scale, the zoom hook, the active theme and the library.
  static DropdownRequest logoMenuRequest(double hostedZoomScale, std::function<void(double)> requestZoom,
                                         const KepKnobTheme& activeTheme, const std::vector<KepKnobTheme>& themes,
                                         std::function<void(const KepKnobTheme&)> useTheme);

  // ---- Actions of the controls ----
  void volumeChanged(int db);
  bool canUndo() const;
  bool canRedo() const;
  void undo();
  void redo();
  bool anySlotSoloed() const;

  // ---- Views made elsewhere; each slot answers null until its view exists ----
  static std::unique_ptr<ui::View> makeLogoMark(ui::Color color);
  // The knob reads the value when it draws and when a drag starts; the top bar redraws it when
  // the value changes.
  static std::unique_ptr<ui::View> makeVolumeKnob(std::function<int()> value, std::function<void(int)> onChange);
  static std::unique_ptr<ui::View> makeFloppyDiskIcon();

  void refresh();

protected:
  void environmentChanged() override { refresh(); }

private:
  struct Elements;
  void build();
  void refreshReadout();

  SampleStore& store_;
  std::unique_ptr<Elements> e_;
  bool readoutShown_ = false;
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
