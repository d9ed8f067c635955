#pragma once

#include "platform/Observable.h"
#include "ui/View.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace kep {

class SampleStore;

// The sampler's dialog hosts over the whole window, in canvas points, bottom to top: waveform
// editor, sample load dialog, preset dialog, dropdown menu, About, Tips and the import
// destination. Each host exists exactly while the store asks for it; a later one covers an
// earlier one. Without any host the layer lets every press through.
class DrumsSamplerDialogLayer : public ui::View {
public:
  enum Host { waveform, load, preset, dropdown, about, tips, importDestination, hostCount };

  explicit DrumsSamplerDialogLayer(SampleStore& store);

  ui::View* host(Host which) const { return hosts_[which]; }
  void layout() override;

private:
  // ---- Hosts made by the dialogs' own classes.
  std::unique_ptr<ui::View> makeWaveformDialogHost();
  std::unique_ptr<ui::View> makeLoadDialogHost();
  std::unique_ptr<ui::View> makePresetDialogHost();
  std::unique_ptr<ui::View> makeImportDestinationDialogHost();

  bool wanted(Host which) const;
  std::unique_ptr<ui::View> make(Host which);
  void sync();

  SampleStore& store_;
  std::array<ui::View*, hostCount> hosts_{};
  std::vector<platform::Subscription> subscriptions_;
};

}  // namespace kep
