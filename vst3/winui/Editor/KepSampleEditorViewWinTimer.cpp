// The 33 ms UI timer: the one road by which the engine's state reaches the editor (restored
// projects, meters, activity, incoming MIDI, controller changes, scene notices, the playhead) and
// the editor's own time-outs (mode blinking, the last-changed label).

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Sequencer.h"
#include "vst3/winui/Dialogs/ModalDialog.h"
#include "vst3/winui/Dialogs/SettingsDialog.h"
#include "vst3/winui/Files/SlotAudio.h"
#include "vst3/winui/Editor/EditorFrame.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Editor/SequencerLaneKinds.h"
#include "vst3/winui/Editor/TextEdit.h"
#include "vst3/winui/Widgets/BarLane.h"
#include "vst3/winui/Widgets/Chip.h"
#include "vst3/winui/Widgets/LastChangedLabel.h"
#include "vst3/winui/Widgets/MiniKnob.h"
#include "vst3/winui/Widgets/PadButton.h"
#include "vst3/winui/Widgets/RecMeter.h"
#include "vst3/winui/Widgets/Rule.h"
#include "vst3/winui/Widgets/TextButton.h"
#include "vst3/winui/Widgets/TextLabel.h"
#include "vst3/winui/Widgets/ToggleLane.h"
#include "vst3/winui/Widgets/TopBarChip.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3 {

using namespace winui;

namespace {

// Counts a widget as shown only when it exists, is visible and has nonzero opacity.
bool shownOnScreen(const Widget* view) { return view != nullptr && view->isVisible() && view->opacity() > 0; }

template <typename View>
void setDimmed(View* view, bool dimmed) {
    // Repaints only when the dimmed flag actually changes.
    if (view == nullptr || view->dimmed == dimmed) return;
    view->dimmed = dimmed;
    view->invalid();
}

// Names of the controller-changed slot parameters by kind; kind 26 is solo.
const char* controllerKindName(int kind) {
    static constexpr const char* kNames[18] = {"COARSE", "ATTACK", "RELEASE", "GAIN",   "HPF",    "LPF",
                                               "FINE",   "DELAY",  "DEPTH",   "SPEED",  "MUTE",   "OCTAVE",
                                               "LEVEL",  "PAN",    "SPREAD",  "END",    "LOOP",   "START"};
    if (kind >= 0 && kind < 18) return kNames[kind];
    return kind == 26 ? "SOLO" : "";
}

// Returns the slot field that a numeric controller kind writes. Kind 10 (mute) and any unmapped
// kind give null; mute and solo are handled by the caller as flags.
int32_t* controllerField(EditorSlot& slot, int kind) {
    switch (kind) {
    case 0: return &slot.coarse;
    case 1: return &slot.env_attack;
    case 2: return &slot.env_release;
    case 3: return &slot.filter_gain;
    case 4: return &slot.filter_hpf;
    case 5: return &slot.filter_lpf;
    case 6: return &slot.fine;
    case 7: return &slot.lfo_delay;
    case 8: return &slot.lfo_depth;
    case 9: return &slot.lfo_rate;
    case 11: return &slot.octave;
    case 12: return &slot.output_level;
    case 13: return &slot.output_pan;
    case 14: return &slot.output_spread;
    case 15: return &slot.sample_end_pm;
    case 16: return &slot.sample_loop_pm;
    case 17: return &slot.sample_start_pm;
    default: return nullptr;
    }
}

} // namespace

