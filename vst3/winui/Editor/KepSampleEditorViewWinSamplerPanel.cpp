// The drawn editor's sampler panel: slot columns, the recording group, the sample group, the
// sample window sliders and the control row with its fourteen knobs, each control with its tag.

#include <memory>
#include <string>
#include <utility>

#include "ui/Font.h"
#include "vst3/winui/Editor/EditorFrame.h"
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"
#include "vst3/winui/Editor/PanelButtonStyle.h"
#include "vst3/winui/Editor/SamplerKnobSpecs.h"
#include "vst3/winui/Widgets/Caption.h"
#include "vst3/winui/Widgets/Chip.h"
#include "vst3/winui/Widgets/GroupLabel.h"
#include "vst3/winui/Widgets/HSlider.h"
#include "vst3/winui/Widgets/InputToggle.h"
#include "vst3/winui/Widgets/Knob.h"
#include "vst3/winui/Widgets/Led.h"
#include "vst3/winui/Widgets/MiniKnob.h"
#include "vst3/winui/Widgets/ModelTitle.h"
#include "vst3/winui/Widgets/PadButton.h"
#include "vst3/winui/Widgets/Panel.h"
#include "vst3/winui/Widgets/RecMeter.h"
#include "vst3/winui/Widgets/Rule.h"
#include "vst3/winui/Widgets/SegDisplay.h"
#include "vst3/winui/Widgets/TextLabel.h"
#include "vst3/winui/Widgets/WidgetDrawing.h"

