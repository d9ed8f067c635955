/*
 * Builds the performance dialog inside a bordered panel. Its column holds a header row (title,
 * optional pin, close), a row of eight scene options with a launch-resolution button, and a grid
 * of per-track sections. Store changes, attaching to the root and environment changes only mark
 * the dialog for rebuild. The rebuild runs lazily on the next measure or layout: it replaces the
 * header and scene rows wholesale and updates the track sections in place. Each control's action
 * writes to the store, and the store observers then bring the dialog back into line.
 */
#include "KepSampleEditor/SequencerDialogs/PerformanceModal.h"

#include "KepSampleEditor/Sequencer/ModalOption.h"
#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/StepsModalCloseButton.h"
#include "KepSampleEditor/Sequencer/StepsModalPanel.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/SequencerDialogs/LaunchResolutionLabel.h"
#include "KepSampleEditor/SequencerDialogs/PerformancePinLabel.h"
#include "KepSampleEditor/SequencerDialogs/PerformanceTrackLiveCCSection.h"
#include "KepSampleEditor/SequencerDialogs/SceneLaunchResolutionMenu.h"
#include "KepSampleEditor/SequencerDialogs/SequencerDialogPalette.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "platform/Uuid.h"
#include "ui/Label.h"

#include <algorithm>
#include <cmath>

namespace kep {

namespace {

const ui::Color kPerformanceModalPanelBackground = ui::Color::fromBytes(16, 16, 20);
const ui::Color kPerformanceModalPanelBorder = ui::Color::fromBytes(35, 35, 35);
constexpr double kResolutionWidth = 98;

// As many equal columns of at least the minimum width as fit, rows of cells at their own heights.
class AdaptiveGrid : public ui::View {
public:
  AdaptiveGrid(double width, double minColumn, double columnSpacing, double rowSpacing)
      : width_(width), minColumn_(minColumn), columnSpacing_(columnSpacing), rowSpacing_(rowSpacing) {}

  void setWidth(double width) {
    width_ = width;
    setNeedsLayout();
  }
  int64_t columnCount() const {
    // Example: at width 324 (360 - 36), (324+26)/(180+26) = 1.69, giving 1 column; at width 804,
    // 830/206 = 4.03, giving 4 columns.
    return std::max<int64_t>(1, static_cast<int64_t>(std::floor((width_ + columnSpacing_) / (minColumn_ + columnSpacing_))));
  }
  double columnWidth() const {
    const double n = static_cast<double>(columnCount());
    // At width 804 with 4 columns: (804 - 3*26)/4 = 181.5. The result is clamped so a narrow width
    // never yields a negative column.
    return std::max(0.0, (width_ - columnSpacing_ * (n - 1)) / n);
  }

  ui::Size sizeThatFits(const ui::ProposedSize&) override { return {width_, arrange(false)}; }
  void layout() override { arrange(true); }

private:
  // Serves both measuring (place false) and layout (place true). Hidden children take no cell. A
  // row wraps when its column count reaches n, and each row is as tall as its tallest cell. It
  // returns the total height, or 0 when no child is visible.
  double arrange(bool place) {
    const int64_t n = columnCount();
    const double w = columnWidth();
    double y = 0;
    double rowHeight = 0;
    int64_t column = 0;
    bool any = false;
    for (const auto& child : children()) {
      if (child->isHidden()) continue;
      if (column == n) {
        y += rowHeight + rowSpacing_;
        rowHeight = 0;
        column = 0;
      }
      // Each cell is measured at the column width with unbounded height.
      const ui::Size s = child->measure({w, std::nullopt});
      if (place) child->setFrame({static_cast<double>(column) * (w + columnSpacing_), y, w, s.height});
      rowHeight = std::max(rowHeight, s.height);
      ++column;
      any = true;
    }
    return any ? y + rowHeight : 0;
  }