// Runs once per tick. The theme file is re-read at most once a second. A changed restore
// generation reloads the whole document from the engine, resyncs the views, resets undo and
// reports parameters. A queued theme rebuild follows, then the meters, activity bars and the
// engine polls, in order.
void KepSampleEditorViewWin::OnUiTimer() {
    const KepVst3EngineHooks& h = model.hooks;
    const double now = NowMs();
    RefreshThemePalette();
    if (now - lastThemeCheckMs > 1000) {
        lastThemeCheckMs = now;
        ReloadThemeFile(false);
    }

    if (h.restoredBlobGeneration != nullptr && h.restoredBlobGeneration(h.engine) != model.restoredBlobGeneration) {
        LoadDocumentFromEngine();
        SyncAllViews();
        ResetUndoHistory();
        ReportRestoredParameterValues();
        ApplySequencerVisibility();
    }
    // After a restore, so that a preset it could not load is told of in the same tick.
    FollowKeptState();
    if (themes.themeRebuildPending) {
        themes.themeRebuildPending = false;
        RebuildUi();
    }

    if (h.inputMeterDb != nullptr) inputMeterDb = h.inputMeterDb(h.engine);
    if (inputMeter != nullptr) {
        const bool active = model.document.rec_input_mode != 0;
        // A non-finite meter reading shows as -96 dB; the meter repaints only on a change of at
        // least 0.05 dB or of its active flag.
        const double level = std::isfinite(inputMeterDb) ? inputMeterDb : -96.0;
        if (std::abs(inputMeter->levelDb - level) >= 0.05 || inputMeter->active != active) {
            inputMeter->levelDb = level;
            inputMeter->active = active;
            inputMeter->invalid();
        }
    }
    if (h.slotActivityMask != nullptr) {
        activityMask = static_cast<uint32_t>(h.slotActivityMask(h.engine));
        for (int n = 0; n < 6; ++n)
            if (Rule* bar = slotActivityBars[static_cast<size_t>(n)]) {
                // Bit n of the engine's mask shows or hides slot n's activity bar.
                const bool on = (activityMask & (1u << n)) != 0;
                if (bar->isVisible() != on) {
                    bar->setVisible(on);
                    bar->invalid();
                }
            }
    }

    SyncTopBar();
    UpdateMidiInCaptureChannel();
    PollFinishedRecordings();
    PollIncomingMidi();
    PollControllerChanges();
    PollLastControllerSeen();
    PollSceneLaunchNotices();
    ReportSceneChange();
    PollControlModulation();
    UpdatePendingLaunches();
    SyncLaunchProgress();

    if (sceneCopyMode || sceneSwapMode || patternCopyMode || patternSwapMode || copySourceSlot >= 0) {
        // About ten seconds of an armed mode without a target give it up.
        if (blinkCounter++ >= 303) {
            sceneCopyMode = sceneSwapMode = patternCopyMode = patternSwapMode = false;
            if (copySourceSlot >= 0) CancelSlotCopyMode();
            blinkCounter = 0;
        }
        SyncModeBlink();
        SyncPadBlink();
    }

    SyncPlayhead();
    // A deadline of 0 means no pending clear.
    if (lastChangedDeadline > 0 && now >= lastChangedDeadline) {
        lastChangedDeadline = 0;
        ClearLastChangedLabel();
    }

    // Each text field is re-laid out only while it is on screen and its own dialog is not open.
    if (shownOnScreen(promptField) && (modalDialog == nullptr || !modalDialog->shown)) LayoutModalPromptField();
    if (shownOnScreen(presetNameField) && !PresetBrowserOpen()) LayoutPresetNameField();
    if (shownOnScreen(waveformNameField) && !WaveformDialogOpen()) LayoutWaveformNameField();
    SyncWaveformDisplays();
    SyncSoloChip();
}

// Rebuilds every widget from scratch. The stored widget pointers are cleared before BuildUi
// recreates them. Undo/redo dimming, MIDI learn and sequencer visibility are reapplied, and the
// settings dialog is reopened if it was showing.
void KepSampleEditorViewWin::RebuildUi() {
    if (frame_ == nullptr) return;
    const bool settingsShown = settingsDialog != nullptr && settingsDialog->isVisible();
    menuPurpose = 0;
    frame_->removeAllChildren();
    clearViewPointers();
    BuildUi();
    SyncAllViews();
    model.UpdateUndoRedoButtons();
    SetChipDimmed(undoChip, model.undoButtonDimmed());
    SetChipDimmed(redoChip, model.redoButtonDimmed());
    SyncMidiLearnViews();
    ApplySequencerVisibility();
    frame_->setNeedsDisplay();
    if (settingsShown) OpenSettingsDialog();
}