namespace kep::vst3 {

using namespace winui;

namespace {

// The alpha is multiplied by the factor, so 0.7 keeps 70% of the colour's opacity.
ui::Color withAlphaScaled(ui::Color color, double factor) {
    color.alpha *= factor;
    return color;
}

// Every chip style below starts from this one, which is the panel button style with a smaller bold
// font. Its progress colour is a fixed colour at 70% opacity and does not follow the theme.
ChipStyle baseChipStyle(const ThemePalette& p) {
    ChipStyle s = panelButtonStyle(p);
    s.fontSize = 7.9;
    s.tracking = 0.6;
    s.boldFont = true;
    s.progressColor = withAlphaScaled(ui::Color::fromRGBA32(0xBCB6A3FF), 0.7);
    return s;
}

// This is used for the mute and solo switches. Only the colour when lit comes from the palette key
// given, for example muteActive or soloActive.
ChipStyle slotSwitchStyle(const ThemePalette& p, PaletteKey lit) {
    ChipStyle s = baseChipStyle(p);
    s.fontSize = 8.4;
    s.tracking = 0.7;
    s.litFillColor = p.color(lit);
    return s;
}

// Fill, border and text each come from the palette key passed in. COPY and CLEAR share one such
// style.
ChipStyle actionStyle(const ThemePalette& p, PaletteKey bg, PaletteKey border, PaletteKey text) {
    ChipStyle s = baseChipStyle(p);
    s.cornerRadius = 2.4;
    s.fillColor = p.color(bg);
    s.borderColor = p.color(border);
    s.textColor = p.color(text);
    return s;
}

// Option chips, such as POLY, FREE, PITCH and MASTER, use a smaller regular font on the chip
// colours.
ChipStyle optionStyle(const ThemePalette& p) {
    ChipStyle s = baseChipStyle(p);
    s.cornerRadius = 1.8;
    s.fontSize = 7.2;
    s.tracking = 0.7;
    s.boldFont = false;
    s.fillColor = p.color(PaletteKey::chipBg);
    s.borderColor = p.color(PaletteKey::chipBorder);
    s.textColor = p.color(PaletteKey::chipText);
    return s;
}

// Only the loop-mode chip uses this style, with a larger untracked font. Its border is set later
// by SyncSamplerPanel according to the loop mode.
ChipStyle loopModeStyle(const ThemePalette& p) {
    ChipStyle s = baseChipStyle(p);
    s.cornerRadius = 1.6;
    s.fontSize = 8.9;
    s.tracking = 0;
    s.fillColor = p.color(PaletteKey::chipBg);
    s.textColor = p.color(PaletteKey::loopChipText);
    return s;
}

// This style is for the EDIT chip: the base style with its button text at 95% opacity.
ChipStyle editStyle(const ThemePalette& p) {
    ChipStyle s = baseChipStyle(p);
    s.cornerRadius = 1.6;
    s.textColor = withAlphaScaled(p.color(PaletteKey::buttonText), 0.95);
    return s;
}

// x and width give the label's horizontal span. Every label uses the same vertical band, 236 to
// 245, which is set in BuildSamplerPanel.
struct GroupLabelSpec {
    const char* text;
    double x;
    double width;
};

constexpr GroupLabelSpec samplerGroupLabels[] = {
    {"MIDI", 28.59, 100},   {"TUNE", 182, 186.33},  {"LFO", 399.34, 139},
    {"FILTER", 569.38, 139}, {"SHAPE", 739.39, 86}, {"OUTPUT", 856.41, 139},
};

// Each entry is x, y, width and height for CRect::fromSize, so these are 1-unit vertical rules
// that are 132.02 tall.
constexpr double kDividers[][4] = {
    {161.95, 72.98, 1, 132.02}, {438.16, 72.98, 1, 132.02}, {698.59, 72.98, 1, 132.02}};

} // namespace

// Nothing is built without a frame. add hands the view to the frame and returns what frame_->add
// returns, which is stored in member pointers that the sync code later updates. Every control that
// takes input gets this editor as its listener and a numeric tag.
void KepSampleEditorViewWin::BuildSamplerPanel() {
    if (frame_ == nullptr) return;
    const ThemePalette& p = themes.palette();
    auto add = [this](auto view) { return frame_->add(std::move(view)); };

    // Frame of the panel.
    auto body = std::make_unique<Panel>(CRect(10, 49.98, 1014, 325), 8, p.color(PaletteKey::panelBorder));
    // The panel body and the dividers do not take mouse input.
    body->setMouseEnabled(false);
    add(std::move(body));
    for (const auto& d : kDividers) {
        auto rule = std::make_unique<Rule>(CRect::fromSize(d[0], d[1], d[2], d[3]), p.color(PaletteKey::panelDivider));
        rule->setMouseEnabled(false);
        add(std::move(rule));
    }

    // Recording group.
    auto meter = std::make_unique<RecMeter>(CRect(28.59, 72.98, 143.45, 116.75));
    // These rectangles and segment positions are offsets inside the meter's own rectangle. The
    // level starts at -96 dB, with the meter inactive.
    meter->labelRect = {9.8, 6.6, 105.07, 15.6};
    meter->tickRect = {9.8, 17.52, 105.07, 23.92};
    meter->segmentLeft = 10.6;
    meter->segmentTop = 28.79;
    meter->segmentRight = 104.27;
    meter->segmentBottom = 34.38;
    meter->segmentWidth = 11.33;
    meter->segmentStep = 13.72;
    meter->levelDb = -96;
    meter->active = false;
    meter->setMouseEnabled(false);
    inputMeter = add(std::move(meter));
    // Tags 2040, 6300 and 6301 identify the input toggle, the input knob and the monitor knob to
    // the listener. Both knobs run from 0 to 100.
    inputModeToggle = add(std::make_unique<InputToggle>(CRect(28.59, 124.75, 143.45, 144.75), this, 2040));
    inputKnob = add(std::make_unique<Knob>(CRect(31.09, 154.75, 73.09, 202.75), this, 6300, p.knobRing(ThemeKnob::input),
                                           p.knobDial(ThemeKnob::input), 0, 100, "INPUT", 11));
    monitorKnob = add(std::make_unique<Knob>(CRect(99.09, 154.75, 141.09, 202.75), this, 6301,
                                             p.knobRing(ThemeKnob::monitor), p.knobDial(ThemeKnob::monitor), 0, 100,
                                             "MONITOR", 11));

    // Slot columns.
    const ChipStyle muteStyle = slotSwitchStyle(p, PaletteKey::muteActive);
    for (int i = 0; i < 6; ++i) {
        // The columns are 39.985 apart, so column i = 2 starts at 185.34 + 79.97 = 265.31.
        const double x = 185.34 + 39.985 * i;
        auto light = std::make_unique<Led>(CRect(x + 7.19, 72.98, x + 23.19, 76.98));
        light->setMouseEnabled(false);
        slotLights[i] = add(std::move(light));

        // Pads use tags 1000 + i, record pads 1100 + i and mute chips 1200 + i, so the slot is the
        // tag minus its base. For example, 1203 is the mute of slot 4.
        auto pad = std::make_unique<PadButton>(CRect(x, 79.98, x + 30.39, 108.78), this, 1000 + i);
        pad->label = std::to_string(i + 1);
        pad->fillColor = p.color(PaletteKey::slotPad);
        pad->borderColor = p.color(PaletteKey::slotPadBorder);
        pad->activeBorderColor = p.color(PaletteKey::slotPadBorderActive);
        slotPads[i] = add(std::move(pad));

        auto activity = std::make_unique<Rule>(CRect(x + 7.19, 112.78, x + 23.19, 116.78),
                                               p.color(PaletteKey::slotMidiActivity));
        activity->setMouseEnabled(false);
        // The MIDI activity bar starts hidden.
        activity->setVisible(false);
        slotActivityBars[i] = add(std::move(activity));

        auto recLight = std::make_unique<Led>(CRect(x + 7.19, 126.37, x + 23.19, 130.37));
        recLight->setMouseEnabled(false);
        recLights[i] = add(std::move(recLight));

        auto recPad = std::make_unique<PadButton>(CRect(x, 133.37, x + 30.39, 162.17), this, 1100 + i);
        recPad->fillColor = p.color(PaletteKey::recPad);
        recPad->borderColor = p.color(PaletteKey::recPadBorder);
        recPad->activeBorderColor = p.color(PaletteKey::recPadBorder);
        // Record pads are momentary, unlike the slot pads.
        recPad->momentary = true;
        recPads[i] = add(std::move(recPad));

        auto mute = std::make_unique<Chip>(CRect(x, 185.78, x + 30.39, 204.98), this, 1200 + i, "M", muteStyle, true);
        // Dragging over mute chips goes to PaintMute with the pointer position and the pressed
        // state.
        mute->onDrag = [this](const CPoint& point, bool pressed) { PaintMute(point, pressed); };
        slotMuteChips[i] = add(std::move(mute));
    }

    // Sample group.
    auto title = std::make_unique<ModelTitle>(CRect(446.55, 77.98, 696.1, 105.98), this, 2035);
    title->fontSize = 26;
    title->arrowSize = 9;
    title->gap = 6;
    slotTitle = add(std::move(title));
    sampleNameLabel = add(MakeTextLabel(CRect(461.55, 135.98, 625.55, 155.17), "",
                                        ui::Font::named("Segoe UI Semibold", 11.5), p.color(PaletteKey::sampleName)));
    editChip = add(std::make_unique<Chip>(CRect(633.55, 135.98, 676.1, 155.17), this, 2030, "EDIT", editStyle(p), false));
    const ChipStyle copyStyle =
        actionStyle(p, PaletteKey::actionCopyBg, PaletteKey::actionCopyBorder, PaletteKey::actionCopyText);
    copyChip = add(std::make_unique<Chip>(CRect(461.55, 176.98, 509.72, 204.98), this, 2031, "COPY", copyStyle, false));
    clearChip = add(std::make_unique<Chip>(CRect(516.11, 176.98, 569.09, 204.98), this, 2032, "CLEAR", copyStyle, false));
    loadChip = add(std::make_unique<Chip>(
        CRect(575.48, 176.98, 623.07, 204.98), this, 2033, "LOAD",
        actionStyle(p, PaletteKey::actionLoadBg, PaletteKey::actionLoadBorder, PaletteKey::actionLoadText), false));
    saveSampleChip = add(std::make_unique<Chip>(
        CRect(629.47, 176.98, 676.1, 204.98), this, 2034, "SAVE",
        actionStyle(p, PaletteKey::actionSaveBg, PaletteKey::actionSaveBorder, PaletteKey::actionSaveText), false));

    // Sample window group.
    const ui::Font smallCaption = ui::Font::named("Segoe UI Semibold", 7.2);
    auto miniCaption = [&](const CRect& rect, const std::string& text) {
        return std::make_unique<Caption>(rect, text, smallCaption, p.color(PaletteKey::miniKnobLabel), kCenterText, 0.6);
    };
    // Mini knobs run from 0 to 100. Sliders run from 0 to 1000, the scale of the slot's
    // sample_start_pm, sample_end_pm and sample_loop_pm fields that SyncSamplerPanel writes into
    // them.
    auto miniKnob = [&](const CRect& rect, int32_t tag) {
        auto knob = std::make_unique<MiniKnob>(rect, this, tag);
        knob->setMin(0);
        knob->setMax(100);
        return add(std::move(knob));
    };
    auto slider = [&](const CRect& rect, int32_t tag) {
        auto s = std::make_unique<HSlider>(rect, this, tag, 12.8);
        s->setMin(0);
        s->setMax(1000);
        return add(std::move(s));
    };
    add(MakeSliderCaption(ui::Rect{721.98, 75.98, 273.42, 11}, "START", p));
    // The slider tags are 6100 to 6102 and the mini-knob tags 6200 to 6204.
    startSlider = slider(CRect(721.98, 90.97, 954.4, 112.75), 6100);
    add(miniCaption(CRect(959.41, 79.17, 995.41, 86.37), "RANDOM"));
    randomStartKnob = miniKnob(CRect(970.41, 90.38, 984.41, 104.38), 6200);
    add(MakeSliderCaption(ui::Rect{721.98, 120.3, 273.42, 11}, "END", p));
    endSlider = slider(CRect(721.98, 136.28, 954.4, 158.06), 6101);
    loopModeChip =
        add(std::make_unique<Chip>(CRect(963.41, 134.69, 991.41, 150.69), this, 2013, "OFF", loopModeStyle(p), false));
    // The loop caption and the crossfade caption are kept as members so SyncSamplerPanel can dim
    // them when the loop is off.
    loopCaption = add(MakeSliderCaption(ui::Rect{721.98, 166.61, 273.42, 11}, "LOOP", p));
    loopSlider = slider(CRect(721.98, 181.59, 954.4, 203.37), 6102);
    crossfadeCaption = add(miniCaption(CRect(959.41, 169.8, 995.41, 177), "X-FADE"));
    crossfadeKnob = miniKnob(CRect(970.41, 181, 984.41, 195), 6201);

    // Group labels.
    for (const GroupLabelSpec& g : samplerGroupLabels) {
        auto label = std::make_unique<GroupLabel>(CRect(g.x, 236, g.x + g.width, 245), g.text);
        label->setMouseEnabled(false);
        add(std::move(label));
    }

    // Control row.
    const ui::Font captionFont = ui::Font::named("Segoe UI Semibold", 7.9);
    auto caption = [&](const CRect& rect, const std::string& text) {
        add(std::make_unique<Caption>(rect, text, captionFont, p.color(PaletteKey::knobLabel), kCenterText, 0.9));
    };
    // Displays have a minimum of 1 and start at 1. The channel display then goes up to 16 and the
    // root display up to 99, the same range SyncSamplerPanel clamps the root key to.
    auto display = [&](const CRect& rect, int32_t tag, bool large, float maximum) {
        auto d = std::make_unique<SegDisplay>(rect, this, tag, large);
        d->setMin(1);
        d->setMax(maximum);
        d->setValue(1);
        return add(std::move(d));
    };
    midiChannelDisplay = display(CRect(28.59, 257, 76.59, 292), 2020, true, 16);
    caption(CRect(28.59, 300, 76.59, 310), "CHANNEL");
    muteChip = add(std::make_unique<Chip>(CRect(96.59, 257.5, 144.59, 277.5), this, 2000, "MUTE", muteStyle, true));
    soloChip = add(std::make_unique<Chip>(CRect(96.59, 289.5, 144.59, 309.5), this, 2001, "SOLO",
                                          slotSwitchStyle(p, PaletteKey::soloActive), true));
    caption(CRect(182, 263.2, 209.33, 273.2), "ROOT");
    rootKeyDisplay = display(CRect(182, 283.3, 209.2, 307.9), 2021, false, 99);
    const ChipStyle option = optionStyle(p);
    voiceModeChip = add(std::make_unique<Chip>(CRect(221.33, 245.2, 270.33, 259.2), this, 2010, "POLY", option, false));
    portamentoKnob = miniKnob(CRect(291.83, 245.2, 305.83, 259.2), 6204);
    lfoPhaseChip = add(std::make_unique<Chip>(CRect(399.34, 245.2, 448.34, 259.2), this, 2011, "FREE", option, false));
    lfoTargetChip = add(std::make_unique<Chip>(CRect(489.34, 245.2, 538.34, 259.2), this, 2012, "PITCH", option, false));
    velToLpfKnob = miniKnob(CRect(684.88, 245.2, 698.88, 259.2), 6202);
    outputChip = add(std::make_unique<Chip>(CRect(901.41, 245.2, 950.41, 259.2), this, 2002, "MASTER", option, false));
    velToLevelKnob = miniKnob(CRect(971.91, 245.2, 985.91, 259.2), 6203);

    // Each knob's rectangle is 4.5 wider on each side and 1.2 taller than its spec. A spec at x
    // 100 with width 40 becomes 95.5 to 144.5. The tag is 6000 plus the row, and the row also
    // indexes samplerKnobs.
    for (int row = 0; row < kSamplerKnobCount; ++row) {
        const KnobSpec& k = samplerKnobSpecs[static_cast<size_t>(row)];
        const auto themed = static_cast<ThemeKnob>(k.themedKnob);
        auto knob = std::make_unique<Knob>(CRect(k.x - 4.5, k.y, k.x + k.width + 4.5, k.y + k.height + 1.2), this,
                                           6000 + row, p.knobRing(themed), p.knobDial(themed), k.minimum, k.maximum,
                                           k.label, k.ticks);
        samplerKnobs[static_cast<size_t>(row)] = add(std::move(knob));
    }

    // What a double click restores: the value of a fresh slot's field.
    const EditorSlot fresh;
    // fresh is const, so each row reads its field through a mutable copy handed to knobSlotField.
    // The value that pointer gives becomes the knob's default.
    for (int row = 0; row < kSamplerKnobCount; ++row) {
        EditorSlot copy = fresh;
        samplerKnobs[static_cast<size_t>(row)]->defaultValue = *knobSlotField(copy, row);
    }
    randomStartKnob->defaultValue = fresh.random_start_perc;
    crossfadeKnob->defaultValue = fresh.loop_crossfade_perc;
    portamentoKnob->defaultValue = fresh.portamento_time;
    velToLpfKnob->defaultValue = fresh.filter_vel_to_lpf;
    velToLevelKnob->defaultValue = fresh.vel_to_level;
}

} // namespace kep::vst3
