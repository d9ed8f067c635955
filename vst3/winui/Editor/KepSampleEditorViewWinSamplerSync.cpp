// The sampler panel's refresh from the document, the modulation read-outs from the engine, and the
// top bar's preset size, layout and solo clearing.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>

#include "vst3/winui/Document/EditorEngineConfig.h"
#include <nlohmann/json.hpp>

#include "vst3/winui/Document/EditorPresetJson.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Files/SampleImport.h"
#include "vst3/winui/Widgets/Caption.h"
#include "vst3/winui/Widgets/Chip.h"
#include "vst3/winui/Widgets/HSlider.h"
#include "vst3/winui/Widgets/InputToggle.h"
#include "vst3/winui/Widgets/Knob.h"
#include "vst3/winui/Widgets/Led.h"
#include "vst3/winui/Widgets/MiniKnob.h"
#include "vst3/winui/Widgets/ModelTitle.h"
#include "vst3/winui/Widgets/PadButton.h"
#include "vst3/winui/Widgets/SegDisplay.h"
#include "vst3/winui/Widgets/TextLabel.h"
#include "vst3/winui/Widgets/TopBarChip.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3 {

using namespace winui;

namespace {

// Writes a plain property and redraws the view only when it changed.
template <typename View, typename Value>
void setProperty(View* view, Value View::*field, const std::type_identity_t<Value>& value) {
    // The value parameter is not deduced, so Value comes only from the member pointer. For
    // example, 0.35 converts to the field's own type instead of failing deduction. The view
    // redraws only when the stored value changes.
    if (view == nullptr || view->*field == value) return;
    view->*field = value;
    view->invalid();
}

template <typename View>
void setControlValue(View* control, double value) {
    if (control == nullptr) return;
    control->setValue(static_cast<float>(value));
    control->invalid();
}

template <typename View>
void setVisibility(View* view, bool visible) {
    // The view is invalidated before and after the change, so the region it leaves and the region
    // it takes both redraw.
    if (view == nullptr || view->isVisible() == visible) return;
    view->invalid();
    view->setVisible(visible);
    view->invalid();
}

void setChipTextColour(Chip* chip, const ui::Color& colour) {
    if (chip == nullptr || chip->style.textColor == colour) return;
    chip->style.textColor = colour;
    chip->invalid();
}

void setChipBorderColour(Chip* chip, const ui::Color& colour) {
    if (chip == nullptr || chip->style.borderColor == colour) return;
    chip->style.borderColor = colour;
    chip->invalid();
}

void setChipLabel(Chip* chip, const std::string& label) {
    if (chip != nullptr) chip->SetLabel(label);
}

// Mode 1 gives FWD, any mode of 2 or more gives ALT, and everything else, negatives included,
// gives OFF.
const char* loopModeLabel(int32_t mode) {
    if (mode == 1) return "FWD";
    if (mode >= 2) return "ALT";
    return "OFF";
}

} // namespace