void KepSampleEditorViewWin::SyncAllViews() {
    SyncTopBar();
    SyncSamplerPanel();
    SyncSequencerPanel();
    SyncPlayhead();
}

void KepSampleEditorViewWin::SyncTopBar() {
    if (presetNameButton != nullptr) presetNameButton->setText(model.document.preset_name);
    if (presetSizeLabel != nullptr) presetSizeLabel->setText(PresetSizeText());
    if (sequencerChip != nullptr) {
        if (sequencerChip->on != model.useSequencer) {
            sequencerChip->on = model.useSequencer;
            sequencerChip->invalid();
        }
        const ui::Color text = winui::scaledAlpha(themes.palette().color(PaletteKey::topbarButtonText), model.useSequencer ? 1.0 : 0.6);
        if (sequencerChip->textColor != text) {
            sequencerChip->textColor = text;
            sequencerChip->invalid();
        }
    }
    if (masterVolumeKnob != nullptr) {
        const double m = model.document.master_output_db;
        // Maps decibels to a 0..1 knob position. At or below 0 dB it is quadratic: -48 gives 0,
        // -24 gives 0.125 and 0 gives 0.5. Above 0 dB it is linear, so +12 gives 1.0. The knob
        // stores thousandths, so 0.125 becomes 125.
        const double x = m <= 0 ? 0.5 * std::pow(m / 48.0 + 1.0, 2.0) : m * 0.5 / 12.0 + 0.5;
        masterVolumeKnob->setValue(static_cast<float>(std::lround(x * 1000.0)));
        masterVolumeKnob->invalid();
    }
    SyncSoloChip();
    LayoutTopBar();
}

void KepSampleEditorViewWin::SyncSoloChip() {
    if (soloClearChip == nullptr) return;
    const bool soloed = AnySlotSoloed();
    // Acts only on a change; it repaints before and after toggling so both the old and the new
    // state are redrawn.
    if (shownOnScreen(soloClearChip) == soloed) return;
    soloClearChip->invalid();
    soloClearChip->setVisible(soloed);
    soloClearChip->invalid();
}

void KepSampleEditorViewWin::UpdateMidiInCaptureChannel() {
    const KepVst3EngineHooks& h = model.hooks;
    if (h.setMidiInCaptureChannel == nullptr) return;
    int channel = -1;
    const int current = model.currentSlotIndex;
    if (midiToCurrentSlot && current >= 0 && current <= 5) {
        const int32_t c = model.document.slots[static_cast<size_t>(current)].channel;
        // Document channels 1..16 become engine channels 0..15; values below 1 give 0 and values
        // of 16 or more give 15. -1 means no capture, and the hook is called only when the channel
        // changes.
        channel = c < 1 ? 0 : c >= 16 ? 15 : c - 1;
    }
    if (channel == lastCaptureChannel) return;
    lastCaptureChannel = channel;
    h.setMidiInCaptureChannel(h.engine, channel);
}

