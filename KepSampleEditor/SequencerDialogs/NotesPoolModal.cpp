/*
 * Builds the note pool dialog as one panel holding a vertical stack of four sections: the header,
 * the keyboard block (overview strip, keyboard with its audition switch, progression row), the
 * scene row and the scene pattern section. The constructor builds the lasting parts once and
 * subscribes to store values. Every change goes through scheduleRebuild, and the next sizeThatFits
 * or layout then calls rebuild. rebuild swaps the header, progression row, scene row and pattern
 * section for fresh views at fixed stack indices and pushes new inputs into the keyboard and
 * strip, which are never replaced. Actions forward to store operations, and while the dialog is
 * attached a half-second timer drives the blink of armed copy or swap.
 */
#include "KepSampleEditor/SequencerDialogs/NotesPoolModal.h"

#include "KepSampleEditor/Sequencer/ModalOption.h"
#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/StepsModalCloseButton.h"
#include "KepSampleEditor/Sequencer/StepsModalPanel.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/SequencerDialogs/InputOptionLabel.h"
#include "KepSampleEditor/SequencerDialogs/KeyboardView.h"
#include "KepSampleEditor/SequencerDialogs/MiniKeyboardOverview.h"
#include "KepSampleEditor/SequencerDialogs/SequencerDialogPalette.h"
#include "KepSampleEditor/Theme/KepColor.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "platform/Uuid.h"
#include "ui/Canvas.h"
#include "ui/Label.h"

#include <algorithm>
#include <cmath>

