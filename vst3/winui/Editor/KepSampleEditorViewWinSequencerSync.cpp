// The sequencer panel's refresh: lanes, chips, swing and labels from the play configuration the
// engine plays (so the panel shows the engine's clamps) and from the document.

#include <algorithm>
#include <cmath>
#include <string>

#include "vst3/winui/Dialogs/ChordMemoryPanel.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Editor/SequencerLaneKinds.h"
#include "vst3/winui/Widgets/BarLane.h"
#include "vst3/winui/Widgets/Chip.h"
#include "vst3/winui/Widgets/SwingKnob.h"
#include "vst3/winui/Widgets/ToggleLane.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3 {

using namespace winui;

namespace {

// Sets the chip to fully on or fully off and repaints it on every call, whether or not the value
// changed; a null chip is skipped.
void setChipValue(Chip* chip, bool lit) {
    if (chip == nullptr) return;
    chip->setValue(lit ? 1.0f : 0.0f);
    chip->invalid();
}

// Compares the whole 16-step array first and writes only on a difference. The result tells the
// caller whether a repaint is needed, so an unchanged lane is not invalidated.
template <typename Lane>
bool writeLaneValues(Lane& lane, const std::array<int32_t, 16>& values) {
    if (lane.values == values) return false;
    lane.values = values;
    return true;
}

// Maps a lane kind to its step array in the play configuration. Any kind not listed, the gate kind
// included, falls through to the gate array.
const std::array<int32_t, kSequencerSteps>& configLane(const SequencerTrackConfig& t, int kind) {
    switch (kind) {
    case kLaneTie: return t.tie;
    case kLaneNotes: return t.notes;
    case kLaneFix: return t.fix;
    case kLaneOctave: return t.octave;
    case kLaneVelocity: return t.velocity;
    case kLaneLength: return t.length;
    case kLaneProbability: return t.probability;
    case kLaneCcA: return t.ccA;
    case kLaneCcB: return t.ccB;
    default: return t.gate;
    }
}

} // namespace

// Returns null when there is no sequencer, the current track is out of range, or the track has no
// patterns. Only tracks 0..5 read their play-options pattern index; a higher track uses pattern 0.
// The index is clamped into the pattern list, so with 8 patterns a stored 9 gives pattern 7 and -1
// gives pattern 0.
const SequencerPattern* KepSampleEditorViewWin::CurrentPattern() const {
    const int track = model.currentTrackIndex;
    if (!model.sequencerPresent || track < 0 || static_cast<size_t>(track) >= model.sequencer.tracks.size()) return nullptr;
    const SequencerTrack& t = model.sequencer.tracks[static_cast<size_t>(track)];
    if (t.patterns.empty()) return nullptr;
    const int32_t wanted = track > 5 ? 0 : model.playOptions.patternIndices[static_cast<size_t>(track)];
    const auto index = std::clamp<int64_t>(wanted, 0, static_cast<int64_t>(t.patterns.size()) - 1);
    return &t.patterns[static_cast<size_t>(index)];
}

// Shares the lookup with the const overload and only removes const from its result.
SequencerPattern* KepSampleEditorViewWin::CurrentPattern() {
    return const_cast<SequencerPattern*>(static_cast<const KepSampleEditorViewWin*>(this)->CurrentPattern());
}

ui::Color KepSampleEditorViewWin::CurrentTrackAccentColour() const {
    const int track = model.currentTrackIndex;
    if (model.sequencerPresent && track >= 0 && static_cast<size_t>(track) < model.sequencer.tracks.size()) {
        const int32_t rgb = model.sequencer.tracks[static_cast<size_t>(track)].accentColor;
        // The stored colour is 0xRRGGBB; shifting left 8 and adding 0xFF gives opaque RGBA, so
        // 0x123456 becomes 0x123456FF. A stored 0 means no colour and falls through to the fixed
        // default.
        if (rgb != 0) return ui::Color::fromRGBA32((static_cast<uint32_t>(rgb & 0xFFFFFF) << 8) | 0xFF);
    }
    return ui::Color::fromRGBA32(0xBCB6A3FF);
}