void KepSampleEditorViewWin::PollFinishedRecordings() {
    const KepVst3EngineHooks& h = model.hooks;
    if (h.dequeueFinishedCaptureSlotIndex == nullptr) return;
    // At most six a tick, so a flood of recordings never stalls the editor.
    for (int pass = 0; pass < 6; ++pass) {
        const int32_t slot = h.dequeueFinishedCaptureSlotIndex(h.engine);
        if (slot < 0) return;
        // A negative frame count is treated as 0. The capture is released right after copying, and
        // a copy that reached the engine's maximum is flagged as cut off.
        const int32_t frames = h.finishedCaptureFrameCount != nullptr ? std::max(h.finishedCaptureFrameCount(h.engine), 0) : 0;
        if (frames > 0 && h.copyFinishedCaptureFrames != nullptr) {
            std::vector<int16_t> samples(static_cast<size_t>(frames), 0);
            const int32_t count = h.copyFinishedCaptureFrames(h.engine, samples.data(), frames);
            if (h.releaseFinishedCapture != nullptr) h.releaseFinishedCapture(h.engine);
            if (count >= 1) {
                samples.resize(static_cast<size_t>(std::min(count, frames)));
                const int32_t limit = h.captureMaxFrames != nullptr ? h.captureMaxFrames(h.engine) : 2147483647;
                slotAudio().StoreFinishedRecording(slot, samples, count >= limit);
            }
            continue;
        }
        // A capture with no frames, or no copy hook, is still released so the queue can move on.
        if (h.releaseFinishedCapture != nullptr) h.releaseFinishedCapture(h.engine);
    }
}

void KepSampleEditorViewWin::PollIncomingMidi() {
    const KepVst3EngineHooks& h = model.hooks;
    if (h.popIncomingMIDIMessageWithBeat == nullptr) return;
    uint8_t status = 0, data1 = 0, data2 = 0;
    double beat = 0;
    while (h.popIncomingMIDIMessageWithBeat(h.engine, &status, &data1, &data2, &beat) != 0) {
        // Every queued message is drained. Only note-ons with nonzero velocity are recorded, since
        // velocity 0 acts as note-off, and the channel is passed 1-based. Due pending notes are
        // flushed afterwards.
        if ((status & 0xF0) == 0x90 && data2 != 0 && stepRecordEnabled)
            StepRecordNote(data1, data2, (status & 0x0F) + 1, beat);
    }
    FlushPendingStepNotes(false);
}

void KepSampleEditorViewWin::PollControllerChanges() {
    const KepVst3EngineHooks& h = model.hooks;
    if (h.popSlotSettingChange == nullptr) return;
    bool changed = false;
    std::vector<int32_t> learned;
    int32_t setByHost = 0;
    for (int32_t e = h.popSlotSettingChange(h.engine, &setByHost); e >= 0;
         e = h.popSlotSettingChange(h.engine, &setByHost)) {
        // Decodes one event: bits 0..11 hold the value offset by 2048, bits 12..16 the kind, and
        // bits 17 and up the slot. Example: 0x2A805 is slot 1, kind 10 (mute), value 5, so mute
        // turns on. Events above 0xBFFFF, which would be slot 6 or more, and kinds 18..25 are
        // skipped.
        const int kind = (e >> 12) & 0x1F;
        const int slotIndex = e >> 17;
        const int32_t value = (e & 0xFFF) - 2048;
        if (e > 0xBFFFF || kind > 26 || (kind >= 18 && kind <= 25)) continue;
        EditorSlot& slot = model.document.slots[static_cast<size_t>(slotIndex)];
        std::string text;
        if (kind == 10 || kind == 26) {
            bool& flag = kind == 10 ? slot.mute : slot.solo;
            if (flag == (value != 0)) continue;
            flag = value != 0;
            text = flag ? "ON" : "OFF";
        } else {
            int32_t* field = controllerField(slot, kind);
            if (field == nullptr || *field == value) continue;
            *field = value;
            text = std::to_string(value);
        }
        changed = true;
        // Only changes the host did not set itself are passed on as learned events.
        if (setByHost == 0) learned.push_back(e);
        model.RefreshBlobSnapshot();
        if (slotIndex == model.currentSlotIndex) SyncSamplerPanel();
        if (lastChangedLabel != nullptr) {
            lastChangedLabel->SetText(controllerKindName(kind), text);
            // The label shows the parameter name and new value for 3 seconds.
            lastChangedDeadline = NowMs() + 3000;
        }
    }
    if (changed) FollowEngineSettingChanges(learned);
}

