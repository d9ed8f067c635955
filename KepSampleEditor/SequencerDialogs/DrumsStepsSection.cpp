/*
 * Lays out the drums sequencer section at a fixed size: the scene row on top, then a rounded panel
 * with the lane sidebar and the content column. Above that content it stacks three full-size
 * hosts, for modals, dropdowns and step dialogs, each given the built-in default theme in its
 * environment. The accent placed on the content comes from the section's theme environment and is
 * recomputed whenever that environment changes. requestAccent picks the accent a dialog request
 * should use, in a fixed order of precedence.
 */
#include "KepSampleEditor/SequencerDialogs/DrumsStepsSection.h"

#include "KepSampleEditor/Sequencer/ContentColumn.h"
#include "KepSampleEditor/Sequencer/DropdownHost.h"
#include "KepSampleEditor/Sequencer/ModalHost.h"
#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/SequencerThemeColor.h"
#include "KepSampleEditor/Sequencer/Sidebar.h"
#include "KepSampleEditor/Sequencer/StepsDialogHost.h"
#include "KepSampleEditor/SequencerDialogs/AboutModal.h"
#include "KepSampleEditor/SequencerDialogs/ChordMemoryModal.h"
#include "KepSampleEditor/SequencerDialogs/DrumsSceneRow.h"
#include "KepSampleEditor/SequencerDialogs/MidiSetupHelpModal.h"
#include "KepSampleEditor/SequencerDialogs/NotesPoolModal.h"
#include "KepSampleEditor/SequencerDialogs/PatternGenerator303Modal.h"
#include "KepSampleEditor/SequencerDialogs/PerformanceModal.h"
#include "KepSampleEditor/SequencerDialogs/TrackSettingsModal.h"
#include "KepSampleEditor/Theme/KepColor.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "Shared/Sequencer/Skin.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "ui/Canvas.h"

#include <algorithm>