int32_t KepSampleEditorViewWin::CurrentControlTarget(int kind) const {
    const int track = model.currentTrackIndex;
    if (!model.sequencerPresent || track < 0 || static_cast<size_t>(track) >= model.sequencer.tracks.size()) return 0;
    const SequencerTrack& t = model.sequencer.tracks[static_cast<size_t>(track)];
    // An invalid track gives 0, which means no target. Any kind other than kLaneCcA reads target
    // B.
    return kind == kLaneCcA ? t.controlTargetA : t.controlTargetB;
}

// Builds all 64 steps of the selected lane from the play configuration, not the document, so the
// lane shows the values the engine plays. The track index is clamped to 0..5 first.
std::array<int32_t, 64> KepSampleEditorViewWin::BarLaneValues() const {
    std::array<int32_t, 64> shown{};
    const int track = std::clamp(model.currentTrackIndex, 0, 5);
    const int kind = selectedLaneKind;
    const LaneKindInfo info = laneKindInfo(kind);
    const auto& values = configLane(model.sequencerConfig.tracks[static_cast<size_t>(track)], kind);
    const bool controller = kind == kLaneCcA || kind == kLaneCcB;
    // A controller lane whose track has no target (0) shows every step as 0.
    const bool targetOff = controller && CurrentControlTarget(kind) == 0;
    for (size_t s = 0; s < shown.size(); ++s) {
        int32_t v = values[s];
        // Controller steps are stored as 0 (none) or 1..201 around the centre 101.
        if (controller) v = targetOff || v == 0 ? 0 : std::clamp(v, 1, 201) - 101;
        // Example: a stored controller value of 150 shows as 49, and 250 is first clamped to 201
        // and shows as 100. Every kind then ends inside its own minimum..maximum.
        shown[s] = std::clamp(v, info.minimum, info.maximum);
    }
    return shown;
}

// A name longer than 10 characters is cut to 9 and an ellipsis is added, which gives 10 glyphs. An
// empty name or a scene outside the preset list gives a 1-based fallback, so scene 2 shows "Scene
// 3".
std::string KepSampleEditorViewWin::SceneLabel(int scene) const {
    const auto& scenes = model.sequencer.chordPresets;
    if (model.sequencerPresent && scene >= 0 && static_cast<size_t>(scene) < scenes.size()) {
        const std::string& name = scenes[static_cast<size_t>(scene)].name;
        if (name.size() > 10) return name.substr(0, 9) + "\u2026";
        if (!name.empty()) return name;
    }
    return "Scene " + std::to_string(scene + 1);
}