void KepSampleEditorViewWin::PollLastControllerSeen() {
    const KepVst3EngineHooks& h = model.hooks;
    if (h.lastCCSeen == nullptr) return;
    const int32_t seen = h.lastCCSeen(h.engine);
    if (seen == lastControllerSeen) return;
    lastControllerSeen = seen;
    // A value of 0 means no controller seen. Only the low 7 bits, the controller number, are
    // assigned, and only when the value changes.
    if (seen != 0) AssignMidiLearnController(seen & 0x7F);
}

void KepSampleEditorViewWin::PollSceneLaunchNotices() {
    const KepVst3EngineHooks& h = model.hooks;
    if (h.popSceneLaunchNoticeFrom == nullptr && h.popSceneLaunchNotice == nullptr) return;
    for (;;) {
        double beat = std::nan("");
        int32_t setByHost = 0;
        // The richer hook also reports whether the host launched the scene; the older one is used
        // only when it is absent.
        const int32_t scene = h.popSceneLaunchNoticeFrom != nullptr ? h.popSceneLaunchNoticeFrom(h.engine, &beat, &setByHost)
                                                                    : h.popSceneLaunchNotice(h.engine, &beat);
        if (scene < 0) break;
        // A scene outside the preset list is dropped and the queue keeps draining.
        if (!model.sequencerPresent || static_cast<size_t>(scene) >= model.sequencer.chordPresets.size()) continue;
        if (setByHost != 0) hostSetScene = scene;
        if (std::isfinite(beat)) {
            const int32_t r = model.sequencer.sceneLaunchResolution;
            // Launch times are kept in sixteenths: beat 33.0 gives step 132. The span is 16 /
            // resolution for resolutions up to 16, so 4 gives 4 and 1 gives 16; higher resolutions
            // give 1, and a resolution of 0 or below is treated as 1.
            const double target = std::round(beat * 4.0);
            pendingSceneLaunch.present = true;
            pendingSceneLaunch.scene = scene;
            pendingSceneLaunch.targetStep = static_cast<int>(std::clamp(target, -2147483648.0, 2147483647.0));
            pendingSceneLaunch.span = r <= 16 ? 16 / std::max(r, 1) : 1;
            SyncSequencerPanel();
            SyncLaunchProgress();
        } else {
            // A notice without a beat is applied at once.
            ApplyScene(scene, true);
        }
    }
}

void KepSampleEditorViewWin::ReportSceneChange() {
    const KepVst3EngineHooks& h = model.hooks;
    if (h.sendSceneEdit == nullptr || !model.sequencerPresent) return;
    // The shown scene is reported only when it changes. The host-set mark is used once and cleared
    // whether or not it matched.
    const int scene = ShownScene();
    if (scene == lastReportedScene) return;
    lastReportedScene = scene;
    // A scene the host's own parameter launched is the host's already.
    const bool hostHasIt = scene == hostSetScene;
    hostSetScene = -1;
    if (!hostHasIt) h.sendSceneEdit(h.engine, scene);
}

void KepSampleEditorViewWin::PollControlModulation() {
    const KepVst3EngineHooks& h = model.hooks;
    if (h.controlModulation == nullptr) return;
    const int slot = model.CurrentSlotIndexClamped();
    bool changed = false;
    // Reads modulation kinds 1..11 into slots 0..10 and refreshes the readouts only if one of them
    // changed.
    for (int k = 1; k <= 11; ++k) {
        const int32_t v = h.controlModulation(h.engine, slot, k);
        if (controlModulation[static_cast<size_t>(k - 1)] == v) continue;
        controlModulation[static_cast<size_t>(k - 1)] = v;
        changed = true;
    }
    if (changed) SyncModulationReadouts();
}

