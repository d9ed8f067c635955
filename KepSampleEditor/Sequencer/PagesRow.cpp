/*
 * Builds the pages row as a GridLane of columns. The columns are four page buttons, a one-column
 * gap, two last-step buttons wrapped in tooltip modifiers, the resolution and direction menu
 * cells, and six pattern tools. Each control's action calls straight into the SequencerStore. Five
 * store observables re-run refresh, which copies each button's config, changes the state fields
 * and sets it back. Each menu cell opens by setting store_.dropdown to a request built at tap
 * time. The request's anchorID is the same string as that cell's identifier.
 */
#include "KepSampleEditor/Sequencer/PagesRow.h"

#include "KepSampleEditor/Sequencer/ArmedTooltipModifier.h"
#include "KepSampleEditor/Sequencer/GridButton.h"
#include "KepSampleEditor/Sequencer/PagesRowMenuCell.h"
#include "KepSampleEditor/Sequencer/SequencerThemeColor.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "Shared/Sequencer/Resolution.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "platform/Uuid.h"

#include <algorithm>

namespace kep {
namespace {
// This order is the order of the items in the direction dropdown.
constexpr std::array<PatternDirection, 6> kDirections = {PatternDirection::forward,  PatternDirection::backward,
                                                         PatternDirection::pingPong, PatternDirection::pingPong2,
                                                         PatternDirection::random,   PatternDirection::smartRandom};
}  // namespace

// The return after the switch covers values that match none of the cases. Those fall back to the
// forward glyph, and directionName falls back the same way.
std::string PagesRow::directionGlyph(PatternDirection direction) {
  switch (direction) {
    case PatternDirection::forward: return "⇾";
    case PatternDirection::backward: return "⇽";
    case PatternDirection::pingPong: return "⟷";
    case PatternDirection::pingPong2: return "⇄";
    case PatternDirection::random: return "⚁";
    case PatternDirection::smartRandom: return "⚂";
  }
  return "⇾";
}

std::string PagesRow::directionName(PatternDirection direction) {
  switch (direction) {
    case PatternDirection::forward: return "Forward";
    case PatternDirection::backward: return "Backward";
    case PatternDirection::pingPong: return "Ping-pong";
    case PatternDirection::pingPong2: return "Ping-pong 2";
    case PatternDirection::random: return "Random";
    case PatternDirection::smartRandom: return "Smart random";
  }
  return "Forward";
}

// The codes are listed in the resolution dropdown's order. With gridColumns set to 6 they fill
// three rows of six.
const std::array<int64_t, 18>& PagesRow::resolutionCodes() {
  static const std::array<int64_t, 18> codes = {32,  16,  8,   4,   2,   1,   132, 116, 108,
                                                104, 102, 101, 232, 216, 208, 204, 202, 201};
  return codes;
}

// A column width c gives two columns less 28 points, which leaves room for the 14-point gaps on
// each side. For c = 30 the menu is 32 wide and its list is max(120, 76) = 120. For c = 80 they
// are 132 and 176. Columns narrower than 14 give a zero-width menu.
double PagesRow::directionMenuWidth(double c) { return std::max(0.0, 2 * c - 28); }

double PagesRow::directionListWidth(double c) { return std::max(120.0, directionMenuWidth(c) + 44); }

PagesRow::PagesRow(SequencerStore& store)
    : GridLane(kHeight), store_(store), resolutionAnchor_(platform::newUuidString()), directionAnchor_(platform::newUuidString()) {
  setIdentifier("pages-row");
  for (int page = 0; page < 4; ++page) {
    GridButton::Config config;
    config.label = std::to_string(page + 1);
    config.action = [this, page] { store_.selectPage(page); };
    // Each page button takes one column, and its action captures its own 0-based page index.
    pages_[static_cast<size_t>(page)] = addColumn(std::make_unique<GridButton>(std::move(config)), columns(1));
  }
  addSpace(columns(1));

  // The raw button pointer is kept before ownership moves into the tooltip modifier. The modifier
  // is the column that is added, but refresh still needs the button itself to change its config.
  auto lastButton = [&](const char* label, LastStepMode mode, const char* hint, GridButton*& out, ArmedTooltipModifier*& tip) {
    GridButton::Config config;
    config.label = label;
    config.action = [this, mode] { store_.toggleLastStepMode(mode); };
    auto button = std::make_unique<GridButton>(std::move(config));
    out = button.get();
    tip = addColumn(std::make_unique<ArmedTooltipModifier>(std::move(button), hint, false, kTooltipOffset), columns(1));
  };
  lastButton("Last A", LastStepMode::all, "Select the last step for all lanes", lastAll_, lastAllTip_);
  lastButton("Last L", LastStepMode::single, "Select the last step for one lane", lastLane_, lastLaneTip_);

  // The open closure builds the request when it runs, not here, so the item marked active always
  // matches the store at the moment of the tap.
  resolution_ = addColumn(std::make_unique<PagesRowMenuCell>(PagesRowMenuCell::Style::resolution, resolutionAnchor_,
                                                             [this] { store_.dropdown.set(resolutionRequest()); }),
                          columns(1));
  addSpace(fixed(14));
  // This width function and its 14-point gaps add up to the same width as the patterns row's three
  // spacers. Because of that, the tool columns line up with the columns below them.
  direction_ = addColumn(std::make_unique<PagesRowMenuCell>(PagesRowMenuCell::Style::direction, directionAnchor_,
                                                            [this] { store_.dropdown.set(directionRequest()); }),
                         [](double c) { return directionMenuWidth(c); });
  addSpace(fixed(14));

  auto tool = [&](const char* label, std::function<void()> action) {
    GridButton::Config config;
    config.label = label;
    config.pressHighlight = true;
    config.action = std::move(action);
    // No pointer is kept to the tools, because refresh never changes them.
    addColumn(std::make_unique<GridButton>(std::move(config)), columns(1));
  };
  tool("x2", [this] { store_.doublePatternLength(); });
  tool("/2", [this] { store_.halvePatternLength(); });
  tool("↑", [this] { store_.shiftNotes(1); });
  tool("↓", [this] { store_.shiftNotes(-1); });
  tool("←", [this] { store_.rotatePattern(true); });
  tool("→", [this] { store_.rotatePattern(false); });

  subscriptions_.push_back(store_.preset.observe([this](const auto&) { refresh(); }));
  subscriptions_.push_back(store_.activeTrackIndex.observe([this](const auto&) { refresh(); }));
  subscriptions_.push_back(store_.selections.observe([this](const auto&) { refresh(); }));
  subscriptions_.push_back(store_.lastStepMode.observe([this](const auto&) { refresh(); }));
  // Watching the play step keeps the playhead indicator on the page buttons current during
  // playback.
  subscriptions_.push_back(store_.appPlayGlobalStep.observe([this](const auto&) { refresh(); }));
  // This first refresh makes the initial state match the store before any observable fires.
  refresh();
}

PagesRow::~PagesRow() = default;

StepsDropdownRequest PagesRow::resolutionRequest() const {
  StepsDropdownRequest request;
  // The request and each item get fresh ids on every call, so two openings never share an id.
  request.id = platform::newUuidString();
  request.anchorID = resolutionAnchor_;
  request.vertical = false;
  request.gridColumns = 6;
  request.opensUpward = true;
  const int64_t current = store_.selectedPatternResolution();
  for (int64_t code : resolutionCodes()) {
    StepsDropdownItem item;
    item.id = platform::newUuidString();
    item.label = resolutionLabel(code);
    item.active = code == current;
    // The item action captures the store and the code, not this row.
    item.action = [store = &store_, code] { store->setSelectedPatternResolution(code); };
    request.items.push_back(std::move(item));
  }
  return request;
}

StepsDropdownRequest PagesRow::directionRequest() const {
  StepsDropdownRequest request;
  request.id = platform::newUuidString();
  request.anchorID = directionAnchor_;
  request.vertical = true;
  // The list width comes from the column width at the time of the request, so it follows the
  // current layout.
  request.width = directionListWidth(columnWidth());
  request.opensUpward = true;
  const PatternDirection current = store_.selectedPatternDirection();
  for (PatternDirection direction : kDirections) {
    StepsDropdownItem item;
    item.id = platform::newUuidString();
    // The label is the glyph, three spaces, then the name, for example "⇄   Ping-pong 2".
    item.label = directionGlyph(direction) + "   " + directionName(direction);
    item.active = direction == current;
    item.action = [store = &store_, direction] { store->setSelectedPatternDirection(direction); };
    request.items.push_back(std::move(item));
  }
  return request;
}

void PagesRow::refresh() {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const ui::Color presence = sequencerThemeColor(theme, KepThemeColor::sequencerActiveBg, 0x416F7DFF);
  // The playhead colour is the steps text colour at 20% opacity.
  const ui::Color playhead = sequencerThemeColor(theme, KepThemeColor::stepsText, 0xD0D0D3FF).opacity(0.2);
  const int64_t selected = store_.selectedPageIndex();
  const std::optional<int64_t> playheadPage = store_.playheadPage();
  for (int page = 0; page < 4; ++page) {
    GridButton* button = pages_[static_cast<size_t>(page)];
    GridButton::Config config = button->config();
    config.active = page == selected;
    // An empty playheadPage never equals a page number, so no page shows the top indicator when
    // there is no playhead.
    config.topIndicatorColor = playheadPage == page ? std::optional<ui::Color>(playhead) : std::nullopt;
    // An unused page gets a clear presence colour, not no colour.
    config.presenceIndicatorColor = store_.isPageInUse(page) ? presence : ui::Color::clear();
    button->setConfig(std::move(config));
  }
  const auto mode = store_.lastStepMode();
  GridButton::Config all = lastAll_->config();
  all.active = mode == LastStepMode::all;
  lastAll_->setConfig(std::move(all));
  // Each tooltip is shown only while its own last-step mode is the store's current mode.
  lastAllTip_->setVisible(mode == LastStepMode::all);
  GridButton::Config lane = lastLane_->config();
  lane.active = mode == LastStepMode::single;
  lastLane_->setConfig(std::move(lane));
  lastLaneTip_->setVisible(mode == LastStepMode::single);
  // Both menu cells return early from setText when the text has not changed, so calling this on
  // every refresh redraws only on real changes.
  resolution_->setText(resolutionLabel(store_.selectedPatternResolution()));
  direction_->setText(directionGlyph(store_.selectedPatternDirection()));
}

}  // namespace kep
