/*
 * Builds the sidebar from four fixed row titles and one TapButton with a LaneChooserLabel for each
 * addable lane kind, and keeps them current through the store. Every store change that the step
 * grid observes, plus a change of the probability bar number, calls refresh, which recolours and
 * retitles the chooser entries from the active lane, the effective active track and the theme.
 * Tapping an entry either makes its lane active or, for an already active CTL A/CTL B entry,
 * builds a dropdown request of control targets and publishes it through the store's dropdown,
 * anchored at that entry's title.
 */
#include "KepSampleEditor/Sequencer/Sidebar.h"

#include "KepSampleEditor/KepVst3EditorBridge/AddableLaneKinds.h"
#include "KepSampleEditor/Sequencer/ControlTargetName.h"
#include "KepSampleEditor/Sequencer/LaneChooserLabel.h"
#include "KepSampleEditor/Sequencer/LaneLabel.h"
#include "KepSampleEditor/Sequencer/SequencerThemeColor.h"
#include "KepSampleEditor/Sequencer/StepEditorRows.h"
#include "KepSampleEditor/Sequencer/StepGridObservation.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "platform/Uuid.h"

namespace kep {

namespace {

ui::TextStyle sidebarTextStyle(double size, ui::FontWeight weight, ui::Color color, double tracking = 0) {
  ui::TextStyle style;
  style.font = ui::Font::system(size, weight);
  style.color = color;
  style.tracking = tracking;
  return style;
}

}  // namespace

Sidebar::Sidebar(SequencerStore& store)
    : store_(store), controlAAnchor_(platform::newUuidString()), controlBAnchor_(platform::newUuidString()) {
  // passThrough lets touches that miss every entry go on to the views behind the sidebar.
  setHitTestMode(ui::HitTestMode::passThrough);
  // The order of these titles must match labelRows in layout, which pairs them by position.
  for (const char* text : {"GATE", "HOLD/LEGATO", "PAGES", "PATTERNS"}) rowLabels_.push_back(emplace<LaneLabel>(text));
  for (LaneKind kind : addableLaneKinds()) {
    auto* button = emplace<TapButton>(std::make_unique<LaneChooserLabel>());
    button->setAllowSecondaryTouches(true);
    button->setAction([this, kind] { choose(kind); });
    chooser_.emplace_back(kind, button);
  }
  // observeStepGrid returns the list of subscriptions, so the probability subscription has to be
  // appended after the assignment and not before.
  subscriptions_ = observeStepGrid(store_, [this] { refresh(); });
  subscriptions_.push_back(store_.probabilityBarNumber.observe([this](const auto&) { refresh(); }));
  refresh();
}

TapButton* Sidebar::chooserButton(LaneKind kind) const {
  for (const auto& [k, button] : chooser_) {
    if (k == kind) return button;
  }
  return nullptr;
}

LaneChooserLabel* Sidebar::chooserLabel(LaneKind kind) const {
  TapButton* button = chooserButton(kind);
  // Every chooser button is built with a LaneChooserLabel in the constructor, which is what makes
  // this cast hold.
  return button ? static_cast<LaneChooserLabel*>(button->label()) : nullptr;
}

ui::Size Sidebar::sizeThatFits(const ui::ProposedSize&) { return {kWidth, StepEditorRows::totalHeight()}; }

void Sidebar::layout() {
  const double w = size().width;
  const int labelRows[] = {StepEditorRows::gate, StepEditorRows::hold, StepEditorRows::pages, StepEditorRows::patterns};
  for (size_t i = 0; i < rowLabels_.size(); ++i) {
    const auto row = static_cast<size_t>(labelRows[i]);
    // Each title takes its row's top and height from StepEditorRows, so it stands level with the
    // step editor row of the same index.
    rowLabels_[i]->setFrame({0, StepEditorRows::top(labelRows[i]), w, StepEditorRows::kHeights[row]});
  }
  // The chooser's entries stack from the top of the tall lane's row; the gear slot below them stays empty.
  double y = StepEditorRows::top(StepEditorRows::tall);
  for (const auto& [kind, button] : chooser_) {
    const double h = button->measure({w, std::nullopt}).height;
    button->setFrame({0, y, w, h});
    y += h + kChooserSpacing;
  }
}

void Sidebar::refresh() {
  // The theme comes from the environment, which is why environmentChanged also calls refresh.
  const KepKnobTheme& theme = environment(KepThemeKey);
  const LaneKind active = store_.activeLane();
  const auto& tracks = store_.preset().tracks;
  const int64_t t = store_.effectiveActiveTrackIndex();
  // track stays null when the effective index is out of range; the controller entries then show
  // the off target.
  const Track* track = t >= 0 && t < static_cast<int64_t>(tracks.size()) ? &tracks[static_cast<size_t>(t)] : nullptr;

  for (const auto& [kind, button] : chooser_) {
    const bool isActive = kind == active;
    const ui::Color titleColor = isActive ? sequencerThemeColor(theme, KepThemeColor::stepsText, 0xD0D0D3FF)
                                          : sequencerThemeColor(theme, KepThemeColor::stepsMuted, 0x6B6B70FF);
    // Secondary text is the title colour made more transparent, a little less so for the active
    // entry.
    const ui::Color secondary = titleColor.opacity(isActive ? 0.65 : 0.55);
    const ui::TextStyle titleStyle = sidebarTextStyle(13, ui::FontWeight::semibold, titleColor, 1.2);
    auto* label = static_cast<LaneChooserLabel*>(button->label());
    label->setActive(isActive);
    if (kind == LaneKind::ccA || kind == LaneKind::ccB) {
      // Each controller entry reads its own target: CTL A from controlATarget, CTL B from
      // controlBTarget.
      const ControlTarget target =
          !track ? ControlTarget::off : kind == LaneKind::ccA ? track->controlATarget : track->controlBTarget;
      // An off target is drawn dimmer than a chosen one, at 0.85 of the secondary colour.
      const ui::Color nameColor = target == ControlTarget::off ? secondary.opacity(0.85) : secondary;
      label->title().set({kind == LaneKind::ccA ? "CTL A" : "CTL B", titleStyle},
                         LaneTitle::Part{controlTargetName(target), sidebarTextStyle(11, ui::FontWeight::medium, nameColor)}, 6);
      // The menu opens at the title.
      label->title().setIdentifier(kind == LaneKind::ccA ? controlAAnchor_ : controlBAnchor_);
    } else if (kind == LaneKind::probability && store_.probabilityBarNumber()) {
      ui::TextStyle number = sidebarTextStyle(10, ui::FontWeight::medium, secondary.opacity(0.85));
      number.tabularDigits = true;
      label->title().set({std::string(displayLabel(kind)), titleStyle},
                         LaneTitle::Part{std::to_string(*store_.probabilityBarNumber()), number}, 4);
    } else {
      label->title().set({std::string(displayLabel(kind)), titleStyle}, std::nullopt, 0);
    }
  }
  // Title widths may have changed, so the entries are measured and stacked again.
  setNeedsLayout();
}

void Sidebar::choose(LaneKind kind) {
  // Only a tap on the controller entry that is already active opens the menu; a tap on an inactive
  // one just makes it active.
  if ((kind == LaneKind::ccA || kind == LaneKind::ccB) && kind == store_.activeLane()) {
    openControlTargetMenu(kind);
    return;
  }
  store_.activeLane.set(kind);
}

void Sidebar::openControlTargetMenu(LaneKind kind) {
  const auto& tracks = store_.preset().tracks;
  const int64_t t = store_.effectiveActiveTrackIndex();
  // An out-of-range track index leaves the dropdown untouched.
  if (t < 0 || t >= static_cast<int64_t>(tracks.size())) return;  // no track: no target to choose
  const Track& track = tracks[static_cast<size_t>(t)];
  const ControlTarget current = kind == LaneKind::ccA ? track.controlATarget : track.controlBTarget;

  StepsDropdownRequest request;
  request.id = platform::newUuidString();
  request.anchorID = kind == LaneKind::ccA ? controlAAnchor_ : controlBAnchor_;
  // The items hold the store's address rather than the sidebar, so choosing a target goes straight
  // to the store.
  SequencerStore* store = &store_;
  for (ControlTarget target : allCases<ControlTarget>()) {
    StepsDropdownItem item = StepsDropdownItem::make(controlTargetName(target), [store, kind, target] {
      // Choosing sets the target for that controller lane and then clears the dropdown, closing
      // the menu.
      store->setControlTarget(kind, target);
      store->dropdown.set(std::nullopt);
    });
    // The current target is marked active, so the menu shows which one is in use.
    item.active = target == current;
    request.items.push_back(std::move(item));
  }
  request.vertical = true;
  request.width = 170;
  request.verticalAlignLeading = true;
  request.horizontalOffset = 40;
  request.verticalNoScroll = true;
  request.verticalOffset = -25;
  store_.dropdown.set(std::move(request));
}

}  // namespace kep