  double width_;
  double minColumn_;
  double columnSpacing_;
  double rowSpacing_;
};

}  // namespace

PerformanceModal::PerformanceModal(SequencerStore& store)
    : store_(store), sceneLaunchResolutionAnchor_(platform::newUuidString()) {
  setIdentifier("PerformanceModal");
  panel_ = add(std::make_unique<StepsModalPanel>(panelWidth(), kPerformanceModalPanelBackground, kPerformanceModalPanelBorder));
  auto column = std::make_unique<ui::StackView>(ui::Axis::vertical, 14, ui::StackAlignment::start);
  column->setPadding({6, 0, 14, 0});
  column_ = panel_->add(std::move(column));
  // The header and scene row start as placeholders that rebuild swaps out at indices 0 and 1.
  header_ = column_->addChild(std::make_unique<ui::View>());
  sceneRow_ = column_->addChild(std::make_unique<ui::View>());
  auto grid = std::make_unique<ui::StackView>(ui::Axis::vertical, 0, ui::StackAlignment::start);
  grid->setPadding({30, 0, 0, 0});
  // updateTrackSections relies on this AdaptiveGrid being the first child of its padded wrapper.
  grid->addChild(std::make_unique<AdaptiveGrid>(panelWidth() - 36, kTrackColumnMinWidth, kTrackColumnSpacing, kTrackRowSpacing));
  grid_ = column_->addChild(std::move(grid));

  // Each of the four observers only schedules; the actual rebuild waits for the next measure or
  // layout.
  auto changed = [this](const auto&) { scheduleRebuild(); };
  subscriptions_.push_back(store_.preset.observe(changed));
  subscriptions_.push_back(store_.activeSceneIndex.observe(changed));
  subscriptions_.push_back(store_.pinPerformanceDialog.observe(changed));
  subscriptions_.push_back(store_.pendingSceneSelectionProgressValue.observe(changed));
  // Builds once at once, so the dialog has content before its first layout.
  rebuild();
}

double PerformanceModal::panelWidth() const {
  const double v = environment(KepModalViewportWidthKey);
  // NaN falls back to 360; other values are clamped to 360..840, so 1200 gives 840 and 300 gives
  // 360.
  return std::min(std::max(std::isnan(v) ? 360.0 : v, 360.0), 840.0);
}

// A forced pin wins over the saved preference.
bool PerformanceModal::isPinned() const { return store_.forcePinnedPerformanceDialog || store_.pinPerformanceDialog(); }

void PerformanceModal::scheduleRebuild() {
  needsRebuild_ = true;
  setNeedsLayout();
  setNeedsDisplay();
}

ui::Size PerformanceModal::sizeThatFits(const ui::ProposedSize& proposal) {
  // Rebuilds before measuring, so the size reflects the current store.
  if (needsRebuild_) rebuild();
  return panel_->measure(proposal);
}

void PerformanceModal::layout() {
  if (needsRebuild_) rebuild();
  // The panel sits at the origin at its own measured size.
  panel_->setFrame(ui::Rect::fromOriginSize({0, 0}, panel_->measure(ui::ProposedSize::of(size()))));
}

void PerformanceModal::rebuild() {
  needsRebuild_ = false;
  panel_->setWidth(panelWidth());
  // Old rows may hold the button whose tap caused this: detached now, deleted after the event.
  header_->removeFromParent();
  // Inserting at 0 and then at 1 keeps the order header, scene row, grid.
  header_ = column_->insertChild(0, makeHeader());
  sceneRow_->removeFromParent();
  sceneRow_ = column_->insertChild(1, makeSceneRow());
  updateTrackSections();
}

std::unique_ptr<ui::View> PerformanceModal::makeHeader() {
  auto row = std::make_unique<ui::StackView>(ui::Axis::horizontal, 8, ui::StackAlignment::center);
  row->addChild(std::make_unique<ui::Label>(
      "Performance", ui::TextStyle{ui::Font::system(12, ui::FontWeight::semibold), SequencerDialogPalette::mutedText()}));
  row->addChild(std::make_unique<ui::Spacer>());
  // No pin button while pinning is forced, since togglePin would do nothing then.
  if (!store_.forcePinnedPerformanceDialog) {
    auto pin = std::make_unique<TapButton>(std::make_unique<PerformancePinLabel>(isPinned()));
    pin->setAllowSecondaryTouches(true);
    pin->setAction([this] { togglePin(); });
    pin->setIdentifier("pin");
    row->addChild(std::move(pin));
  }
  auto close = std::make_unique<StepsModalCloseButton>(true, true, [this] { this->close(); });
  close->setIdentifier("close");
  row->addChild(std::move(close));
  // The same width the grid gets, panelWidth minus 36.
  row->setFixedWidth(panelWidth() - 36);
  return row;
}

std::unique_ptr<ui::View> PerformanceModal::makeSceneRow() {
  auto row = std::make_unique<ui::StackView>(ui::Axis::horizontal, 8, ui::StackAlignment::center);
  row->setPadding({10, 0, 0, 0});
  const Preset& doc = store_.preset();
  const bool coarse = store_.isCoarseSceneLaunchResolution();
  // A fixed eight scenes: indices 0..7, labelled 1..8.
  for (int64_t n = 0; n < 8; ++n) {
    ModalOption::Config c;
    c.label = "Scene " + std::to_string(n + 1);
    c.active = n == store_.activeSceneIndex();
    // Progress shows only on the pending scene, and only at a coarse launch resolution.
    if (store_.pendingSceneSelectionIndex == n && coarse) c.progress = store_.pendingSceneSelectionProgressValue();
    c.presenceIndicatorColor = doc.sceneHasActiveSteps(n) ? SequencerDialogPalette::presence() : ui::Color::clear();
    c.allowSecondaryTouches = true;
    c.action = [this, n] { sceneTap(n); };
    auto option = std::make_unique<ModalOption>(c);
    // Each option is pinned to its natural size.
    option->setFixedSize(option->measure({}));
    row->addChild(std::move(option));
  }
  auto gap = std::make_unique<ui::View>();
  gap->setFixedSize({8, 1});
  row->addChild(std::move(gap));
  auto button = std::make_unique<TapButton>(std::make_unique<LaunchResolutionLabel>(
      SceneLaunchResolutionMenu::label(doc.sceneLaunchResolution), ui::Size{kResolutionWidth, 32}));
  button->setAllowSecondaryTouches(true);
  button->setAction([this] { openLaunchResolutionMenu(); });
  // The dropdown layer finds the menu's anchor by this identifier.
  button->setIdentifier(sceneLaunchResolutionAnchor_);
  row->addChild(std::move(button));
  return row;
}

void PerformanceModal::updateTrackSections() {
  // Assumes grid_ is the wrapper stack built in the constructor, with the AdaptiveGrid as its
  // first child.
  auto* grid = static_cast<AdaptiveGrid*>(static_cast<ui::StackView*>(grid_)->children().front().get());
  grid->setWidth(panelWidth() - 36);
  const auto& tracks = store_.preset().tracks;
  const auto count = static_cast<size_t>(store_.effectiveTrackCount());
  // Sections stay while their track does, so a knob keeps its drag while the store changes.
  while (sections_.size() > count) {
    sections_.back()->removeFromParent();
    sections_.pop_back();
  }
  for (size_t i = 0; i < count; ++i) {
    if (i < sections_.size()) {
      // tracks must hold at least count entries, because it is indexed by i up to the effective
      // count.
      sections_[i]->update(tracks[i]);
    } else {
      // New sections are appended to the grid in track order.
      sections_.push_back(static_cast<PerformanceTrackLiveCCSection*>(grid->addChild(
          std::make_unique<PerformanceTrackLiveCCSection>(store_, static_cast<int64_t>(i), tracks[i]))));
    }
  }
}

// ------------------------------------------------------------------------------------ actions

void PerformanceModal::togglePin() {
  // Does nothing while pinning is forced.
  if (store_.forcePinnedPerformanceDialog) return;
  store_.setPerformanceDialogPinned(!store_.pinPerformanceDialog());
}

void PerformanceModal::close() { store_.activeModal.set(std::nullopt); }

void PerformanceModal::sceneTap(int64_t n) {
  // When the notes pool input is MIDI in, a scene tap first switches it to internal chord, then
  // selects the scene or schedules its launch.
  if (store_.preset().notesPoolInput == NotesPoolInput::midiIn) store_.setNotesPoolInput(NotesPoolInput::internalChord);
  store_.selectSceneOrScheduleLaunch(n);
}

void PerformanceModal::openLaunchResolutionMenu() {
  SceneLaunchResolutionMenu::open(store_, sceneLaunchResolutionAnchor_, kResolutionWidth);
}

}  // namespace kep