void KepSampleEditorViewWin::SyncSequencerPanel() {
    const int track = model.currentTrackIndex;
    // Only tracks 0..5 have a row in the play configuration, so any other track leaves the panel
    // as it is.
    if (track < 0 || track > 5) return;
    const ThemePalette& p = themes.palette();
    const ui::Color events = p.color(PaletteKey::sequencerEvents);
    const SequencerTrackConfig& config = model.sequencerConfig.tracks[static_cast<size_t>(track)];
    // Each page shows 16 steps; page 2 starts at step 32 and shows steps 32..47.
    const int firstStep = 16 * currentPage;

    // Syncs one on/off lane and repaints it once if its colour, values or visible width changed.
    // Steps past 63 show 0, negative values show 0, and values above the lane's last state are
    // capped. The visible width is the lane length minus the page start, clamped to 0..16: a
    // length of 40 gives 8 columns on page 2 and none on page 3.
    auto syncToggleLane = [&](ToggleLane* lane, const std::array<int32_t, kSequencerSteps>& values, int32_t last) {
        if (lane == nullptr) return;
        bool changed = false;
        if (lane->color != events) {
            lane->color = events;
            changed = true;
        }
        std::array<int32_t, 16> shown{};
        for (int j = 0; j < 16; ++j) {
            const int s = firstStep + j;
            const int32_t v = s > 63 ? 0 : values[static_cast<size_t>(s)];
            shown[j] = v < 0 ? 0 : std::min(v, lane->stateCount - 1);
        }
        changed = writeLaneValues(*lane, shown) || changed;
        const int32_t visible = std::clamp(last - firstStep, 0, 16);
        if (lane->visibleSteps != visible) {
            lane->visibleSteps = visible;
            changed = true;
        }
        if (changed) lane->invalid();
    };
    syncToggleLane(gateLane, config.gate, config.laneLengths[kLengthGate]);
    syncToggleLane(tieLane, config.tie, config.laneLengths[kLengthTie]);

    const int kind = selectedLaneKind;
    const LaneKindInfo info = laneKindInfo(kind);
    if (barLane != nullptr) {
        bool changed = false;
        // Writes a field only when it differs and records the change, so the bar lane is repainted
        // once at the end.
        auto set = [&changed](auto& field, auto value) {
            if (field == value) return;
            field = value;
            changed = true;
        };
        set(barLane->minValue, info.minimum);
        set(barLane->maxValue, info.maximum);
        set(barLane->bipolar, info.centred);
        set(barLane->stepped, info.discrete);
        set(barLane->color, events);
        // The labels are set on every call, whatever the change flag says; only the probability
        // lane has labels.
        barLane->SetLabels(kind == kLaneProbability ? probabilityLabels() : std::vector<std::string>{});
        const std::array<int32_t, 64> values = BarLaneValues();
        std::array<int32_t, 16> shown{};
        for (int j = 0; j < 16; ++j) {
            const int s = firstStep + j;
            // Steps past the 64-step range show the kind's minimum.
            shown[j] = s > 63 ? info.minimum : values[static_cast<size_t>(s)];
        }
        changed = writeLaneValues(*barLane, shown) || changed;
        set(barLane->visibleSteps, std::clamp(laneLastStep(config, kind) - firstStep, 0, 16));
        if (changed) barLane->invalid();
    }

    SyncLaneValueCaptions();

    // All seven lane-kind chips are rewritten and repainted on each sync, and the selected kind is
    // lit. The two controller chips also show their target name, with secondary text scaled to 85%
    // alpha while no target is set.
    for (int j = 0; j < 7; ++j) {
        Chip* chip = laneKindChips[j];
        if (chip == nullptr) continue;
        const int chipKind = kLaneKindButtons[j];
        chip->setValue(chipKind == kind ? 1.0f : 0.0f);
        if (chipKind == kLaneCcA || chipKind == kLaneCcB) {
            const int32_t target = CurrentControlTarget(chipKind);
            chip->SetSecondaryText(controlTargetName(target));
            const double f = target != 0 ? 1.0 : 0.85;
            chip->style.secondaryColor = winui::scaledAlpha(p.color(PaletteKey::stepsMuted), f * 0.55);
            chip->style.litSecondaryColor = winui::scaledAlpha(p.color(PaletteKey::stepsText), f * 0.65);
        }
        chip->invalid();
    }

    SyncBeatCounter();

    for (int page = 0; page < 4; ++page) setChipValue(pageChips[page], page == currentPage);

    // A pattern launch still waiting for this track lights its target pattern ahead of the switch.
    const int shownPattern = pendingPatternLaunch.present && pendingPatternLaunch.track == track
                                 ? pendingPatternLaunch.pattern
                                 : model.playOptions.patternIndices[static_cast<size_t>(track)];
    for (int i = 0; i < 8; ++i) setChipValue(patternChips[i], i == shownPattern);

    // A pending scene launch outranks the document's current scene. A value of -1 leaves every
    // scene chip dark.
    int litScene = -1;
    if (pendingSceneLaunch.present)
        litScene = pendingSceneLaunch.scene;
    else if (model.sequencerPresent && model.sequencer.hasCurrentSceneIndex)
        litScene = model.sequencer.currentSceneIndex;
    for (int k = 0; k < 8; ++k) {
        if (sceneChips[k] == nullptr) continue;
        setChipValue(sceneChips[k], k == litScene);
        sceneChips[k]->SetLabel(SceneLabel(k));
    }

    SyncContentMarks();

    if (swingKnob != nullptr) {
        // Swing is shown clamped to 50..75 percent.
        swingKnob->swing = std::clamp(model.sequencerConfig.swingPercent, 50, 75);
        swingKnob->setValue(static_cast<float>(swingKnob->swing));
        swingKnob->invalid();
    }
    if (launchResolutionChip != nullptr) launchResolutionChip->SetLabel(launchResolutionLabel(model.sequencer.sceneLaunchResolution));

    if (chordMemoryChip != nullptr) {
        // The chord chip is lit when the track has an output chord or while the chord memory panel
        // is open.
        const bool chord = (model.sequencerPresent && static_cast<size_t>(track) < model.sequencer.tracks.size() &&
                            !model.sequencer.tracks[static_cast<size_t>(track)].outputChord.empty()) ||
                           (chordMemoryPanel != nullptr && chordMemoryPanel->shown);
        setChipValue(chordMemoryChip, chord);
    }

    // The resolution and direction labels are updated only when a current pattern exists;
    // otherwise they keep their last text.
    if (const SequencerPattern* pattern = CurrentPattern()) {
        if (resolutionChip != nullptr) resolutionChip->SetLabel(resolutionLabelText(pattern->resolution));
        if (playModeChip != nullptr) playModeChip->SetLabel(playDirectionSymbol(pattern->direction));
    }
}