// Positions are compared in sixteenths. A launch is due once the playhead reaches its target, or
// when the playhead jumped back and the target lay ahead of the last position. Example: target
// 132, last position 130, now 2 after a loop, so it fires instead of waiting for the next pass.
void KepSampleEditorViewWin::UpdatePendingLaunches() {
    if (!pendingSceneLaunch.present && !pendingPatternLaunch.present) {
        lastPositionValid = false;
        return;
    }
    const KepVst3EngineHooks& h = model.hooks;
    double beat = 0;
    const bool moving = h.isTransportMoving != nullptr && h.beatPosition != nullptr && h.isTransportMoving(h.engine) != 0 &&
                        std::isfinite(beat = h.beatPosition(h.engine));
    if (moving) {
        const double p = beat * 4.0;
        const bool jumpedBack = lastPositionValid && lastTransportPosition > p + 1e-9;
        auto due = [&](int target) {
            return p + 1e-9 >= target || (jumpedBack && target > lastTransportPosition + 1e-9);
        };
        if (pendingSceneLaunch.present && due(pendingSceneLaunch.targetStep)) {
            const int scene = pendingSceneLaunch.scene;
            pendingSceneLaunch = {};
            ApplyScene(scene, false);
        }
        if (pendingPatternLaunch.present && due(pendingPatternLaunch.targetStep)) {
            const PendingLaunch launch = pendingPatternLaunch;
            pendingPatternLaunch = {};
            SetTrackPattern(launch.track, launch.pattern, false);
        }
        lastTransportPosition = p;
        lastPositionValid = true;
        return;
    }
    // Without a running transport the launch waits for nothing.
    if (pendingSceneLaunch.present) {
        const int scene = pendingSceneLaunch.scene;
        pendingSceneLaunch = {};
        ApplyScene(scene, true);
    }
    if (pendingPatternLaunch.present) {
        const PendingLaunch launch = pendingPatternLaunch;
        pendingPatternLaunch = {};
        SetTrackPattern(launch.track, launch.pattern, true);
    }
    lastPositionValid = false;
}

// Fills each waiting chip over the span before its target: target 132, span 16 and position 124
// give 0.5. -1 hides the bar. A launch with a span under 4, or a stopped transport, shows none.
// Pattern chips show progress only for the current track.
void KepSampleEditorViewWin::SyncLaunchProgress() {
    const KepVst3EngineHooks& h = model.hooks;
    double beat = 0;
    const bool moving = h.isTransportMoving != nullptr && h.beatPosition != nullptr && h.isTransportMoving(h.engine) != 0 &&
                        std::isfinite(beat = h.beatPosition(h.engine));
    const double p = beat * 4.0;
    auto progressOf = [&](const PendingLaunch& launch) {
        if (!moving || !launch.present || launch.span < 4) return -1.0;
        return std::clamp((p - (launch.targetStep - launch.span)) / launch.span, 0.0, 1.0);
    };
    auto setProgress = [](Chip* chip, double progress) {
        if (chip == nullptr || chip->progress == progress) return;
        chip->progress = progress;
        chip->invalid();
    };
    for (int k = 0; k < 8; ++k)
        setProgress(sceneChips[static_cast<size_t>(k)],
                    pendingSceneLaunch.scene == k ? progressOf(pendingSceneLaunch) : -1.0);
    for (int k = 0; k < 8; ++k)
        setProgress(patternChips[static_cast<size_t>(k)],
                    pendingPatternLaunch.pattern == k && pendingPatternLaunch.track == model.currentTrackIndex
                        ? progressOf(pendingPatternLaunch)
                        : -1.0);
    // The resync chip shows the measure progress clamped to 0..1 while resync is armed, and -1
    // otherwise or when the value is NaN.
    double resync = -1;
    if (h.isResyncArmed != nullptr && h.isResyncArmed(h.engine) != 0)
        resync = h.measureProgress != nullptr ? std::clamp(h.measureProgress(h.engine), 0.0, 1.0) : -1.0;
    if (std::isnan(resync)) resync = -1;
    setProgress(resyncChip, resync);
}

