// The chord memory of the current sequencer track: the panel opens above its chip with the first
// four offsets of the track's output chord, and every edit writes the chord back, keeping the
// offsets beyond the fourth.

#include <algorithm>
#include <vector>

#include "vst3/winui/Dialogs/ChordMemoryPanel.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"

namespace kep::vst3 {

using namespace winui;

namespace {

// Where the sequencer panel puts the "Chord memory" chip; the panel opens above it.
constexpr CRect kChordMemoryChip{895.5, 714.6, 1003.4, 734.6};
// Colour given to the panel when the track's accent has no RGB bits set, in the same RGBA32 form
// the accent is converted to below.
constexpr uint32_t kNoAccentColour = 0xBCB6A3FF;

} // namespace

// When the panel is shown, this closes it. It resets the drag column, the pressed button and the
// press state so a reopened panel starts with no half-finished gesture, then lets the sequencer
// panel resync. When hidden, it loads the current track's chord into the panel, colours it with
// the track's accent, places the box and shows it.
void KepSampleEditorViewWin::ToggleChordMemoryPanel() {
    ChordMemoryPanel* panel = chordMemoryPanel;
    if (panel == nullptr) return;
    if (panel->shown) {
        panel->shown = false;
        panel->dragColumn = -1;
        panel->pressedButton = 0;
        panel->pressInside = true;
        panel->setVisible(false);
        panel->invalid();
        if (model.delegate.syncSequencerPanel) model.delegate.syncSequencerPanel();
        return;
    }
    const int track = model.currentTrackIndex;
    // Opening needs a sequencer and a current track index inside the track list; otherwise the
    // panel stays hidden.
    if (!model.sequencerPresent || track < 0 || static_cast<size_t>(track) >= model.sequencer.tracks.size()) return;
    const SequencerTrack& t = model.sequencer.tracks[static_cast<size_t>(track)];
    // Slots past the chord's end get 0, the value ApplyChordMemory drops. For example, a chord {4,
    // 7} fills the offsets as {4, 7, 0, 0}.
    for (size_t i = 0; i < panel->offsets.size(); ++i) panel->offsets[i] = i < t.outputChord.size() ? t.outputChord[i] : 0;
    // Notes after the fourth are set aside for ApplyChordMemory to append. With four or fewer
    // notes, the min makes the range empty rather than starting past the end.
    chordExtraNotes.assign(t.outputChord.begin() + std::min<size_t>(4, t.outputChord.size()), t.outputChord.end());

    // Only the low 24 RGB bits count; they are shifted up and given full alpha, so 0x112233
    // becomes 0x112233FF. An accent of 0 falls back to kNoAccentColour.
    const int32_t accent = t.accentColor & 0xFFFFFF;
    panel->accentColor = accent != 0 ? ui::Color::fromRGBA32((static_cast<uint32_t>(accent) << 8) | 0xFF)
                                     : ui::Color::fromRGBA32(kNoAccentColour);

    const double s = panel->scale;
    const CRect view = panel->getViewSize();
    const double w = 285 * s;
    const double h = 190 * s + 14 * s + 20 * s + 2 * 18 * s;
    // The left edge starts at the chip but is pulled left until the box ends 16 scaled units
    // inside the view's right edge, and never goes within 16 units of the left edge.
    const double left = std::max(view.left + 16 * s, std::min(kChordMemoryChip.left, view.right - 16 * s - w));
    // The box sits 6 scaled units above the chip, but no higher than 16 units below the view's
    // top.
    const double top = std::max(view.top + 16 * s, kChordMemoryChip.top - h - 6 * s);
    panel->boxRect = CRect(left, top, left + w, top + h);

    panel->shown = true;
    panel->setVisible(true);
    panel->setMouseEnabled(true);
    panel->invalid();
}

// Rebuilds the current track's output chord from the four panel offsets, dropping zeros, then
// appends the notes kept aside when the panel opened. For example, offsets {0, 4, 0, 7} with
// extras {12} give {4, 7, 12}.
void KepSampleEditorViewWin::ApplyChordMemory(const std::array<int, 4>& offsets) {
    const int track = model.currentTrackIndex;
    if (!model.sequencerPresent || track < 0 || static_cast<size_t>(track) >= model.sequencer.tracks.size()) return;
    std::vector<int32_t> chord;
    for (int offset : offsets)
        if (offset != 0) chord.push_back(offset);
    chord.insert(chord.end(), chordExtraNotes.begin(), chordExtraNotes.end());
    SequencerTrack& t = model.sequencer.tracks[static_cast<size_t>(track)];
    // An unchanged chord returns before the document is marked changed, so no change notification
    // or panel sync happens.
    if (chord == t.outputChord) return;
    t.outputChord = std::move(chord);
    model.SequencerDocumentChanged();
    if (model.delegate.syncSequencerPanel) model.delegate.syncSequencerPanel();
}

} // namespace kep::vst3