namespace kep {

namespace {

const ui::Color kNotesPoolModalPanelBackground = ui::Color::fromRGB24(0x101014);
const ui::Color kNotesPoolModalPanelBorder = ui::Color::fromRGB24(0x333333);

// Lays its one child out in its bounds and draws a soft shadow of the child's rounded shape below it.
class ShadowBox : public ui::View {
public:
  // The 12-point overflow on each side leaves room for the shadow's 6-point blur and its 3-point
  // downward offset.
  explicit ShadowBox(std::unique_ptr<ui::View> child) : child_(addChild(std::move(child))) {
    setVisualOverflow(ui::Insets::all(12));
  }
  // The box adds no size of its own: it measures exactly as its child does.
  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override { return child_->measure(proposal); }
  void layout() override { child_->setFrame(bounds()); }
  void draw(ui::Canvas& canvas) override {
    // Only the shadow is drawn here, shaped as a 4-point continuous rounded rectangle over the
    // whole bounds rather than the child's actual outline.
    canvas.drawShadow(ui::Path::roundedRect(bounds(), 4, ui::CornerStyle::continuous),
                      ui::Shadow{ui::Color::black(0.5), 6, {0, 3}});
  }

private:
  ui::View* child_;
};

// An empty view, 1 point tall and skipped by hit testing, that only takes up width in a grid row;
// a negative width is clamped to 0.
std::unique_ptr<ui::View> filler(double width) {
  auto v = std::make_unique<ui::View>();
  v->setFixedSize({std::max(0.0, width), 1});
  v->setHitTestMode(ui::HitTestMode::none);
  return v;
}

}  // namespace

// Both anchors are fresh UUID strings, so each dialog instance has its own identifiers for the
// dropdown layer to find.
NotesPoolModal::NotesPoolModal(SequencerStore& store)
    : store_(store),
      sceneAudition_(store),
      midiInAudition_(store),
      chordProgressionPresetsAnchor_(platform::newUuidString()),
      sceneLaunchResolutionAnchor_(platform::newUuidString()) {
  setIdentifier("NotesPoolModal");
  // The last seen input mode and arm states, so the observers below react only to real
  // transitions.
  wasMIDIIn_ = isMIDIIn();
  wasCopyArmed_ = store_.sceneCopyToActive();
  wasSwapArmed_ = store_.sceneSwapWithActive();

  // The widths set during construction are provisional; rebuild() sets the panel width and fixed
  // widths again from the grid whenever it runs.
  const NotesPoolGrid g = grid();
  panel_ = add(std::make_unique<StepsModalPanel>(g.panelWidth, kNotesPoolModalPanelBackground, kNotesPoolModalPanelBorder));
  // The order of the children added below fixes the indices that rebuild() replaces: 0 header, 1
  // keyboard block, 2 scene row, 3 pattern section.
  ui::StackView& stack = panel_->stack();
  stack.setSpacing(22);
  // The panel's own padding plus one point above and below.
  stack.setPadding({ModalPanel::kPadding + 1, ModalPanel::kPadding, ModalPanel::kPadding + 1, ModalPanel::kPadding});

  // Placeholder that the first rebuild() swaps out at index 0.
  header_ = stack.addChild(std::make_unique<ui::View>());

  // Its children are, in order, the strip box, the keyboard area box and the progression row at
  // index 2.
  keyboardBlock_ = static_cast<ui::StackView*>(
      stack.addChild(std::make_unique<ui::StackView>(ui::Axis::vertical, 14, ui::StackAlignment::start)));

  MiniKeyboardOverview::Fields strip;
  // A scroll requested from the strip is stored and passed to the keyboard as requestedScrollLeft
  // on the next rebuild.
  strip.onScrollRequest = [this](double x) {
    keyboardScrollLeft_ = x;
    scheduleRebuild();
  };
  auto stripBox = std::make_unique<ui::StackView>(ui::Axis::vertical, 0, ui::StackAlignment::start);
  // The negative top padding pulls the strip 10 points up into the stack's spacing.
  stripBox->setPadding({-10, 0, 6, 0});
  overview_ = static_cast<MiniKeyboardOverview*>(stripBox->addChild(std::make_unique<MiniKeyboardOverview>(strip)));
  keyboardBlock_->addChild(std::move(stripBox));

  KeyboardView::Inputs keys;
  keys.keyboardHeight = kKeyboardHeight;
  // Trailing-top alignment places the audition switch in the keyboard's top-right corner, above
  // the keys.
  auto area = std::make_unique<ui::ZStackView>(ui::Alignment{ui::HorizontalAlignment::trailing, ui::VerticalAlignment::top});
  keyboard_ = static_cast<KeyboardView*>(area->addChild(std::make_unique<KeyboardView>(keys)));
  ModalOption::Config toggle;
  toggle.leadingSystemImage = "speaker.wave.2.fill";
  toggle.leadingSystemImageSize = 13;
  toggle.borderColor = SequencerDialogPalette::mutedText();
  toggle.allowSecondaryTouches = true;
  toggle.action = [this] { setAuditionEnabled(!auditionEnabled_); };
  auto option = std::make_unique<ModalOption>(toggle);
  auditionToggle_ = option.get();
  // The switch is fixed to 48 points wide at its natural height.
  auditionToggle_->setFixedSize({48, auditionToggle_->measure({}).height});
  auto toggleBox = std::make_unique<ui::StackView>(ui::Axis::vertical, 0);
  toggleBox->setPadding({4, 0, 0, 4});
  toggleBox->addChild(std::make_unique<ShadowBox>(std::move(option)));
  // Pass-through hit testing lets touches on the box's empty area reach the keyboard beneath.
  toggleBox->setHitTestMode(ui::HitTestMode::passThrough);
  area->addChild(std::move(toggleBox));
  auto areaBox = std::make_unique<ui::StackView>(ui::Axis::vertical, 0, ui::StackAlignment::start);
  areaBox->setPadding({4, 0, 2, 0});
  keyboardArea_ = area.get();
  areaBox->addChild(std::move(area));
  keyboardBlock_->addChild(std::move(areaBox));
  // Placeholder at index 2 of the keyboard block, swapped out by rebuild().
  progressionRow_ = keyboardBlock_->addChild(std::make_unique<ui::View>());

  sceneRow_ = stack.addChild(std::make_unique<ui::View>());
  scenePatterns_ = stack.addChild(std::make_unique<ui::View>());

  // Shared handler for values whose contents do not matter here; any change only schedules a
  // rebuild.
  auto changed = [this](const auto&) { scheduleRebuild(); };
  // Every preset change rebuilds, but inputModeChanged runs only when the input mode actually
  // flips.
  subscriptions_.push_back(store_.preset.observe([this](const Preset&) {
    scheduleRebuild();
    if (isMIDIIn() != wasMIDIIn_) {
      wasMIDIIn_ = isMIDIIn();
      inputModeChanged();
    }
  }));
  // A scene audition is ended only on the step from unarmed to armed, not while copy stays armed.
  subscriptions_.push_back(store_.sceneCopyToActive.observe([this](bool armed) {
    scheduleRebuild();
    if (armed && !wasCopyArmed_) endSceneAudition();
    wasCopyArmed_ = armed;
  }));
  subscriptions_.push_back(store_.sceneSwapWithActive.observe([this](bool armed) {
    scheduleRebuild();
    if (armed && !wasSwapArmed_) endSceneAudition();
    wasSwapArmed_ = armed;
  }));
  // The new latch state is passed on so the MIDI-in audition can release notes that are no longer
  // held.
  subscriptions_.push_back(store_.notesPoolMIDILatchEnabled.observe([this](bool latched) {
    scheduleRebuild();
    releaseUnheldMIDIInAuditionNotes(latched);
  }));
  subscriptions_.push_back(store_.activeSceneIndex.observe(changed));
  subscriptions_.push_back(store_.activeTrackIndex.observe(changed));
  subscriptions_.push_back(store_.pendingSceneSelectionProgressValue.observe(changed));
  subscriptions_.push_back(store_.appPlayActiveTrackNotes.observe(changed));
  // The first build runs at once, so the panel has content before its first measure; this clears
  // needsRebuild_.
  rebuild();
}

// alive_ is set false first, so a keyboard viewport callback that still runs after this point
// returns without touching the dialog.
NotesPoolModal::~NotesPoolModal() {
  *alive_ = false;
  // A store handler that still points here would outlive the dialog.
  subscriptions_.clear();
}

NotesPoolGrid NotesPoolModal::grid() const { return NotesPoolGrid::forViewport(environment(KepModalViewportWidthKey)); }

bool NotesPoolModal::isMIDIIn() const { return store_.preset().notesPoolInput == NotesPoolInput::midiIn; }

ui::Color NotesPoolModal::activeTrackColor() const {
  return colorFromHex(store_.trackAccentColorHex(store_.effectiveActiveTrackIndex()));
}

// Falls back to channel 1 when the index is out of range; an index of -1 becomes a huge size_t and
// so falls back too.
int64_t NotesPoolModal::activeTrackChannel() const {
  const auto& tracks = store_.preset().tracks;
  const auto index = static_cast<size_t>(store_.effectiveActiveTrackIndex());
  return index < tracks.size() ? tracks[index].midiOutputChannel : 1;
}

// ------------------------------------------------------------------------------------ building

void NotesPoolModal::scheduleRebuild() {
  // Only a flag and invalidations: several changes in one pass lead to a single rebuild on the
  // next measure or layout.
  needsRebuild_ = true;
  setNeedsLayout();
  setNeedsDisplay();
}

// The viewport width and accent from the environment feed the grid and colours, so a change needs
// a rebuild.
void NotesPoolModal::environmentChanged() { scheduleRebuild(); }

ui::Size NotesPoolModal::sizeThatFits(const ui::ProposedSize& proposal) {
  // Rebuilding before measuring makes the size reflect the current store state.
  if (needsRebuild_) rebuild();
  return panel_->measure(proposal);
}

void NotesPoolModal::layout() {
  if (needsRebuild_) rebuild();
  // The panel sits at the origin, sized to what it measures when offered the dialog's size.
  panel_->setFrame(ui::Rect::fromOriginSize({0, 0}, panel_->measure(ui::ProposedSize::of(size()))));
}

void NotesPoolModal::replaceSection(ui::View*& slot, ui::StackView& parent, size_t index, std::unique_ptr<ui::View> fresh) {
  // The old section may be the one whose button is running its action: it is only detached now
  // and deleted once the event is over.
  if (slot) slot->removeFromParent();
  // Because the old view is detached first, the same index puts the fresh view back in its place;
  // this holds only while the siblings before that index stay put.
  slot = parent.insertChild(index, std::move(fresh));
}

void NotesPoolModal::rebuild() {
  // Cleared before building, so a scheduleRebuild raised during the build asks for another pass
  // instead of being lost.
  needsRebuild_ = false;
  const NotesPoolGrid g = grid();
  const bool midiIn = isMIDIIn();
  panel_->setWidth(g.panelWidth);
  ui::StackView& stack = panel_->stack();

  replaceSection(header_, stack, 0, makeHeader());
  // The 6-point bottom padding applies only in Scene input, where the progression row follows.
  keyboardBlock_->setPadding({0, 0, midiIn ? 0.0 : 6.0, 0});
  overview_->setFixedWidth(g.width);
  keyboardArea_->setFixedSize({g.width, kKeyboardHeight});
  // The keyboard and strip are updated in place, not replaced, so their own state survives the
  // rebuild.
  updateKeyboard();

  // Reads back the existing config, so the icon, border and action set in the constructor are
  // kept.
  ModalOption::Config toggle = auditionToggle_->config();
  toggle.active = auditionEnabled_;
  toggle.activeColor = activeTrackColor();
  auditionToggle_->setConfig(toggle);

  // In MIDI-in input an empty hidden view still fills index 2, so the next replacement finds the
  // same layout of children.
  replaceSection(progressionRow_, *keyboardBlock_, 2, midiIn ? std::make_unique<ui::View>() : makeProgressionRow(g));
  progressionRow_->setHidden(midiIn);
  replaceSection(sceneRow_, stack, 2, makeSceneRow(g));
  // Same for index 3 of the stack: the pattern section's slot always holds a view.
  replaceSection(scenePatterns_, stack, 3, midiIn ? std::make_unique<ui::View>() : makeScenePatternSection(g));
  scenePatterns_->setHidden(midiIn);
}

std::unique_ptr<ui::View> NotesPoolModal::makeHeader() {
  auto row = std::make_unique<ui::StackView>(ui::Axis::horizontal, 0, ui::StackAlignment::center);
  auto title = std::make_unique<ui::Label>(
      "Note pool", ui::TextStyle{ui::Font::system(13, ui::FontWeight::bold), SequencerDialogPalette::text()});
  row->addChild(std::move(title));

  auto selector = std::make_unique<ui::StackView>(ui::Axis::horizontal, 24, ui::StackAlignment::center);
  selector->setPadding({0, 20, 0, 0});
  const bool midiIn = isMIDIIn();
  // true is the MIDI-in choice and false the Scene choice; a label shows as selected when it
  // matches the current mode.
  for (bool option : {true, false}) {
    auto button = std::make_unique<TapButton>(std::make_unique<InputOptionLabel>(option ? "MIDI in" : "Scene", midiIn == option));
    button->setAllowSecondaryTouches(true);
    button->setAction([this, option] { selectInput(option); });
    button->setIdentifier(option ? "input-midi-in" : "input-scene");
    selector->addChild(std::move(button));
  }
  row->addChild(std::move(selector));
  row->addChild(std::make_unique<ui::Spacer>());
  auto close = std::make_unique<StepsModalCloseButton>(true, true, [this] { this->close(); });
  close->setIdentifier("close");
  row->addChild(std::move(close));
  // With the width fixed to the grid, the spacer pushes the close button to the trailing edge.
  row->setFixedWidth(grid().width);
  return row;
}

std::unique_ptr<ui::View> NotesPoolModal::makeProgressionRow(const NotesPoolGrid& g) {
  auto row = std::make_unique<ui::StackView>(ui::Axis::horizontal, NotesPoolGrid::kSpacing, ui::StackAlignment::center);
  row->setMainAlignment(ui::StackAlignment::start);
  row->setFixedWidth(g.width);
  // Each option is fixed at its natural height; callers set the width in grid columns.
  auto option = [](std::string label, std::function<void()> action) {
    ModalOption::Config c;
    c.label = std::move(label);
    c.leadingSystemImageSize = 11;
    c.pressHighlight = true;
    c.allowSecondaryTouches = true;
    c.action = std::move(action);
    auto o = std::make_unique<ModalOption>(c);
    o->setFixedHeight(o->measure({}).height);
    return o;
  };
  auto presets = option("Progression presets", [this] { openProgressionPresets(); });
  presets->setFixedWidth(g.span(NotesPoolGrid::kProgressionSpan));
  // The dropdown layer finds the menu's anchor by this identifier.
  auto presetsAnchor = std::make_unique<ui::StackView>(ui::Axis::horizontal, 0);
  presetsAnchor->setIdentifier(chordProgressionPresetsAnchor_);
  presetsAnchor->addChild(std::move(presets));
  row->addChild(std::move(presetsAnchor));
  auto save = option("Save", [this] { saveProgression(); });
  save->setFixedWidth(g.span(1));
  row->addChild(std::move(save));
  // The 13 columns split as 2 for presets, 1 for save, 6 for this filler and 4 for the shift
  // buttons; with the 6 row gaps the row fills 13 columns and 12 gaps.
  row->addChild(filler(g.span(NotesPoolGrid::kColumns - NotesPoolGrid::kProgressionSpan - 5)));
  // Octave shifts move the pool by 12 semitones, the arrows by 1.
  const std::pair<const char*, int64_t> shifts[] = {{"← oct", -12}, {"oct →", 12}, {"←", -1}, {"→", 1}};
  for (const auto& [label, delta] : shifts) {
    // The structured binding is copied into an init-capture, since C++17 lambdas cannot capture
    // structured bindings directly.
    auto shift = option(label, [this, delta = delta] { shiftChordAndScroll(delta); });
    shift->setFixedWidth(g.span(1));
    row->addChild(std::move(shift));
  }
  return row;
}

void NotesPoolModal::updateKeyboard() {
  const bool midiIn = isMIDIIn();
  KeyboardView::Inputs in;
  // New inputs are built from the store on every rebuild; the callbacks capture the store pointer
  // and the mode as it is now.
  in.pool = store_.preset().notesPool;
  in.scrollRequest = sceneScrollRequest_;
  in.keyboardHeight = kKeyboardHeight;
  in.requestedScrollLeft = keyboardScrollLeft_;
  in.activeTrackNotes = store_.appPlayActiveTrackNotes();
  in.activeTrackColor = activeTrackColor();
  // Keyboard audition is off in MIDI-in input whatever the switch shows.
  in.auditionEnabled = midiIn ? false : auditionEnabled_;
  in.auditionChannel = activeTrackChannel();
  in.grabEnabled = !midiIn;
  SequencerStore* store = &store_;
  // In MIDI-in input toggling does nothing, and a move returns false without calling the store.
  in.onToggle = [store, midiIn](int64_t note) {
    if (!midiIn) store->toggleNotesPoolNote(note);
  };
  in.onMove = [store, midiIn](int64_t from, int64_t to) { return !midiIn && store->moveNotesPoolNote(from, to); };
  // Audition notes are sent at a fixed velocity of 100 on the active track's channel.
  in.onAuditionNoteOn = [store](int64_t note, int64_t channel) { store->sendImmediateNoteOn(note, 100, channel); };
  in.onAuditionNoteOff = [store](int64_t note, int64_t channel) { store->sendImmediateNoteOff(note, channel); };
  // The callback captures raw this, so it checks the shared alive flag first; an expired or false
  // flag drops the report.
  std::weak_ptr<bool> alive = alive_;
  in.onViewportChanged = [this, alive](double left, double width, double content) {
    if (alive.expired() || !*alive.lock()) return;
    keyboardScrollLeft_ = left;
    keyboardViewportWidth_ = width;
    // The content width never goes below 1, so a report of 0 is stored as 1.
    keyboardContentWidth_ = std::max(1.0, content);
    scheduleRebuild();
  };
  keyboard_->update(std::move(in));

  // Starts from the strip's existing fields, keeping the onScrollRequest set in the constructor.
  MiniKeyboardOverview::Fields strip = overview_->fields();
  strip.pool = store_.preset().notesPool;
  strip.scrollLeft = keyboardScrollLeft_;
  strip.viewportWidth = keyboardViewportWidth_;
  strip.contentWidth = keyboardContentWidth_;
  strip.dimOpacity = 0.8;
  overview_->update(std::move(strip));
}

// ------------------------------------------------------------------------------------ actions

void NotesPoolModal::selectInput(bool midiIn) {
  // Also when that input is already set: the store decides what to do about it.
  store_.setNotesPoolInput(midiIn ? NotesPoolInput::midiIn : NotesPoolInput::internalChord);
}

// Closing clears the store's active modal; the dialog does not remove itself.
void NotesPoolModal::close() { store_.activeModal.set(std::nullopt); }

void NotesPoolModal::openProgressionPresets() { store_.showChordProgressionListDropdown(chordProgressionPresetsAnchor_); }

void NotesPoolModal::saveProgression() { store_.promptSaveChordProgression(); }

void NotesPoolModal::setAuditionEnabled(bool enabled) {
  // Repeating the current value does nothing; turning audition off also ends a held scene
  // audition, and the MIDI handler is installed or removed to match.
  if (enabled == auditionEnabled_) return;
  auditionEnabled_ = enabled;
  if (!enabled) endSceneAudition();
  updateMIDIInAuditionHandler();
  scheduleRebuild();
}

// On an input switch both copy and swap are disarmed, each followed by a timeout restart, and any
// audition is stopped.
void NotesPoolModal::inputModeChanged() {
  store_.sceneCopyToActive.set(false);
  store_.restartSceneArmTimeout();
  store_.sceneSwapWithActive.set(false);
  store_.restartSceneArmTimeout();
  endSceneAudition();
  updateMIDIInAuditionHandler();
}

void NotesPoolModal::issueScrollRequest(std::vector<int64_t> fromPool, std::vector<int64_t> toPool) {
  // The token grows by one on every request, so two requests with the same pools still differ.
  sceneScrollRequest_ = KeyboardScrollRequest{sceneScrollRequest_.token + 1, std::move(fromPool), std::move(toPool)};
  scheduleRebuild();
}

void NotesPoolModal::shiftChordAndScroll(int64_t delta) {
  std::vector<int64_t> old = store_.preset().notesPool;
  store_.shiftChord(delta);
  // A shift that leaves the pool unchanged issues no scroll request.
  if (store_.preset().notesPool != old) issueScrollRequest(std::move(old), store_.preset().notesPool);
}

// ------------------------------------------------------------------------------------ lifecycle

void NotesPoolModal::attachedToRoot() {
  // The width and accent handed down by the modal layer are known from now on.
  scheduleRebuild();
  // The MIDI handler and blink phase are set up at attach time, and the first blinkTick runs
  // before the timer's first fire.
  updateMIDIInAuditionHandler();
  blinkTick();
  if (platform::RunLoop* loop = runLoop()) {
    ui::ViewRef self(this);
    // The timer holds a view reference, so a fire after the dialog is gone does nothing.
    blinkTimer_ = loop->scheduleRepeating(0.5, [self] {
      if (auto* view = static_cast<NotesPoolModal*>(self.get())) view->blinkTick();
    });
  }
}

void NotesPoolModal::detachedFromRoot() {
  // Detaching undoes attachment: the timer stops, both auditions end and the store's MIDI note
  // handler is cleared.
  blinkTimer_.cancel();
  endSceneAudition();
  stopMIDIInAudition();
  store_.incomingMIDINoteEventHandler = nullptr;
}

void NotesPoolModal::blinkTick() {
  const platform::RunLoop* loop = runLoop();
  const double t = loop ? loop->now() : 0;
  // The phase flips every half second: t = 1.2 gives floor(2.4) = 2, even; t = 1.6 gives 3, odd.
  // With no run loop t is 0, so the phase is even.
  const bool even = static_cast<int64_t>(std::floor(2 * t)) % 2 == 0;
  if (even == tickEven_) return;
  tickEven_ = even;
  // A flip causes a rebuild only while a copy or swap is armed, the only time the blink is
  // visible.
  if (store_.sceneCopyToActive() || store_.sceneSwapWithActive()) scheduleRebuild();
}

bool NotesPoolModal::blinkPhase() const {
  return tickEven_ && (store_.sceneCopyToActive() || store_.sceneSwapWithActive());
}

}  // namespace kep
