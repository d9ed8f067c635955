// The drawn editor's sequencer panel: the scene row, the gate and hold lanes, the value lane with
// its lane-kind chips and captions, and the PAGES and PATTERNS rows, each control with its tag.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "ui/Font.h"
#include "vst3/winui/Editor/EditorFrame.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Editor/PanelButtonStyle.h"
#include "vst3/winui/Editor/SequencerLaneKinds.h"
#include "vst3/winui/Widgets/BarLane.h"
#include "vst3/winui/Widgets/Caption.h"
#include "vst3/winui/Widgets/Chip.h"
#include "vst3/winui/Widgets/Panel.h"
#include "vst3/winui/Widgets/SwingKnob.h"
#include "vst3/winui/Widgets/ToggleLane.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3 {

using namespace winui;

namespace {

// Sixteen columns fill the lane exactly: 125.2 + 16 * 54.95 = 1004.4, which is kLaneRight.
constexpr double kGridLeft = 125.2;
constexpr double kGridColumn = 54.95;
constexpr double kLaneRight = 1004.4;
// Used as the "no mark" colour for bottom accents and as a borderless chip edge.
const ui::Color kTransparent = ui::Color::fromRGBA32(0xFFFFFF00);

// Insets the cell by 1 on each side: column 0 spans 126.2 to 179.15.
CRect gridCell(int column, double top, double bottom) {
    return {kGridLeft + kGridColumn * column + 1, top, kGridLeft + kGridColumn * (column + 1) - 1, bottom};
}

// Alpha is multiplied without rounding and capped at 1, so full alpha times 0.7 stays 0.7.
ui::Color unroundedScaledAlpha(ui::Color color, double factor) {
    color.alpha = std::min(1.0, color.alpha * factor);
    return color;
}

ChipStyle sequencerStyle(const ThemePalette& p) {
    ChipStyle s = panelButtonStyle(p);
    s.fontSize = 9.0;
    s.tracking = 0;
    s.boldFont = false;
    s.progressColor = p.color(PaletteKey::sceneActiveBg);
    return s;
}

// The style is taken by value and only the three lit colours are replaced, so the base style
// passed in is left as it was.
ChipStyle litVariant(ChipStyle s, const ui::Color& fill, const ui::Color& border, const ui::Color& text) {
    s.litFillColor = fill;
    s.litBorderColor = border;
    s.litTextColor = text;
    return s;
}

ChipStyle laneStyle(const ThemePalette& p) {
    ChipStyle s;
    s.cornerRadius = 1.8;
    s.fontSize = 9.6;
    s.tracking = 0.6;
    s.boldFont = false;
    s.fillColor = p.color(PaletteKey::panelBg);
    s.borderColor = kTransparent;
    s.textColor = p.color(PaletteKey::stepsMuted);
    s.litFillColor = p.color(PaletteKey::panelBg);
    s.litBorderColor = ui::Color::fromRGBA32(0x666666FF);
    s.litTextColor = p.color(PaletteKey::stepsText);
    s.progressColor = unroundedScaledAlpha(ui::Color::fromRGBA32(0xBCB6A3FF), 0.7);
    s.align = kLeftText;
    s.textInset = 6.4;
    s.chevron = false;
    s.topInset = 3.2;
    s.rightInset = 4.0;
    s.litWhilePressed = false;
    s.secondaryFontSize = 8.8;
    s.secondaryColor = p.color(PaletteKey::stepsMuted);
    s.litSecondaryColor = p.color(PaletteKey::stepsMuted);
    return s;
}

// In this order these are the labels for tags 4012 to 4017.
constexpr const char* kTransformLabels[] = {"x2", "/2", "\u2191", "\u2193", "\u2190", "\u2192"};

// Only steps before lastStep count, capped at the vector's size, and a negative lastStep counts as
// 0. A lane whose lastStep is 0 is empty whatever its steps hold. With positiveOnly set, zero and
// negative values do not count.
bool laneHasContent(const SequencerLane& lane, bool positiveOnly) {
    const int64_t count = std::min<int64_t>(std::max<int32_t>(lane.lastStep, 0), static_cast<int64_t>(lane.steps.size()));
    for (int64_t i = 0; i < count; ++i) {
        const int32_t v = lane.steps[static_cast<size_t>(i)];
        if (positiveOnly ? v > 0 : v != 0) return true;
    }
    return false;
}

// The gate lane counts any non-zero step; the two CC lanes count only positive steps.
bool patternHasContent(const SequencerPattern& pattern) {
    return laneHasContent(pattern.lanes[kLaneGate], false) || laneHasContent(pattern.lanes[kLaneCcA], true) ||
           laneHasContent(pattern.lanes[kLaneCcB], true);
}

// The chip is redrawn only when its accent really changes, so a full sync does not redraw
// unchanged chips.
void setBottomAccent(Chip* chip, const ui::Color& color) {
    if (chip == nullptr || chip->bottomAccentColor == color) return;
    chip->bottomAccentColor = color;
    chip->invalid();
}

} // namespace