// A current slot index outside 0 to 5 leaves every widget untouched. Otherwise every sampler
// widget is written from the document. Its last step, SyncModulationReadouts, overwrites the
// loop-mode label set here with the modulated one.
void KepSampleEditorViewWin::SyncSamplerPanel() {
    const int current = model.currentSlotIndex;
    if (current < 0 || current > 5) return;
    const EditorDocument& doc = model.document;
    const ThemePalette& p = themes.palette();

    for (int i = 0; i < 6; ++i) {
        const EditorSlot& s = doc.slots[static_cast<size_t>(i)];
        setProperty(slotPads[i], &PadButton::selected, i == current);
        setProperty(slotLights[i], &Led::lit, i == current);
        // Record pads are disabled whenever the recording input mode is 0. The monitor knob is
        // dimmed when that mode is 2.
        setProperty(recPads[i], &PadButton::disabled, doc.rec_input_mode == 0);
        setControlValue(slotMuteChips[i], s.mute ? 1 : 0);
    }

    setProperty(inputModeToggle, &InputToggle::mode, doc.rec_input_mode);
    setControlValue(inputKnob, doc.rec_input_gain);
    setControlValue(monitorKnob, doc.rec_monitor_level);
    if (monitorKnob != nullptr) setProperty(monitorKnob, &Knob::dimAlpha, 0.35);
    setProperty(monitorKnob, &Knob::dimmed, doc.rec_input_mode == 2);

    const EditorSlot& slot = doc.slots[static_cast<size_t>(current)];
    setControlValue(muteChip, slot.mute ? 1 : 0);
    setControlValue(soloChip, slot.solo ? 1 : 0);

    // Outputs 1 to 5 read "OUT n", and any other value reads MASTER. The lit colours follow any
    // non-zero output, with the border at 60% opacity.
    const bool routed = slot.output >= 1 && slot.output <= 5;
    setChipLabel(outputChip, routed ? "OUT " + std::to_string(slot.output) : std::string("MASTER"));
    if (slot.output != 0) {
        setChipTextColour(outputChip, p.color(PaletteKey::chipLit));
        setChipBorderColour(outputChip, winui::scaledAlpha(p.color(PaletteKey::chipLit), 0.6));
    } else {
        setChipTextColour(outputChip, p.color(PaletteKey::chipText));
        setChipBorderColour(outputChip, p.color(PaletteKey::chipBorder));
    }

    setChipLabel(voiceModeChip, slot.voice_mode != 0 ? "MONO" : "POLY");
    setVisibility(portamentoKnob, slot.voice_mode != 0);
    setControlValue(portamentoKnob, slot.portamento_time);
    setChipLabel(lfoPhaseChip, slot.lfo_phase_mode == 1 ? "FREE" : "RETRIG");
    setChipLabel(lfoTargetChip, slot.lfo_target == 1 ? "LPF" : slot.lfo_target == 2 ? "LOOP" : "PITCH");
    // With the LFO aimed at LOOP while its phase mode is 0, the target text drops to 35% opacity.
    const bool loopLfoIdle = slot.lfo_target == 2 && slot.lfo_phase_mode == 0;
    setChipTextColour(lfoTargetChip, winui::scaledAlpha(p.color(PaletteKey::chipText), loopLfoIdle ? 0.35 : 1.0));

    setControlValue(midiChannelDisplay, slot.channel);
    // The root key is clamped to the display's range, so 0 shows as 1 and 120 shows as 99.
    setControlValue(rootKeyDisplay, std::clamp(slot.root_key, 1, 99));

    // The longest title, "SAMPLE 6", fits easily in 32 bytes.
    char title[32];
    std::snprintf(title, sizeof title, "SAMPLE %d", current + 1);
    if (slotTitle != nullptr) slotTitle->SetText(title);
    if (sampleNameLabel != nullptr) sampleNameLabel->setText(CurrentSlotDisplayName());

    // COPY, CLEAR and SAVE are enabled only while the slot holds audio.
    const bool hasAudio = !slot.sample_data.empty();
    setProperty(copyChip, &Chip::enabled, hasAudio);
    setProperty(clearChip, &Chip::enabled, hasAudio);
    setProperty(saveSampleChip, &Chip::enabled, hasAudio);

    setChipLabel(loopModeChip, loopModeLabel(slot.loop_mode == 1 || slot.loop_mode == 2 ? slot.loop_mode : 0));
    setChipBorderColour(loopModeChip,
                        p.color(slot.loop_mode != 0 ? PaletteKey::loopChipActiveBorder : PaletteKey::buttonBorder));
    const bool loopOff = slot.loop_mode == 0;
    setProperty(loopCaption, &Caption::dimmed, loopOff);
    setProperty(crossfadeCaption, &Caption::dimmed, loopOff);

    setControlValue(crossfadeKnob, slot.loop_crossfade_perc);
    setProperty(crossfadeKnob, &MiniKnob::dimmed, loopOff);
    setControlValue(randomStartKnob, slot.random_start_perc);
    setControlValue(velToLpfKnob, slot.filter_vel_to_lpf);
    setControlValue(velToLevelKnob, slot.vel_to_level);

    // The order must match the samplerKnobSpecs rows, which are tags 6000 + row. Index 5 is the
    // LFO delay, which is dimmed to 35% when the phase mode is 1.
    const int32_t knobValues[14] = {slot.octave,      slot.coarse,     slot.fine,       slot.lfo_rate,
                                    slot.lfo_depth,   slot.lfo_delay,  slot.filter_hpf, slot.filter_gain,
                                    slot.filter_lpf,  slot.env_attack, slot.env_release, slot.output_spread,
                                    slot.output_pan,  slot.output_level};
    for (size_t k = 0; k < samplerKnobs.size(); ++k) setControlValue(samplerKnobs[k], knobValues[k]);
    if (Knob* delay = samplerKnobs[5]) {
        setProperty(delay, &Knob::dimAlpha, 0.35);
        setProperty(delay, &Knob::dimmed, slot.lfo_phase_mode == 1);
    }

    setControlValue(startSlider, slot.sample_start_pm);
    setControlValue(endSlider, slot.sample_end_pm);
    setControlValue(loopSlider, slot.sample_loop_pm);
    setProperty(loopSlider, &HSlider::dimmed, loopOff);

    SyncModulationReadouts();
}

void KepSampleEditorViewWin::SyncModulationReadouts() {
    // Targets 1 to 11 read controlModulation[target - 1], and any other target reads 0. The
    // sliders show ten times their target's value, so 5 becomes 50.
    const auto m = [this](int target) -> int32_t {
        return target >= 1 && target <= 11 ? controlModulation[static_cast<size_t>(target - 1)] : 0;
    };
    // FINE, HPF, LPF, ATTACK, RELEASE, PAN and LEVEL follow their targets.
    constexpr std::pair<int, int> kKnobTargets[] = {{2, 11}, {6, 4}, {8, 5}, {9, 6}, {10, 7}, {12, 8}, {13, 9}};
    for (const auto& [row, target] : kKnobTargets) setProperty(samplerKnobs[static_cast<size_t>(row)], &Knob::modulation, m(target));
    setProperty(startSlider, &HSlider::modulation, 10 * m(1));
    setProperty(endSlider, &HSlider::modulation, 10 * m(2));
    setProperty(loopSlider, &HSlider::modulation, 10 * m(3));

    const int32_t v = m(10);
    // The value is divided by 25 and rounded half away from zero. For example, 12 gives 0 steps,
    // 13 gives 37 / 25 = 1 and -13 gives -1. The label shown is the slot's loop mode plus these
    // steps. Any non-zero step switches the text to the modulation colour.
    const int32_t steps = v == 0 ? 0 : v > 0 ? (v + 12) / 25 : (v - 12) / 25;
    const int32_t shown = model.CurrentSlot().loop_mode + steps;
    setChipLabel(loopModeChip, shown == 1 ? "FWD" : shown >= 2 ? "ALT" : "OFF");
    setChipTextColour(loopModeChip, themes.palette().color(steps == 0 ? PaletteKey::loopChipText : PaletteKey::knobModulation));
}