// Shows, on the probability chip's secondary text, which bar of a four-bar cycle the playhead is
// in (1..4). The text is empty while the transport is stopped or no step is known. Example: with a
// step of 0.25 beats, step 37 and 4-beat bars, 9.25 / 4 floors to 2, so the chip shows "3".
void KepSampleEditorViewWin::SyncBeatCounter() {
    Chip* chip = laneKindChips[4];  // PROBABILITY
    if (chip == nullptr) return;
    const KepVst3EngineHooks& h = model.hooks;
    std::string text;
    if (h.isTransportMoving != nullptr && h.isTransportMoving(h.engine) != 0) {
        const int64_t step = h.currentStepGlobal != nullptr ? h.currentStepGlobal(h.engine, model.currentTrackIndex) : -1;
        if (step >= 0) {
            const SequencerPattern* pattern = CurrentPattern();
            const double stepBeats = resolutionStepBeats(pattern != nullptr ? pattern->resolution : 16);
            double bar = h.measureLengthBeats != nullptr ? h.measureLengthBeats(h.engine) : 4.0;
            // The negated test also catches NaN, so a missing, zero, negative or NaN measure
            // length all become 4 beats.
            if (!(bar > 0)) bar = 4.0;
            // The tiny nudge keeps a step that lands exactly on a bar line from flooring to the
            // bar before because of rounding error.
            const double bars = std::floor(stepBeats * static_cast<double>(step) / bar + 1e-9);
            if (std::isfinite(bars)) text = std::to_string(static_cast<int64_t>(std::fmod(bars, 4.0)) + 1);
        }
    }
    const ThemePalette& p = themes.palette();
    chip->SetSecondaryText(text);
    const ui::Color muted = winui::scaledAlpha(p.color(PaletteKey::stepsMuted), 0.85);
    const ui::Color lit = winui::scaledAlpha(p.color(PaletteKey::stepsText), 0.85);
    // The text is set on every call, but the colours are written and repainted only when the theme
    // has changed them.
    if (chip->style.secondaryColor != muted || chip->style.litSecondaryColor != lit) {
        chip->style.secondaryColor = muted;
        chip->style.litSecondaryColor = lit;
        chip->invalid();
    }
}

} // namespace kep::vst3
