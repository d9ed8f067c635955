/*
 * Creates and removes the dialog hosts so that each one exists exactly while its store property
 * asks for it. A change to any observed property runs sync, which walks the hosts in enum order,
 * builds missing hosts that are wanted and removes hosts that are not. The enum index doubles as
 * the z-index, so later hosts draw above earlier ones.
 */
#include "KepSampleEditor/Window/DrumsSamplerDialogLayer.h"

#include "KepSampleEditor/Window/AboutHost.h"
#include "KepSampleEditor/Window/PresetDropdownHost.h"
#include "KepSampleEditor/Window/TipsHost.h"
#include "Shared/SampleStore/SampleStore.h"

namespace kep {

DrumsSamplerDialogLayer::DrumsSamplerDialogLayer(SampleStore& store) : store_(store) {
  setIdentifier("DrumsSamplerDialogLayer");
  setHitTestMode(ui::HitTestMode::passThrough);
  // One handler serves all seven properties; sync checks every host anyway, so it need not know
  // which property changed.
  auto changed = [this](const auto&) { sync(); };
  subscriptions_.push_back(store_.isWaveformDialogPresented.observe(changed));
  subscriptions_.push_back(store_.isLoadDialogPresented.observe(changed));
  subscriptions_.push_back(store_.isPresetDialogPresented.observe(changed));
  subscriptions_.push_back(store_.dropdown.observe(changed));
  subscriptions_.push_back(store_.isAboutPresented.observe(changed));
  subscriptions_.push_back(store_.isTipsPresented.observe(changed));
  subscriptions_.push_back(store_.isImportAllDestinationPresented.observe(changed));
  sync();
}

bool DrumsSamplerDialogLayer::wanted(Host which) const {
  switch (which) {
    case waveform: return store_.isWaveformDialogPresented();
    case load: return store_.isLoadDialogPresented();
    case preset: return store_.isPresetDialogPresented();
    case dropdown: return store_.dropdown().has_value();
    case about: return store_.isAboutPresented();
    case tips: return store_.isTipsPresented();
    case importDestination: return store_.isImportAllDestinationPresented();
    case hostCount: break;
  }
  return false;
}

std::unique_ptr<ui::View> DrumsSamplerDialogLayer::make(Host which) {
  switch (which) {
    case waveform: return makeWaveformDialogHost();
    case load: return makeLoadDialogHost();
    case preset: return makePresetDialogHost();
    case dropdown: return std::make_unique<PresetDropdownHost>(store_, 6, 8);
    case about: return std::make_unique<AboutHost>(store_);
    case tips: return std::make_unique<TipsHost>(store_);
    case importDestination: return makeImportDestinationDialogHost();
    case hostCount: break;
  }
  return nullptr;
}

void DrumsSamplerDialogLayer::sync() {
  // A host that is already shown and still wanted is left as it is, keeping its state.
  for (int i = 0; i < hostCount; ++i) {
    const auto which = static_cast<Host>(i);
    const bool want = wanted(which);
    if (want && !hosts_[i]) {
      // A null result from make leaves the slot empty until a later sync.
      if (auto view = make(which)) {
        view->setZIndex(i);
        // Framed at once, because layout only reaches hosts that are already stored in hosts_.
        view->setFrame(bounds());
        hosts_[i] = addChild(std::move(view));
      }
    } else if (!want && hosts_[i]) {
      hosts_[i]->removeFromParent();
      hosts_[i] = nullptr;
    }
  }
}

void DrumsSamplerDialogLayer::layout() {
  for (ui::View* host : hosts_) {
    if (host) host->setFrame(bounds());
  }
}

}  // namespace kep