// The stored display name is used first, then a name derived from the source file, then one from
// the sample path. Without any of these, the result is empty.
std::string KepSampleEditorViewWin::CurrentSlotDisplayName() const {
    const EditorSlot& slot = model.CurrentSlot();
    if (!slot.display_file_name.empty()) return slot.display_file_name;
    if (!slot.source_file_name.empty()) return displayNameFromPath(slot.source_file_name);
    if (!slot.sample_path.empty()) return displayNameFromPath(slot.sample_path);
    return {};
}

// The key joins each slot's sample id and byte count. While it matches and text exists, the cached
// text is returned. Audio is counted at its base64 length, so 10 bytes count as (12 / 3) * 4 = 16.
std::string KepSampleEditorViewWin::PresetSizeText() {
    std::string key;
    double total = 0;
    for (const EditorSlot& slot : model.document.slots) {
        const size_t n = slot.sample_data.size();
        key += slot.sample_id + ":" + std::to_string(n) + ";";
        total += static_cast<double>((n + 2) / 3 * 4);
    }
    if (key == presetSizeKey && !presetSizeText.empty()) return presetSizeText;

    // Only the audio is counted from its size; the rest is measured once per audio change.
    EditorDocument copy = model.document;
    // The rest is measured by serialising a copy whose sample data is emptied, plus any raw
    // sequencer JSON.
    for (EditorSlot& slot : copy.slots) slot.sample_data = SampleBytes();
    total += static_cast<double>(writeJsonIndented(writeEditorDocumentJson(copy)).size());
    if (model.rawSequencerJson) total += static_cast<double>(model.rawSequencerJson->size());

    char text[32];
    // Below 1,000,000 the size is shown in whole KB, for example 345678 gives "346 KB". Otherwise
    // it is shown in MB with one decimal, for example 2,500,000 gives "2.5 MB".
    if (total < 1000000.0)
        std::snprintf(text, sizeof text, "%.0f KB", total / 1000.0);
    else
        std::snprintf(text, sizeof text, "%.1f MB", total / 1000000.0);
    presetSizeKey = key;
    presetSizeText = text;
    return presetSizeText;
}

void KepSampleEditorViewWin::LayoutTopBar() {
    // Without the sequencer, every listed control moves 70 to the right, so undo sits at 616
    // instead of 546. The step-record chip is shown only with the sequencer.
    const double offset = model.useSequencer ? 0 : 70;
    if (stepRecordChip != nullptr) setVisibility(stepRecordChip, model.useSequencer);
    struct Place {
        Widget* view;
        CRect rect;
    };
    const Place places[] = {
        {masterVolumeKnob, CRect::fromSize(510, 17, 16, 16)}, {undoChip, CRect::fromSize(546, 11, 32, 28)},
        {redoChip, CRect::fromSize(588, 11, 32, 28)},         {midiLearnExitChip, CRect::fromSize(374, 11, 116, 28)},
        {soloClearChip, CRect::fromSize(458, 11, 32, 28)},
    };
    for (const Place& place : places) {
        if (place.view == nullptr) continue;
        const CRect target = place.rect.offset(offset, 0);
        // A view already in place is skipped. A moved view is invalidated at both its old and new
        // rectangles.
        if (place.view->getViewSize() == target) continue;
        place.view->invalid();
        place.view->setViewSize(target);
        place.view->invalid();
    }
}

bool KepSampleEditorViewWin::AnySlotSoloed() const {
    return std::any_of(model.document.slots.begin(), model.document.slots.end(), [](const EditorSlot& s) { return s.solo; });
}

// Nothing happens when no slot is soloed. Otherwise the engine gets the new config, parameter
// edits are reported, an undo step is committed and the panel is refreshed. The clear chip is then
// hidden, since no solo remains.
void KepSampleEditorViewWin::ClearAllSolo() {
    if (!AnySlotSoloed()) return;
    for (EditorSlot& slot : model.document.slots) slot.solo = false;
    model.PushEngineConfig();
    ReportParameterEdits(false);
    model.CommitUndoSnapshot();
    SyncSamplerPanel();
    setVisibility(soloClearChip, AnySlotSoloed());
    ShowLastChanged("SOLO", "ALL OFF");
}

} // namespace kep::vst3