// Chip j, with tag 3100 + j, selects lane kind kLaneKindButtons[j].
const std::array<int, 7> KepSampleEditorViewWin::kLaneKindButtons = {2, 4, 5, 6, 7, 8, 9};

void KepSampleEditorViewWin::AddSequencerRowCaption(double y, const std::string& text) {
    if (frame_ == nullptr) return;
    frame_->add(std::make_unique<Caption>(CRect(19.6, y, kGridLeft, y + 20), text,
                                          ui::Font::named("Segoe UI Semibold", 9.6),
                                          themes.palette().color(PaletteKey::stepsMuted), kLeftText, 0.6));
}

// Controls are found by tag, and the chips kept in members are updated later by the sync methods.
// Lane edits map a visible column to a step as 16 * currentPage + column, so page 2, column 3 is
// step 35.
void KepSampleEditorViewWin::BuildSequencerPanel() {
    if (frame_ == nullptr) return;
    const ThemePalette& p = themes.palette();
    auto add = [this](auto view) { return frame_->add(std::move(view)); };
    auto chip = [&](const CRect& rect, int32_t tag, const std::string& label, const ChipStyle& style, bool toggle) {
        return add(std::make_unique<Chip>(rect, this, tag, label, style, toggle));
    };

    const ChipStyle base = sequencerStyle(p);
    const ChipStyle resync = litVariant(base, base.litFillColor, base.litBorderColor, p.color(PaletteKey::sceneActiveText));
    const ChipStyle scene = litVariant(base, p.color(PaletteKey::sceneActiveBg), p.color(PaletteKey::buttonBorder),
                                       p.color(PaletteKey::sceneActiveText));
    ChipStyle menu = base;
    menu.align = kLeftText;
    menu.textInset = 8;
    menu.chevron = true;
    const ChipStyle mode = litVariant(base, p.color(PaletteKey::topbarLitBg), p.color(PaletteKey::topbarLitBorder),
                                      p.color(PaletteKey::topbarLitText));
    const ChipStyle grid = litVariant(base, p.color(PaletteKey::sequencerActiveBg), p.color(PaletteKey::buttonBorder),
                                      p.color(PaletteKey::sequencerActiveText));
    const ChipStyle patternMode = litVariant(grid, p.color(PaletteKey::topbarLitBg), p.color(PaletteKey::topbarLitBorder),
                                             p.color(PaletteKey::topbarLitText));

    // Scene row.
    resyncChip = chip(CRect(10, 342.6, 93.2, 369), 4001, "Resync", resync, false);
    auto swing = std::make_unique<SwingKnob>(CRect(99.6, 339.4, 150.8, 372.2), this, 4000, 0.8);
    swing->swing = 50;
    swing->dragStartPercent = -1;
    swingKnob = add(std::move(swing));
    // Eight chips 74.7 apart and 68.3 wide: scene 8 starts at 680.1 and ends at 748.4, just left
    // of the resolution chip at 754.8.
    for (int s = 0; s < 8; ++s) {
        const double left = 157.2 + 74.7 * s;
        sceneChips[s] = chip(CRect(left, 342.6, left + 68.3, 369), 3400 + s, "Scene " + std::to_string(s + 1), scene, true);
    }
    launchResolutionChip = chip(CRect(754.8, 342.6, 860.4, 369), 4002, "1 bar", menu, false);
    sceneCopyChip = chip(CRect(866.8, 342.6, 937.2, 369), 4003, "Copy", mode, true);
    sceneSwapChip = chip(CRect(943.6, 342.6, 1014, 369), 4004, "Swap", mode, true);

    // Panel body and lanes.
    auto body = std::make_unique<Panel>(CRect(10, 386.6, 1014, 744.2), 8, p.color(PaletteKey::panelBorder));
    // With mouse input off, the body does not take clicks.
    body->setMouseEnabled(false);
    add(std::move(body));

    const ui::Color laneColour = ui::Color::fromRGBA32(0xBCB6A3FF);
    AddSequencerRowCaption(404.2, "GATE");
    auto gate = std::make_unique<ToggleLane>(CRect(kGridLeft, 404.2, kLaneRight, 424.2));
    gate->stateCount = 2;
    gate->color = laneColour;
    gate->onChange = [this](int column, int value) { SetLaneStep(kLaneGate, 16 * currentPage + column, value); };
    gate->onSelect = [this](int column) { SetLastStep(kLaneGate, column); };
    gateLane = add(std::move(gate));

    AddSequencerRowCaption(435.4, "HOLD/LEGATO");
    auto tie = std::make_unique<ToggleLane>(CRect(kGridLeft, 435.4, kLaneRight, 455.4));
    // The tie lane cycles through three states where the gate lane has two.
    tie->stateCount = 3;
    tie->color = laneColour;
    tie->onChange = [this](int column, int value) { SetLaneStep(kLaneTie, 16 * currentPage + column, value); };
    tie->onSelect = [this](int column) { SetLastStep(kLaneTie, column); };
    tieLane = add(std::move(tie));

    const ui::Font captionFont = ui::Font::named("Segoe UI Semibold", 9.6);
    for (int c = 0; c < 16; ++c) {
        valueCaptions[c] = add(std::make_unique<Caption>(
            CRect(kGridLeft + kGridColumn * c, 461.8, kGridLeft + kGridColumn * (c + 1), 473), "", captionFont,
            p.color(PaletteKey::stepsMuted), kCenterText, 0));
    }

    auto bars = std::make_unique<BarLane>(CRect(kGridLeft, 477.8, kLaneRight, 649.8));
    // Range, centring and stepping come from whichever lane kind is selected when the panel is
    // built, and every bar starts at that minimum.
    const LaneKindInfo info = laneKindInfo(selectedLaneKind);
    bars->minValue = info.minimum;
    bars->maxValue = info.maximum;
    bars->bipolar = info.centred;
    bars->stepped = info.discrete;
    bars->values.fill(info.minimum);
    bars->color = laneColour;
    bars->sizeUnit = 0.8;
    bars->onChange = [this](int column, int value) { SetLaneStep(selectedLaneKind, 16 * currentPage + column, value); };
    bars->onSelect = [this](int column) { SetLastStep(selectedLaneKind, column); };
    // A double click resets one step to its kind's default and resyncs the panel; a triple click
    // clears the whole lane.
    bars->onDoubleClick = [this](int column) {
        SetLaneStep(selectedLaneKind, 16 * currentPage + column, defaultStepValue(selectedLaneKind));
        SyncSequencerPanel();
    };
    bars->onTripleClick = [this] { ClearLane(); };
    barLane = add(std::move(bars));

    const ChipStyle lane = laneStyle(p);
    // The spacing stacks seven chips down the bar lane: the last top is 477.8 + 6 * 25.4857 =
    // 630.71, and adding 19.0857 ends at 649.8, the bar lane's bottom.
    constexpr double kLaneChipStep = 25.4857142857;
    constexpr double kLaneChipHeight = 19.0857142857;
    for (int j = 0; j < 7; ++j) {
        const double top = 477.8 + kLaneChipStep * j;
        laneKindChips[j] = chip(CRect(19.6, top, kGridLeft, top + kLaneChipHeight), 3100 + j,
                                laneKindInfo(kLaneKindButtons[j]).label, lane, true);
    }

    // PAGES row.
    AddSequencerRowCaption(675.4, "PAGES");
    for (int page = 0; page < 4; ++page)
        pageChips[page] = chip(gridCell(page, 675.4, 695.4), 3200 + page, std::to_string(page + 1), grid, true);
    // Grid column 4 is left empty, and the play-mode chip sits over columns 8 and 9 with its own
    // bounds.
    lastAllChip = chip(gridCell(5, 675.4, 695.4), 4008, "Last A", grid, true);
    lastLaneChip = chip(gridCell(6, 675.4, 695.4), 4009, "Last L", grid, true);
    resolutionChip = chip(gridCell(7, 675.4, 695.4), 4010, "1/16", grid, false);
    playModeChip = chip(CRect(577, 675.4, 662.5, 695.4), 4011, "->", grid, false);
    // The transform chips are not kept in members, so they are handled only through their tags
    // 4012 to 4017.
    for (int t = 0; t < 6; ++t) chip(gridCell(10 + t, 675.4, 695.4), 4012 + t, kTransformLabels[t], grid, false);

    // PATTERNS row.
    AddSequencerRowCaption(714.6, "PATTERNS");
    for (int pattern = 0; pattern < 8; ++pattern)
        patternChips[pattern] = chip(gridCell(pattern, 714.6, 734.6), 3300 + pattern, std::to_string(pattern + 1), grid, true);
    patternCopyChip = chip(gridCell(10, 714.6, 734.6), 4005, "Copy", patternMode, true);
    patternSwapChip = chip(gridCell(11, 714.6, 734.6), 4006, "Swap", patternMode, true);
    clearPatternChip = chip(gridCell(12, 714.6, 734.6), 4007, "Clear", grid, false);
    chordMemoryChip = chip(CRect(895.5, 714.6, 1003.4, 734.6), 4018, "Chord memory", grid, true);
}

