/*
 * Turns the skin's and the preset's hex strings into accent colours for the sequencer's tracks,
 * its global accent and the accents that dialog requests ask for.
 */
#include "KepSampleEditor/Sequencer/SequencerAccents.h"

#include "KepSampleEditor/Theme/KepColor.h"
#include "Shared/Sequencer/Skin.h"
#include "Shared/SequencerStore/SequencerStore.h"

namespace kep {

ui::Color sequencerGlobalAccent() { return colorFromHex(Skin::defaultSkin().globalAccentHex); }

ui::Color sequencerTrackAccent(const SequencerStore& store, int64_t trackIndex) {
  const auto& tracks = store.preset().tracks;
  // The track's own hex is used only for an index inside the preset's track list; any other index
  // falls back to the default skin's colour for that index.
  if (trackIndex >= 0 && trackIndex < static_cast<int64_t>(tracks.size())) return colorFromHex(tracks[trackIndex].accentColorHex);
  return colorFromHex(Skin::defaultTrackAccentHex(trackIndex));
}

ui::Color sequencerActiveTrackAccent(const SequencerStore& store) {
  return sequencerTrackAccent(store, store.effectiveActiveTrackIndex());
}

std::optional<ui::Color> dialogRequestAccent(const StepsDialogRequest& request) {
  // prefersGlobalAccent is checked first, so it wins over a hex override when a request carries
  // both.
  if (request.prefersGlobalAccent) return sequencerGlobalAccent();
  if (request.accentColorHexOverride) return colorFromHex(*request.accentColorHexOverride);
  return std::nullopt;
}

}  // namespace kep