void KepSampleEditorViewWin::SyncModeBlink() {
    // The phase flips every 15 ticks (about half a second): ticks 0..14 dim, 15..29 do not.
    const bool phase = (blinkCounter / 15) % 2 == 0;
    auto mode = [phase](Chip* chip, bool flag) {
        if (chip == nullptr) return;
        chip->setValue(flag ? 1.0f : 0.0f);
        chip->invalid();
        // An armed mode's chip stays lit and is dimmed on alternate phases; the target chips blink
        // the same way.
        setDimmed(chip, flag && phase);
    };
    mode(sceneCopyChip, sceneCopyMode);
    mode(sceneSwapChip, sceneSwapMode);
    mode(patternCopyChip, patternCopyMode);
    mode(patternSwapChip, patternSwapMode);
    for (Chip* chip : sceneChips) setDimmed(chip, (sceneCopyMode || sceneSwapMode) && phase);
    for (Chip* chip : patternChips) setDimmed(chip, (patternCopyMode || patternSwapMode) && phase);
}

void KepSampleEditorViewWin::SyncPadBlink() {
    const bool phase = (blinkCounter / 15) % 2 == 0;
    for (PadButton* pad : slotPads) setDimmed(pad, copySourceSlot >= 0 && phase);
}

void KepSampleEditorViewWin::ClearLastChangedLabel() {
    if (lastChangedLabel != nullptr) lastChangedLabel->SetText("", "");
}

// With the transport stopped the step is -1 and no playhead shows. Each lane maps the global step
// through its own length and the track's direction, then to a column on the current page; a step
// on another page gives -1.
void KepSampleEditorViewWin::SyncPlayhead() {
    const KepVst3EngineHooks& h = model.hooks;
    const int track = std::clamp(model.currentTrackIndex, 0, 5);
    const bool stopped = h.isTransportMoving == nullptr || h.isTransportMoving(h.engine) == 0;
    const int64_t step = stopped || h.currentStepGlobal == nullptr ? -1 : h.currentStepGlobal(h.engine, track);
    const SequencerTrackConfig& config = model.sequencerConfig.tracks[static_cast<size_t>(track)];
    auto column = [&](int32_t length) {
        if (step < 0 || length < 1) return -1;
        const int32_t c = computeStepIndex(step, length, config.direction, track) - currentPage * 16;
        return c >= 0 && c < 16 ? c : -1;
    };
    auto setPlayhead = [](auto* lane, int c) {
        if (lane == nullptr || lane->playhead == c) return;
        lane->playhead = c;
        lane->invalid();
    };
    setPlayhead(gateLane, column(config.laneLengths[kLengthGate]));
    setPlayhead(tieLane, column(config.laneLengths[kLengthTie]));
    setPlayhead(barLane, column(laneLastStep(config, selectedLaneKind)));

    int playingPage = -1;
    const int32_t gateLength = config.laneLengths[kLengthGate];
    // The gate lane decides the playing page, capped at the last page 3. That page chip gets a
    // faint top accent and the others a transparent one.
    if (step >= 0 && gateLength >= 1) playingPage = std::min(computeStepIndex(step, gateLength, config.direction, track) / 16, 3);
    const ui::Color mark = winui::scaledAlpha(themes.palette().color(PaletteKey::stepsText), 0.2);
    const ui::Color none = ui::Color::fromRGBA32(0xFFFFFF00);
    for (int page = 0; page < 4; ++page) {
        Chip* chip = pageChips[static_cast<size_t>(page)];
        const ui::Color colour = page == playingPage ? mark : none;
        if (chip == nullptr || chip->topAccentColor == colour) continue;
        chip->topAccentColor = colour;
        chip->invalid();
    }
    SyncBeatCounter();
}

} // namespace kep::vst3