void KepSampleEditorViewWin::SyncLaneValueCaptions() {
    const int track = model.currentTrackIndex;
    if (track < 0 || track > 5) return;
    const int kind = selectedLaneKind;
    const std::array<int32_t, 64> values = BarLaneValues();
    const int32_t last = laneLastStep(model.sequencerConfig.tracks[static_cast<size_t>(track)], kind);
    // Captions show only the steps before the last step on this page. A last step of 20 shows 16
    // captions on page 0, 4 on page 1 and none on page 2. The last step is read from the built
    // config, not from the document.
    const int count = std::clamp(last - 16 * currentPage, 0, 16);
    static constexpr const char* kProbability[] = {"1/1", "1/2", "2/2", "1/4", "2/4", "3/4", "4/4"};
    for (int c = 0; c < 16; ++c) {
        Caption* caption = valueCaptions[c];
        if (caption == nullptr) continue;
        std::string text;
        if (c < count) {
            const int32_t v = values[static_cast<size_t>(16 * currentPage + c)];
            // Probability values 0 to 6 are shown as the listed fractions; all other values are
            // shown as plain numbers.
            text = kind == kLaneProbability && v >= 0 && v <= 6 ? kProbability[v] : std::to_string(v);
        }
        caption->SetText(text);
    }
}

