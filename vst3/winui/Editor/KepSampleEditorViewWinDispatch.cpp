// Control dispatch: every control of the panels reports here with its tag; the tag decides what
// changes in the document and the engine, and the last-changed label announces it.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "vst3/winui/Dialogs/ModalDialog.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Editor/SamplerKnobSpecs.h"
#include "vst3/winui/Editor/TextEdit.h"
#include "vst3/winui/Files/SampleImport.h"
#include "vst3/winui/Widgets/Chip.h"
#include "vst3/winui/Widgets/LastChangedLabel.h"
#include "vst3/winui/Widgets/Led.h"
#include "vst3/winui/Widgets/TopBarChip.h"

namespace kep::vst3 {

using namespace winui;

namespace {


// Text for two-state toggles in the last-changed label.
const char* onOff(bool on) { return on ? "ON" : "OFF"; }

// Rounds a control value to the nearest int, with halves away from zero (2.5 gives 3, -2.5 gives
// -3). NaN and infinity give 0, and values beyond the int range are clamped first so lround cannot
// overflow.
int nearestInt(float value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::lround(std::clamp<double>(value, -2147483647.0, 2147483647.0)));
}

} // namespace

// Maps a 0..1000 knob to whole dB. The lower half follows a square-root curve from -48 dB up to 0
// at 500, and the upper half rises linearly to +12 at 1000. For example, 125 gives sqrt(0.25) =
// 0.5, so -24 dB; 750 gives +6.
int32_t KepSampleEditorViewWin::VolumeDbFromKnob(int32_t value) {
    const double x = std::clamp(value / 1000.0, 0.0, 1.0);
    const double db = x <= 0.5 ? -48.0 * (1.0 - std::sqrt(2.0 * x)) : 24.0 * (x - 0.5);
    return static_cast<int32_t>(std::lround(db));
}

// Whole milliseconds from the model's clock, or 0 when the model has none.
double KepSampleEditorViewWin::NowMs() const { return model.nowMs ? std::floor(model.nowMs()) : 0.0; }

// The label's deadline is three seconds from now.
void KepSampleEditorViewWin::ShowLastChanged(const std::string& name, const std::string& value) {
    if (lastChangedLabel == nullptr) return;
    lastChangedLabel->SetText(name, value);
    lastChangedDeadline = NowMs() + 3000;
}

// Only the listed tags produce text; any other tag returns without touching the label. Volume
// shows signed dB, and the three sample points show a tenth of the value as a percent (505 gives
// 50.5%). The rest show plain integers.
void KepSampleEditorViewWin::ShowValueText(int32_t tag, int32_t value) {
    char text[32];
    const char* name = nullptr;
    switch (tag) {
    case 2020: name = "MIDI CHANNEL"; break;
    case 2021: name = "ROOT KEY"; break;
    case 5008: name = "VOLUME"; break;
    case 6100: name = "START"; break;
    case 6101: name = "END"; break;
    case 6102: name = "LOOP"; break;
    case 6200: name = "RANDOM START"; break;
    case 6201: name = "X-FADE"; break;
    case 6202: name = "VEL > LPF"; break;
    case 6203: name = "VEL > LEVEL"; break;
    case 6204: name = "PORTAMENTO"; break;
    case 6300: name = "REC INPUT"; break;
    case 6301: name = "MONITOR INPUT"; break;
    default: return;
    }
    if (tag == 5008)
        std::snprintf(text, sizeof text, "%+d dB", value);
    else if (tag >= 6100 && tag <= 6102)
        std::snprintf(text, sizeof text, "%.1f%%", value / 10.0);
    else
        std::snprintf(text, sizeof text, "%d", value);
    ShowLastChanged(name, text);
}

// Names the slot from the display name of a path, returning early when it is unchanged. Otherwise
// it pushes the engine config, reports edits, commits an undo snapshot, then resyncs the panel and
// waveform dialog.
void KepSampleEditorViewWin::RenameCurrentSlot(const std::string& text) {
    const std::string name = displayNameFromPath(text);
    EditorSlot& slot = model.CurrentSlot();
    if (name == slot.display_file_name) return;
    slot.display_file_name = name;
    model.PushEngineConfig();
    ReportParameterEdits(false);
    model.CommitUndoSnapshot();
    SyncSamplerPanel();
    model.RefreshWaveformDialog();
}

// Shared ending of the slot toggle cases below.
void KepSampleEditorViewWin::slotTail() {
    model.SamplerParamsChanged();
    SyncSamplerPanel();
    model.RefreshWaveformDialog();
}

