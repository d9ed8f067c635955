// Editing the current pattern of the current track: single steps, whole lanes, last steps, the
// pattern transforms, and the resolution, play-direction and control-target menus.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/SequencerDocument.h"
#include "vst3/winui/Dialogs/DropdownList.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Editor/SequencerLaneKinds.h"
#include "vst3/winui/Widgets/BarLane.h"
#include "vst3/winui/Widgets/Chip.h"
#include "vst3/winui/Widgets/SwingKnob.h"
#include "vst3/winui/Widgets/ToggleLane.h"

namespace kep::vst3 {

using namespace winui;

namespace {

// Writes the first note of a chord step, growing the note lists up to the step.
void setChordRoot(SequencerLane& lane, size_t step, int32_t value) {
    // Only chord lanes keep note lists. The list grows with empty chords up to the step (step 5 on
    // three lists makes six), then an empty chord gets the value as its one note, while a chord
    // that has notes keeps all but its first.
    if (!lane.holdsChords) return;
    if (lane.stepNotes.size() <= step) lane.stepNotes.resize(step + 1);
    std::vector<int32_t>& notes = lane.stepNotes[step];
    if (notes.empty())
        notes.push_back(value);
    else
        notes[0] = value;
}

// Every lane kind takes its default lane, with direction 0 and resolution 16; ResetPattern uses
// it.
SequencerPattern makeDefaultPattern() {
    SequencerPattern pattern;
    for (int32_t kind = 0; kind < kSequencerLaneKinds; ++kind) pattern.lanes[static_cast<size_t>(kind)] = defaultSequencerLane(kind);
    pattern.direction = 0;
    pattern.resolution = 16;
    return pattern;
}

// The sequencer's menus open at their chip in the current track's colour.
void openSequencerMenu(KepSampleEditorViewWin& editor, Chip* anchor, std::vector<DropdownList::Item> items,
                       const DropdownList::Options& options, int purpose) {
    // The purpose is set as the menu opens, so the chosen row can be routed to the right Apply
    // method.
    editor.menuPurpose = purpose;
    editor.dropdownList->SetAccent(editor.CurrentTrackAccentColour());
    editor.dropdownList->SetItems(anchor->getViewSize(), std::move(items), options);
}

} // namespace

// Without a sequencer document the edit is not passed on to the model.
void KepSampleEditorViewWin::CommitSequencerEdit() {
    if (!model.sequencerPresent) return;
    model.SequencerDocumentChanged();
}

// Picking a new kind switches to it; picking the already selected CC A or CC B lane again opens
// its control-target menu instead.
void KepSampleEditorViewWin::SelectLaneKind(int kind) {
    if (kind != selectedLaneKind) {
        selectedLaneKind = kind;
        SyncSequencerPanel();
    } else if (kind == kLaneCcA || kind == kLaneCcB) {
        ShowControlTargetMenu(kind);
    }
}

// Pages are clamped to 0..3, four pages of 16 of the 64 steps; asking for page 7 shows page 3.
void KepSampleEditorViewWin::SelectPage(int page) {
    page = std::clamp(page, 0, 3);
    if (page == currentPage) return;
    currentPage = page;
    SyncSequencerPanel();
}

// Steps outside 0..63 are ignored and values are clamped to the kind's range. An unchanged value
// commits nothing. On the notes lane the chord's first note follows the step value.
void KepSampleEditorViewWin::SetLaneStep(int kind, int step, int value) {
    SequencerLane* lane = model.EditableLane(kind);
    if (lane == nullptr || step < 0 || step >= 64) return;
    const auto [low, high] = laneValueRange(kind);
    const int32_t stored = std::clamp(value, low, high);
    const auto s = static_cast<size_t>(step);
    if (lane->steps[s] == stored) return;
    lane->steps[s] = stored;
    if (kind == kLaneNotes) setChordRoot(*lane, s, stored);
    CommitSequencerEdit();
    SyncLaneValueCaptions();
    SyncContentMarks();
}

void KepSampleEditorViewWin::ClearLane() {
    const int kind = selectedLaneKind;
    SequencerLane* lane = model.EditableLane(kind);
    if (lane == nullptr) return;
    const int32_t value = defaultStepValue(kind);
    std::fill(lane->steps.begin(), lane->steps.end(), value);
    // Each step of a chord lane becomes a one-note chord of the default, with as many note lists
    // as steps.
    if (lane->holdsChords) lane->stepNotes.assign(lane->steps.size(), std::vector<int32_t>{value});
    CommitSequencerEdit();
    SyncSequencerPanel();
}

void KepSampleEditorViewWin::SetLastStepMode(int mode) {
    // Choosing the armed mode again disarms it (0). Mode 1 sets every lane's last step, mode 2 the
    // clicked lane's.
    lastStepMode = lastStepMode == mode ? 0 : mode;
    syncLastStepViews();
}

void KepSampleEditorViewWin::syncLastStepViews() {
    // Gate, tie and bar lanes enter select mode while a mode is armed, and the chip of the armed
    // mode lights; views are redrawn only when their state changes.
    const bool select = lastStepMode != 0;
    for (ToggleLane* lane : {gateLane, tieLane})
        if (lane != nullptr && lane->selectMode != select) {
            lane->selectMode = select;
            lane->invalid();
        }
    if (barLane != nullptr && barLane->selectMode != select) {
        barLane->selectMode = select;
        barLane->invalid();
    }
    if (lastAllChip != nullptr) {
        lastAllChip->setValue(lastStepMode == 1 ? 1.0f : 0.0f);
        lastAllChip->invalid();
    }
    if (lastLaneChip != nullptr) {
        lastLaneChip->setValue(lastStepMode == 2 ? 1.0f : 0.0f);
        lastLaneChip->invalid();
    }
}

void KepSampleEditorViewWin::SetLastStep(int kind, int column) {
    // The mode is disarmed before the pattern is checked, so one click always ends it, even one
    // that sets nothing.
    const int mode = lastStepMode;
    lastStepMode = 0;
    syncLastStepViews();
    SequencerPattern* pattern = CurrentPattern();
    if (pattern == nullptr || mode == 0) return;
    // The column is taken on the current page and made one-based: page 2, column 5 gives 16*2+5 =
    // 37, so last step 38.
    const int32_t last = std::clamp(16 * currentPage + column, 0, 63) + 1;
    if (mode == 1) {
        for (SequencerLane& lane : pattern->lanes) lane.lastStep = last;
    } else if (kind >= 0 && kind < kSequencerLaneKinds) {
        pattern->lanes[static_cast<size_t>(kind)].lastStep = last;
        // The fix lane follows the notes lane's last step so the two stay the same length.
        if (kind == kLaneNotes) pattern->lanes[kLaneFix].lastStep = last;
    }
    CommitSequencerEdit();
    SyncSequencerPanel();
}

void KepSampleEditorViewWin::DoubleLength() {
    SequencerPattern* pattern = CurrentPattern();
    if (pattern == nullptr) return;
    // Each lane copies its first lastStep steps right after them, cut off at 64: with last step
    // 40, steps 0..23 go to 40..63 and last step becomes 64. Lanes with no length or fewer than 64
    // steps are skipped, and chords are copied only when all 64 note lists exist.
    for (SequencerLane& lane : pattern->lanes) {
        const int32_t e = lane.lastStep;
        if (e <= 0 || lane.steps.size() < 64) continue;
        const bool chords = lane.holdsChords && lane.stepNotes.size() == 64;
        for (int32_t j = 0; j < e && e + j < 64; ++j) {
            lane.steps[static_cast<size_t>(e + j)] = lane.steps[static_cast<size_t>(j)];
            if (chords) lane.stepNotes[static_cast<size_t>(e + j)] = collectStepNotes(lane, j);
        }
        lane.lastStep = std::min(2 * e, 64);
    }
    CommitSequencerEdit();
    SyncSequencerPanel();
}

void KepSampleEditorViewWin::HalveLength() {
    SequencerPattern* pattern = CurrentPattern();
    if (pattern == nullptr) return;
    for (SequencerLane& lane : pattern->lanes)
        if (lane.lastStep > 1) lane.lastStep /= 2;
    CommitSequencerEdit();
    SyncSequencerPanel();
}

void KepSampleEditorViewWin::Transpose(int delta) {
    if (delta == 0) return;
    SequencerPattern* pattern = CurrentPattern();
    if (pattern == nullptr) return;
    const SequencerTrack& track = model.sequencer.tracks[static_cast<size_t>(model.currentTrackIndex)];
    SequencerLane& notes = pattern->lanes[kLaneNotes];
    SequencerLane& octave = pattern->lanes[kLaneOctave];
    const int32_t gateLast = pattern->lanes[kLaneGate].lastStep;
    // Only the gate lane's length is transposed, or step 0 alone when the gate lane has no length.
    const int64_t count = gateLast <= 0 ? 1 : std::min<int64_t>(gateLast, static_cast<int64_t>(notes.steps.size()));
    for (int64_t i = 0; i < count && static_cast<size_t>(i) < notes.steps.size(); ++i) {
        const auto s = static_cast<size_t>(i);
        int32_t h = notes.steps[s] + delta;
        int32_t carry = 0;
        // Notes wrap into -12..12 with whole octaves carried: step value 10 with delta +5 gives
        // 15, so 3 and a carry of 1.
        while (h >= 13) {
            h -= 12;
            ++carry;
        }
        while (h <= -13) {
            h += 12;
            --carry;
        }
        // On a poly track every chord note moves by delta less the carried octaves and is clamped;
        // notes 10 and 12 with delta +5 become 3 and 5. Sorting and removing duplicates leaves the
        // lowest note as the step value.
        if (track.poly && notes.holdsChords) {
            std::vector<int32_t> chord = collectStepNotes(notes, static_cast<int32_t>(i));
            for (int32_t& n : chord) n = std::clamp(n + delta - 12 * carry, -12, 12);
            std::sort(chord.begin(), chord.end());
            chord.erase(std::unique(chord.begin(), chord.end()), chord.end());
            if (chord.empty()) chord.push_back(h);
            if (notes.stepNotes.size() <= s) notes.stepNotes.resize(s + 1);
            notes.stepNotes[s] = chord;
            notes.steps[s] = chord.front();
        } else {
            notes.steps[s] = h;
            setChordRoot(notes, s, h);
        }
        if (carry != 0) {
            // A short octave lane is filled out to 64 steps with its default before the carry is
            // added; octaves stay within -3..3.
            if (octave.steps.size() <= s) octave.steps.resize(64, defaultStepValue(kLaneOctave));
            octave.steps[s] = std::clamp(octave.steps[s] + carry, -3, 3);
        }
    }
    CommitSequencerEdit();
    SyncSequencerPanel();
}

void KepSampleEditorViewWin::Rotate(bool left) {
    SequencerPattern* pattern = CurrentPattern();
    if (pattern == nullptr) return;
    for (SequencerLane& lane : pattern->lanes) {
        // Only the first min(lastStep, size) steps rotate: left moves step 0 to the end of that
        // range, right moves the last to the front.
        const int64_t n = std::min<int64_t>(lane.lastStep, static_cast<int64_t>(lane.steps.size()));
        if (n <= 1) continue;
        const auto end = lane.steps.begin() + n;
        if (left)
            std::rotate(lane.steps.begin(), lane.steps.begin() + 1, end);
        else
            std::rotate(lane.steps.begin(), end - 1, end);
        if (!lane.holdsChords) continue;
        if (lane.stepNotes.size() < lane.steps.size()) lane.stepNotes.resize(lane.steps.size());
        const auto notesEnd = lane.stepNotes.begin() + n;
        if (left)
            std::rotate(lane.stepNotes.begin(), lane.stepNotes.begin() + 1, notesEnd);
        else
            std::rotate(lane.stepNotes.begin(), notesEnd - 1, notesEnd);
        // Chords are rotated with their steps, then every chord's first note is set back to its
        // step value.
        for (size_t s = 0; s < lane.steps.size(); ++s) setChordRoot(lane, s, lane.steps[s]);
    }
    CommitSequencerEdit();
    SyncSequencerPanel();
}

void KepSampleEditorViewWin::ResetPattern() {
    SequencerPattern* pattern = CurrentPattern();
    if (pattern == nullptr) return;
    *pattern = makeDefaultPattern();
    CommitSequencerEdit();
    SyncSequencerPanel();
}


// Lists every resolution code in six columns above the chip, checking the pattern's current one.
void KepSampleEditorViewWin::ShowResolutionMenu() {
    const SequencerPattern* pattern = CurrentPattern();
    if (dropdownList == nullptr || resolutionChip == nullptr || pattern == nullptr) return;
    std::vector<DropdownList::Item> items;
    for (int32_t code : kResolutionMenu) {
        DropdownList::Item item;
        item.label = resolutionLabelText(code);
        item.checked = code == pattern->resolution;
        items.push_back(std::move(item));
    }
    DropdownList::Options options;
    options.columns = 6;
    options.above = true;
    options.centred = true;
    openSequencerMenu(*this, resolutionChip, std::move(items), options, kStepResolutionMenu);
}

void KepSampleEditorViewWin::ShowPlayModeMenu() {
    const SequencerPattern* pattern = CurrentPattern();
    if (dropdownList == nullptr || playModeChip == nullptr || pattern == nullptr) return;
    std::vector<DropdownList::Item> items;
    // Six directions, rows 0..5, which is the range ApplyPlayModeChoice accepts.
    for (int32_t direction = 0; direction < 6; ++direction) {
        DropdownList::Item item;
        item.label = std::string(playDirectionSymbol(direction)) + "   " + playDirectionName(direction);
        item.checked = direction == pattern->direction;
        items.push_back(std::move(item));
    }
    DropdownList::Options options;
    options.above = true;
    options.centred = true;
    openSequencerMenu(*this, playModeChip, std::move(items), options, kPlayModeMenu);
}

void KepSampleEditorViewWin::ShowControlTargetMenu(int kind) {
    // CC A's chip is in row 5 and CC B's in row 6; any other kind opens no menu.
    const int row = kind == kLaneCcA ? 5 : kind == kLaneCcB ? 6 : -1;
    if (dropdownList == nullptr || !model.sequencerPresent || row < 0 || laneKindChips[static_cast<size_t>(row)] == nullptr)
        return;
    const int32_t current = CurrentControlTarget(kind);
    std::vector<DropdownList::Item> items;
    for (int32_t target : kControlTargetMenu) {
        DropdownList::Item item;
        item.label = controlTargetName(target);
        item.checked = target == current;
        items.push_back(std::move(item));
    }
    DropdownList::Options options;
    options.width = 170;
    options.xOffset = 40;
    options.yOffset = -25;
    openSequencerMenu(*this, laneKindChips[static_cast<size_t>(row)], std::move(items), options, kControlTargetMenu_);
    // The lane is recorded so the chosen target goes to A or B.
    controlTargetLane = kind;
}

void KepSampleEditorViewWin::ApplyResolutionChoice(int row) {
    SequencerPattern* pattern = CurrentPattern();
    if (pattern == nullptr || row < 0 || row >= static_cast<int>(kResolutionMenu.size())) return;
    int32_t code = kResolutionMenu[static_cast<size_t>(row)];
    // A code that fails the check is stored as 16.
    if (!isValidResolutionCode(code)) code = 16;
    if (code == pattern->resolution) return;
    pattern->resolution = code;
    CommitSequencerEdit();
    SyncSequencerPanel();
}

void KepSampleEditorViewWin::ApplyPlayModeChoice(int row) {
    SequencerPattern* pattern = CurrentPattern();
    if (pattern == nullptr || row < 0 || row > 5 || pattern->direction == row) return;
    pattern->direction = row;
    CommitSequencerEdit();
    SyncSequencerPanel();
}

void KepSampleEditorViewWin::ApplyControlTargetChoice(int row) {
    const int track = model.currentTrackIndex;
    if (!model.sequencerPresent || track < 0 || static_cast<size_t>(track) >= model.sequencer.tracks.size()) return;
    if (row < 0 || row >= static_cast<int>(kControlTargetMenu.size())) return;
    SequencerTrack& t = model.sequencer.tracks[static_cast<size_t>(track)];
    // Any recorded lane other than CC A writes target B.
    int32_t& target = controlTargetLane == kLaneCcA ? t.controlTargetA : t.controlTargetB;
    const int32_t value = kControlTargetMenu[static_cast<size_t>(row)];
    if (target == value) return;
    target = value;
    model.SequencerDocumentChanged();
    SyncSequencerPanel();
}

void KepSampleEditorViewWin::SetSwingFromKnob() {
    if (!model.sequencerPresent || swingKnob == nullptr) return;
    // Swing is clamped to 50..75 percent and written only when it changes.
    const int32_t swing = std::clamp(swingKnob->swing, 50, 75);
    if (swing == model.sequencer.swingPercent) return;
    model.sequencer.swingPercent = swing;
    model.SequencerDocumentChanged();
}

} // namespace kep::vst3