namespace kep {
namespace {

constexpr double kTopPadding = 5.5;
constexpr double kDrumsStepsSectionSidePadding = 12.5;
constexpr double kRowSpacing = 18;
constexpr double kPanelPadding = 12;
constexpr double kSidebarWidth = 132;
constexpr double kColumnLeading = 12;

// The rounded panel of the step editor: the lane sidebar with its trailing line, then the column.
class StepEditorPanel : public ui::View {
public:
  // Each child sits in a pass-through slot view, so layout() sizes the slots and the child fills
  // its slot.
  explicit StepEditorPanel(SequencerStore& store) {
    setIdentifier("stepEditorPanel");
    setHitTestMode(ui::HitTestMode::passThrough);
    sidebarSlot_ = emplace<ui::View>();
    sidebarSlot_->setHitTestMode(ui::HitTestMode::passThrough);
    sidebar_ = sidebarSlot_->emplace<Sidebar>(store);
    columnSlot_ = emplace<ui::View>();
    columnSlot_->setHitTestMode(ui::HitTestMode::passThrough);
    column_ = columnSlot_->emplace<ContentColumn>(store);
  }
  void layout() override {
    // Insets by the panel padding, gives the sidebar its fixed width and the rest, after the
    // column leading, to the column: for a 1000-point panel the column starts at x 156 and is 832
    // wide, clamped at zero.
    const ui::Rect inner{kPanelPadding, kPanelPadding, size().width - 2 * kPanelPadding, size().height - 2 * kPanelPadding};
    sidebarSlot_->setFrame({inner.x, inner.y, kSidebarWidth, inner.height});
    const double columnX = inner.x + kSidebarWidth + kColumnLeading;
    columnSlot_->setFrame({columnX, inner.y, std::max(0.0, inner.maxX() - columnX), inner.height});
    for (auto* slot : {sidebarSlot_, columnSlot_})
      for (const auto& child : slot->children()) child->setFrame(slot->bounds());
  }
  void draw(ui::Canvas& canvas) override {
    const KepKnobTheme& theme = environment(KepThemeKey);
    const ui::Color background = sequencerThemeColor(theme, KepThemeColor::panelBg, 0x141518FF);
    // The background is half transparent when the theme has a background image.
    canvas.fillRoundedRect(bounds(), 10, background.opacity(theme.backgroundImage ? 0.5 : 1.0), ui::CornerStyle::continuous);
  }
  void drawOverlay(ui::Canvas& canvas) override {
    const KepKnobTheme& theme = environment(KepThemeKey);
    // Draws the one-point line over the last point of the sidebar's width, at x 143 with these
    // constants, running between the top and bottom padding.
    canvas.fillRect({kPanelPadding + kSidebarWidth - 1, kPanelPadding, 1, size().height - 2 * kPanelPadding},
                    sequencerThemeColor(theme, KepThemeColor::stepsBorder, 0x232323FF));
    canvas.strokeRoundedRect(bounds(), 10, sequencerThemeColor(theme, KepThemeColor::panelBorder, 0x8A8F981F),
                             ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
  }
  Sidebar* sidebar() const { return sidebar_; }
  ContentColumn* column() const { return column_; }

private:
  ui::View* sidebarSlot_;
  ui::View* columnSlot_;
  Sidebar* sidebar_;
  ContentColumn* column_;
};

// Maps each modal kind to a factory taking the store; the ModalHost receives this map.
ModalHost::Builders dialogBuilders() {
  ModalHost::Builders builders;
  builders[KepModal::patternGenerator303] = [](SequencerStore& s) { return std::make_unique<PatternGenerator303Modal>(s); };
  // The settings modal kind builds the track settings modal.
  builders[KepModal::settings] = [](SequencerStore& s) { return std::make_unique<TrackSettingsModal>(s); };
  builders[KepModal::midiSetupHelp] = [](SequencerStore& s) { return std::make_unique<MidiSetupHelpModal>(s); };
  builders[KepModal::about] = [](SequencerStore& s) { return std::make_unique<AboutModal>(s); };
  builders[KepModal::notesPool] = [](SequencerStore& s) { return std::make_unique<NotesPoolModal>(s); };
  builders[KepModal::chord] = [](SequencerStore& s) { return std::make_unique<ChordMemoryModal>(s); };
  builders[KepModal::performance] = [](SequencerStore& s) { return std::make_unique<PerformanceModal>(s); };
  return builders;
}

}  // namespace

ui::Color DrumsStepsSection::requestAccent(const SequencerStore& store, const StepsDialogRequest& request) {
  // The global accent comes from the first built-in skin and is computed once, on the first call.
  static const ui::Color global = colorFromHex(Skin::builtIn().front().globalAccentHex);
  // Precedence: a request preferring the global accent gets it; otherwise an explicit hex
  // override; otherwise the accent of the store's effective active track.
  if (request.prefersGlobalAccent) return global;
  if (request.accentColorHexOverride) return colorFromHex(*request.accentColorHexOverride);
  return colorFromHex(store.trackAccentColorHex(store.effectiveActiveTrackIndex()));
}

DrumsStepsSection::DrumsStepsSection(SequencerStore& store, SampleStore* sampleStore) : store_(store) {
  setIdentifier("DrumsStepsSection");
  setHitTestMode(ui::HitTestMode::passThrough);
  setClipsToBounds(true);
  content_ = emplace<ui::View>();
  content_->setHitTestMode(ui::HitTestMode::passThrough);
  // The scene row and step panel go into content_, the only view that gets the accent in
  // refreshAccent().
  sceneRow_ = content_->add(std::make_unique<DrumsSceneRow>(store_, sampleStore));
  auto* panel = content_->add(std::make_unique<StepEditorPanel>(store_));
  panel_ = panel;
  sidebar_ = panel->sidebar();
  column_ = panel->column();

  // The layers draw with the built-in default theme, whatever theme the section uses.
  modalHost_ = add(std::make_unique<ModalHost>(store_, dialogBuilders()));
  modalHost_->setEnvironment(KepThemeKey, KepKnobTheme::builtInDefault());
  dropdownHost_ = add(std::make_unique<DropdownHost>(store_));
  dropdownHost_->setEnvironment(KepThemeKey, KepKnobTheme::builtInDefault());
  dialogHost_ = add(std::make_unique<StepsDialogHost>(store_));
  dialogHost_->setEnvironment(KepThemeKey, KepKnobTheme::builtInDefault());
  refreshAccent();
}

DrumsStepsSection::~DrumsStepsSection() = default;

void DrumsStepsSection::environmentChanged() {
  // A theme arriving through the environment changes the accent, so it is recomputed here before
  // relayout.
  refreshAccent();
  setNeedsLayout();
}

void DrumsStepsSection::refreshAccent() {
  const ui::Color accent = sequencerThemeColor(environment(KepThemeKey), KepThemeColor::sequencerEvents, 0x5394A7FF);
  // The accent is set only when it differs from the one content_ already has.
  if (content_->environment(KepAccentKey) != accent) content_->setEnvironment(KepAccentKey, accent);
}

// Ignores the proposal: the section always asks for its fixed size.
ui::Size DrumsStepsSection::sizeThatFits(const ui::ProposedSize&) { return {kWidth, kHeight}; }

void DrumsStepsSection::layout() {
  // Layout uses the fixed size rather than bounds, and the section clips to its bounds, so a
  // smaller frame cuts content off instead of squeezing it.
  const ui::Rect all{0, 0, kWidth, kHeight};
  content_->setFrame(all);
  const double width = kWidth - 2 * kDrumsStepsSectionSidePadding;
  sceneRow_->setFrame({kDrumsStepsSectionSidePadding, kTopPadding, width, DrumsSceneRow::kHeight});
  // With these constants the panel starts at 5.5 + 41 + 18 = 64.5 and keeps the side padding below
  // it, so its height is kHeight minus 77.
  const double panelTop = kTopPadding + DrumsSceneRow::kHeight + kRowSpacing;
  panel_->setFrame({kDrumsStepsSectionSidePadding, panelTop, width, kHeight - kDrumsStepsSectionSidePadding - panelTop});
  // All three hosts span the whole section so their dialogs and menus can sit anywhere over it.
  modalHost_->setFrame(all);
  dropdownHost_->setFrame(all);
  dialogHost_->setFrame(all);
}

}  // namespace kep