// Dispatch goes by tag ranges first, then single tags, then sampler knob rows; anything left falls
// through to DispatchDialogTag.
void KepSampleEditorViewWin::valueChanged(Control* control) {
    if (control == nullptr) return;
    const int32_t tag = control->getTag();
    const float value = control->getValue();
    const bool pressed = value > 0.5f;

    // Slot buttons select a slot, or copy into the pressed slot while a copy source is set.
    if (tag >= 1000 && tag <= 1005) {
        if (copySourceSlot < 0)
            SelectSlot(tag - 1000);
        else
            CopySlotInto(tag - 1000);
        return;
    }
    // Every other control leaves copy mode, so the mode survives only slot-button presses and its
    // own toggle.
    if (tag != 2031) CancelSlotCopyMode();

    // Record buttons: each slot has one bit in recMask, set on press and cleared on release, and
    // capture start or stop goes to the engine when that hook exists. The LED follows the mask and
    // is redrawn only on change.
    if (tag >= 1100 && tag <= 1105) {
        const int slot = tag - 1100;
        const KepVst3EngineHooks& h = model.hooks;
        if (pressed) {
            recMask |= 1u << slot;
            if (h.captureStart != nullptr) h.captureStart(h.engine, slot);
        } else {
            recMask &= ~(1u << slot);
            if (h.captureStop != nullptr) h.captureStop(h.engine, slot);
        }
        const bool lit = (recMask & (1u << slot)) != 0;
        if (Led* led = recLights[static_cast<size_t>(slot)]; led != nullptr && led->lit != lit) {
            led->lit = lit;
            led->invalid();
        }
        return;
    }
    // Mute buttons write to the slot the tag names, not the current slot.
    if (tag >= 1200 && tag <= 1205) {
        model.document.slots[static_cast<size_t>(tag - 1200)].mute = pressed;
        model.PushEngineConfig();
        ReportParameterEdits(false);
        model.CommitUndoSnapshot();
        SyncSamplerPanel();
        return;
    }
    if (tag >= 3100 && tag <= 3106) {
        SelectLaneKind(kLaneKindButtons[static_cast<size_t>(tag - 3100)]);
        return;
    }
    if (tag >= 3200 && tag <= 3203) {
        SelectPage(tag - 3200);
        return;
    }
    if (tag >= 3300 && tag <= 3307) {
        PressPatternChip(tag - 3300);
        return;
    }
    if (tag >= 3400 && tag <= 3407) {
        PressSceneChip(tag - 3400);
        return;
    }

    // From here on the value is an integer. Slot tags need a current slot in 0..5; the clamp only
    // keeps the reference valid for the other tags.
    const int v = nearestInt(value);
    const bool slotTag = (tag >= 2000 && tag <= 2035) || (tag >= 6000 && tag <= 6204);
    const int current = model.currentSlotIndex;
    if (slotTag && (current < 0 || current > 5)) return;
    EditorSlot& slot = model.document.slots[static_cast<size_t>(std::clamp(current, 0, 5))];
    EditorDocument& doc = model.document;
    const KepVst3EngineHooks& h = model.hooks;

    switch (tag) {
    case 2000:
        slot.mute = pressed;
        ShowLastChanged("MUTE", onOff(pressed));
        slotTail();
        return;
    case 2001:
        slot.solo = pressed;
        ShowLastChanged("SOLO", onOff(pressed));
        slotTail();
        return;
    case 2002:
        if (!pressed) return;
        // Steps through 0..5, wrapping 5 to (5+7)%6 = 0, shown as MASTER. The inner modulo keeps a
        // negative value from giving a negative result.
        slot.output = ((slot.output % 6) + 7) % 6;
        ShowLastChanged("OUTPUT", slot.output == 0 ? std::string("MASTER") : "OUT " + std::to_string(slot.output));
        slotTail();
        return;
    case 2010:
        if (!pressed) return;
        slot.voice_mode = slot.voice_mode == 0 ? 1 : 0;
        ShowLastChanged("VOICE MODE", slot.voice_mode == 0 ? "POLY" : "MONO");
        slotTail();
        return;
    case 2011:
        if (!pressed) return;
        slot.lfo_phase_mode = slot.lfo_phase_mode != 1 ? 1 : 0;
        ShowLastChanged("LFO PHASE", slot.lfo_phase_mode == 1 ? "FREE" : "TRIG");
        slotTail();
        return;
    case 2012:
        if (!pressed) return;
        // The same stepping over three values, so 2 wraps to 0.
        slot.lfo_target = ((slot.lfo_target % 3) + 4) % 3;
        ShowLastChanged("LFO TARGET", slot.lfo_target == 0 ? "PITCH" : slot.lfo_target == 1 ? "LPF" : "LOOP");
        slotTail();
        return;
    case 2013:
        if (!pressed) return;
        slot.loop_mode = ((slot.loop_mode % 3) + 4) % 3;
        ShowLastChanged("LOOP MODE", slot.loop_mode == 0 ? "OFF" : slot.loop_mode == 1 ? "FWD" : "ALT");
        slotTail();
        return;
    case 2020:
        slot.channel = v;
        model.SamplerParamsChanged();
        ShowValueText(2020, v);
        return;
    case 2021:
        slot.root_key = v;
        model.SamplerParamsChanged();
        ShowValueText(2021, v);
        return;
    case 2031:
        if (pressed) ToggleCopySlotMode();
        return;
    case 2032:
        if (!pressed) return;
        DispatchDialogTag(tag, pressed);
        // The tag is dispatched first, closing the waveform dialog, before the confirmation. The
        // slot number shows one-based.
        AskConfirm("Clear slot", "Clear \"slot " + std::to_string(current + 1) + "\" ?", "Clear",
                   [this] { ClearCurrentSlot(); });
        return;
    case 2035: {
        // Press and hold previews the slot; the press is also a played note for step recording.
        const int index = std::clamp(current, 0, 5);
        if (pressed) {
            if (h.slotPreviewNoteOn != nullptr) h.slotPreviewNoteOn(h.engine, index, slot.root_key);
            // Step recording takes the press only when the slot has audio, at velocity 100 on the
            // slot's channel.
            if (!slot.sample_data.empty()) StepRecordNote(slot.root_key, 100, slot.channel, std::nan(""));
        } else if (h.slotPreviewNoteOff != nullptr) {
            h.slotPreviewNoteOff(h.engine, index, slot.root_key);
        }
        return;
    }
    case 2040:
        if (!pressed) return;
        // Cycles the input mode through three values and sends it to the engine with the current
        // gain and monitor level.
        doc.rec_input_mode = ((doc.rec_input_mode % 3) + 4) % 3;
        if (h.setInputCaptureConfig != nullptr)
            h.setInputCaptureConfig(h.engine, doc.rec_input_mode, doc.rec_input_gain, doc.rec_monitor_level);
        model.SamplerParamsChanged();
        SyncSamplerPanel();
        return;
    case 4000: SetSwingFromKnob(); return;
    case 4001:
        if (pressed && h.setResyncArmed != nullptr) h.setResyncArmed(h.engine, 1);
        return;
    case 4002:
        if (pressed) ShowLaunchResolutionMenu();
        return;
    case 4003: ToggleMode(sceneCopyMode, sceneSwapMode, [this] { CopyScene(); }); return;
    case 4004: ToggleMode(sceneSwapMode, sceneCopyMode, {}); return;
    case 4005: ToggleMode(patternCopyMode, patternSwapMode, [this] { CopyPattern(); }); return;
    case 4006: ToggleMode(patternSwapMode, patternCopyMode, {}); return;
    case 4007: {
        if (!pressed) return;
        const int track = model.currentTrackIndex;
        // The pattern number shows one-based; with no valid current track it reads 1.
        const int number = track >= 0 && track <= 5 ? model.playOptions.patternIndices[static_cast<size_t>(track)] + 1 : 1;
        AskConfirm("Clear pattern", "Clear pattern " + std::to_string(number) + " ?", "Clear", [this] { ResetPattern(); });
        return;
    }
    case 4008: SetLastStepMode(1); return;
    case 4009: SetLastStepMode(2); return;
    case 4010:
        if (pressed) ShowResolutionMenu();
        return;
    case 4011:
        if (pressed) ShowPlayModeMenu();
        return;
    case 4012:
        if (pressed) DoubleLength();
        return;
    case 4013:
        if (pressed) HalveLength();
        return;
    case 4014:
        if (pressed) Transpose(1);
        return;
    case 4015:
        if (pressed) Transpose(-1);
        return;
    case 4016:
        if (pressed) Rotate(true);
        return;
    case 4017:
        if (pressed) Rotate(false);
        return;
    case 5002:
        if (pressed) ShowContextMenu();
        return;
    case 5003:
        if (pressed) Undo();
        return;
    case 5004:
        if (pressed) Redo();
        return;
    case 5005:
        if (!pressed) return;
        // The model's flag is flipped first, then passed on, before the top bar and panel
        // visibility follow.
        model.useSequencer = !model.useSequencer;
        model.SetSequencerEnabled(model.useSequencer);
        SyncTopBar();
        ApplySequencerVisibility();
        ShowLastChanged("SEQUENCER", onOff(model.useSequencer));
        return;
    case 5006:
        if (pressed) ToggleStepRecord();
        return;
    case 5007:
        if (!pressed) return;
        midiToCurrentSlot = !midiToCurrentSlot;
        // The chip is redrawn only when its state differs.
        if (midiToSlotChip != nullptr && midiToSlotChip->on != midiToCurrentSlot) {
            midiToSlotChip->on = midiToCurrentSlot;
            midiToSlotChip->invalid();
        }
        UpdateMidiInCaptureChannel();
        return;
    case 5008:
        doc.master_output_db = VolumeDbFromKnob(v);
        model.SamplerParamsChanged();
        ShowValueText(5008, doc.master_output_db);
        return;
    case 5010:
        // A non-empty name renames the slot; an empty one goes to DispatchDialogTag, which relays
        // out the waveform name field.
        if (TextEdit* field = dynamic_cast<TextEdit*>(control)) {
            if (!field->getText().empty())
                RenameCurrentSlot(field->getText());
            else
                DispatchDialogTag(tag, pressed);
        }
        return;
    // Each change in the prompt field is copied into the dialog. When text is required, OK is
    // enabled only while it is non-empty.
    case kEditorPromptFieldTag:
        if (control == promptField && modalDialog != nullptr) {
            modalDialog->text = promptField->getText();
            if (promptRequiresText) {
                const bool enabled = !modalDialog->text.empty();
                if (modalDialog->okEnabled != enabled) {
                    modalDialog->okEnabled = enabled;
                    modalDialog->invalid();
                }
            }
        }
        return;
    case 5012:
        if (pressed) LeaveMidiLearn();
        return;
    case 5014: return;
    case 5015:
        if (pressed) ClearAllSolo();
        return;
    case 6100:
    case 6101:
    case 6102:
    case 6200:
    case 6201:
    case 6202:
    case 6203:
    case 6204: {
        // Each of these tags writes the rounded value into the one slot field the tag chooses.
        int32_t* field = tag == 6100   ? &slot.sample_start_pm
                         : tag == 6101 ? &slot.sample_end_pm
                         : tag == 6102 ? &slot.sample_loop_pm
                         : tag == 6200 ? &slot.random_start_perc
                         : tag == 6201 ? &slot.loop_crossfade_perc
                         : tag == 6202 ? &slot.filter_vel_to_lpf
                         : tag == 6203 ? &slot.vel_to_level
                                       : &slot.portamento_time;
        *field = v;
        model.SamplerParamsChanged();
        ShowValueText(tag, v);
        return;
    }
    // Gain goes to the engine with the mode and monitor level unchanged, and the model only
    // refreshes its blob snapshot instead of calling SamplerParamsChanged.
    case 6300:
        doc.rec_input_gain = v;
        if (h.setInputCaptureConfig != nullptr) h.setInputCaptureConfig(h.engine, doc.rec_input_mode, v, doc.rec_monitor_level);
        model.RefreshBlobSnapshot();
        ShowValueText(6300, v);
        return;
    case 6301:
        doc.rec_monitor_level = v;
        if (h.setInputCaptureConfig != nullptr) h.setInputCaptureConfig(h.engine, doc.rec_input_mode, doc.rec_input_gain, v);
        model.RefreshBlobSnapshot();
        ShowValueText(6301, v);
        return;
    default: break;
    }

    // Knob rows 0..13 write through knobSlotField and take their label from the row's spec. Only
    // tags without a case in the switch reach here.
    if (tag >= 6000 && tag <= 6013) {
        const int row = tag - 6000;
        *knobSlotField(slot, row) = v;
        model.SamplerParamsChanged();
        ShowLastChanged(samplerKnobSpecs[static_cast<size_t>(row)].label, std::to_string(v));
        return;
    }
    // Remaining tags such as 2030 and 2033 go to the dialog dispatch, but only when a current slot
    // is valid, because the slot-tag check above returns first.
    DispatchDialogTag(tag, pressed);
}

} // namespace kep::vst3