void KepSampleEditorViewWin::SyncContentMarks() {
    const ThemePalette& p = themes.palette();
    const ui::Color patternMark = p.color(PaletteKey::sequencerActiveBg);
    const ui::Color sceneMark = p.color(PaletteKey::sceneActiveBg);
    const SequencerPattern* pattern = CurrentPattern();
    // A page is marked when any lane runs past its start: page 1 needs a lastStep above 16.
    for (int page = 0; page < 4; ++page) {
        bool marked = false;
        if (pattern != nullptr)
            for (const SequencerLane& lane : pattern->lanes) marked = marked || lane.lastStep > 16 * page;
        setBottomAccent(pageChips[page], marked ? patternMark : kTransparent);
    }

    const SequencerDocument& doc = model.sequencer;
    const int track = model.currentTrackIndex;
    const SequencerTrack* current =
        model.sequencerPresent && track >= 0 && static_cast<size_t>(track) < doc.tracks.size() ? &doc.tracks[track] : nullptr;
    for (int i = 0; i < 8; ++i) {
        const bool marked = current != nullptr && static_cast<size_t>(i) < current->patterns.size() &&
                            patternHasContent(current->patterns[static_cast<size_t>(i)]);
        setBottomAccent(patternChips[i], marked ? patternMark : kTransparent);
    }

    // A scene is marked when any of its set slots, among the first six tracks, names an existing
    // pattern whose gate lane has a non-zero step. Unset or out-of-range slots are skipped.
    for (int j = 0; j < 8; ++j) {
        bool marked = false;
        if (model.sequencerPresent && static_cast<size_t>(j) < doc.chordPresets.size()) {
            const SequencerChordPreset& scene = doc.chordPresets[static_cast<size_t>(j)];
            const size_t tracks = std::min<size_t>(doc.tracks.size(), 6);
            for (size_t t = 0; t < tracks && !marked; ++t) {
                if (!scene.slotSet[t]) continue;
                const int32_t number = scene.patternSlots[t];
                if (number < 1 || number > 8 || static_cast<size_t>(number - 1) >= doc.tracks[t].patterns.size()) continue;
                marked = laneHasContent(doc.tracks[t].patterns[static_cast<size_t>(number - 1)].lanes[kLaneGate], false);
            }
        }
        setBottomAccent(sceneChips[j], marked ? sceneMark : kTransparent);
    }
}

} // namespace kep::vst3
