/*
 * Builds the sequencer's top bar as one horizontal row of controls tied to a SequencerStore.
 * Controls call store actions directly, and the constructor subscribes to eleven store observables
 * that all lead to refresh. refresh reads the store and rewrites the look of every control. The
 * constructor keeps non-owning pointers to the children it hands to the stack view, and refresh
 * and the accessors work through those pointers. The presets and menu buttons use UUID identifiers
 * as anchors, so dropdown requests can name the button they belong to. A swing drag is gathered
 * into one undo step, and Save as Default writes the encoded document atomically.
 */
#include "KepSampleEditor/Sequencer/StepsTopBar.h"

#include "KepSampleEditor/Sequencer/AppPlayToggleButton.h"
#include "KepSampleEditor/Sequencer/IconButton.h"
#include "KepSampleEditor/Sequencer/IconButtonLabel.h"
#include "KepSampleEditor/Sequencer/MIDIRecordPill.h"
#include "KepSampleEditor/Sequencer/ModalAnchorKey.h"
#include "KepSampleEditor/Sequencer/NotePoolPreview.h"
#include "KepSampleEditor/Sequencer/PillButton.h"
#include "KepSampleEditor/Sequencer/SavePresetButtonLabel.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/Sequencer/TopBarSwingKnob.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "platform/AtomicFile.h"
#include "platform/Uuid.h"
#include "ui/Label.h"

namespace kep {
namespace {
constexpr ui::Color kTitleGrey = ui::Color::fromRGB24(0xD0D0D3);
constexpr ui::Color kStepsTopBarMuted = ui::Color::fromRGB24(0x6B6B70);
constexpr ui::Color kRecordRed = ui::Color::fromRGB24(0xC55B5B);
constexpr ui::Color kStepsTopBarAccent = ui::Color::fromRGB24(0xCBCACB);

// Holds the settings every pill in the bar shares. Callers change the text and, where needed, the
// accent or action on the returned copy.
PillButton::Config pill(std::string text) {
  PillButton::Config config;
  config.text = std::move(text);
  config.accentColor = kStepsTopBarAccent.opacity(0.8);
  config.recordIconFillColor = kStepsTopBarMuted;
  config.allowSecondaryTouches = true;
  return config;
}

// A view with extra space before it, on top of the row's spacing.
template <class T>
std::unique_ptr<ui::View> leadingPadded(std::unique_ptr<T> view, double padding) {
  auto box = std::make_unique<ui::StackView>(ui::Axis::horizontal, 0);
  box->setPadding({0, padding, 0, 0});
  box->setHitTestMode(ui::HitTestMode::passThrough);
  box->add(std::move(view));
  return box;
}
}  // namespace

// Returns a new array on each call. It can be passed as the constructor's semitones argument.
std::array<std::string, 12> StepsTopBar::sharpSemitones() {
  return {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
}

// Every child must be added before refresh runs at the end, because refresh dereferences each
// stored pointer. The observations are likewise registered only once all controls exist.
StepsTopBar::StepsTopBar(SequencerStore& store, std::array<std::string, 12> semitones)
    : ui::StackView(ui::Axis::horizontal, 10), store_(store), presetsAnchor_(platform::newUuidString()),
      menuAnchor_(platform::newUuidString()) {
  setIdentifier("steps-top-bar");
  setHitTestMode(ui::HitTestMode::passThrough);

  ui::TextStyle titleStyle{ui::Font::system(32, ui::FontWeight::bold), kTitleGrey};
  titleStyle.tracking = 11;
  auto title = std::make_unique<ui::Label>("kep", titleStyle);
  title->setFixedHeight(33);
  title->setTransform(ui::Transform::translation(1, -3));
  auto titleBox = std::make_unique<ui::StackView>(ui::Axis::horizontal, 0);
  titleBox->setPadding({4, 5, 4, 0});
  titleBox->add(std::move(title));
  // The title takes no presses.
  titleBox->setHitTestMode(ui::HitTestMode::none);
  add(std::move(titleBox));

  // The pill is kept separately from its TapButton. refresh rewrites the pill's config, and the
  // button carries the press callbacks.
  auto notePool = std::make_unique<PillButton>(pill("Note pool: Scene"));
  notePoolPill_ = notePool.get();
  auto notePoolButton = std::make_unique<TapButton>(std::move(notePool));
  notePoolButton_ = notePoolButton.get();
  add(leadingPadded(std::move(notePoolButton), 35));
  notePoolButton_->setIdentifier("note-pool");
  notePoolButton_->setAllowSecondaryTouches(true);
  // Press start and end only flip the pressed flag and refresh, so the pill shows as active while
  // it is held down.
  notePoolButton_->setOnPressStart([this] {
    notePoolButtonPressed_ = true;
    refresh();
  });
  notePoolButton_->setOnPressEnd([this] {
    notePoolButtonPressed_ = false;
    refresh();
  });
  // Toggles the notes-pool modal. If it is already the active modal, the modal is cleared; any
  // other state, including a different open modal, switches to notesPool.
  notePoolButton_->setAction([this] {
    const bool open = store_.activeModal() == KepModal::notesPool;
    store_.activeModal.set(open ? std::nullopt : std::optional<KepModal>(KepModal::notesPool));
  });
  ModalAnchorKey::publish(*notePoolButton_, KepModal::notesPool);

  auto preview = std::make_unique<NotePoolPreview>(std::move(semitones));
  preview_ = preview.get();
  add(leadingPadded(std::move(preview), 5));
  add(std::make_unique<ui::Spacer>());

  // Starts app play if it is stopped and stops it if it is running. The initial false is corrected
  // by the first refresh.
  appPlay_ = add(std::make_unique<AppPlayToggleButton>(false, [this] {
    if (store_.appPlayRunning()) store_.stopAppPlay();
    else store_.startAppPlay();
  }));

  // The first change that differs from the stored value opens a "Swing" undo transaction, and
  // later changes in the same gesture join it. For example, moving 50 to 52 to 55 and then
  // releasing gives one undo step. The end callback closes the transaction only if one was opened,
  // so a gesture that never changed the value leaves nothing to undo.
  swing_ = add(std::make_unique<TopBarSwingKnob>(
      store_.preset().swingPercent,
      [this](int64_t v) {
        if (!swingEditActive_ && v != store_.preset().swingPercent) {
          store_.beginUndoTransaction("Swing");
          swingEditActive_ = true;
        }
        store_.setSwingPercent(v);
      },
      [this] {
        if (!swingEditActive_) return;
        swingEditActive_ = false;
        store_.endUndoTransaction();
      }));

  // Both buttons start disabled; refresh enables them from canUndo and canRedo.
  undo_ = add(std::make_unique<IconButton>("arrow.uturn.backward", false, [this] { store_.undo(); }));
  redo_ = add(std::make_unique<IconButton>("arrow.uturn.forward", false, [this] { store_.redo(); }));

  // Shown only in the hosted UI (see refresh). Its active look and icon fill follow
  // liveStepRecordEnabled.
  auto stepRecord = pill("Step Rec");
  stepRecord.accentColor = kRecordRed.opacity(0.8);
  stepRecord.showsRecordIcon = true;
  stepRecord.action = [this] { store_.toggleLiveStepRecord(); };
  stepRecord_ = add(std::make_unique<PillButton>(std::move(stepRecord)));
  stepRecord_->setIdentifier("step-rec");

  // Starts with only the shared pill look. refresh supplies the text, the progress, the colours
  // and the action.
  midiRecord_ = add(std::make_unique<MIDIRecordPill>(pill("record")));

  auto resync = pill("Resync");
  // Only arms the resync. The progress the pill shows while resync mode runs is set in refresh.
  resync.action = [this] { store_.armResync(); };
  resync_ = add(std::make_unique<PillButton>(std::move(resync)));
  resync_->setIdentifier("resync");

  presets_ = add(std::make_unique<TapButton>(std::make_unique<PillButton>(pill("Presets"))));
  // The identifier is this bar's presets anchor, so the preset list dropdown can find this button
  // by it.
  presets_->setIdentifier(presetsAnchor_);
  presets_->setAllowSecondaryTouches(true);
  presets_->setAction([this] { store_.showPresetListDropdown(presetsAnchor_); });

  save_ = add(std::make_unique<TapButton>(std::make_unique<SavePresetButtonLabel>()));
  save_->setIdentifier("save-preset");
  save_->setAllowSecondaryTouches(true);
  save_->setAction([this] { store_.promptSavePreset(); });

  menu_ = add(std::make_unique<TapButton>(std::make_unique<IconButtonLabel>("line.3.horizontal")));
  menu_->setIdentifier(menuAnchor_);
  menu_->setAllowSecondaryTouches(true);
  // A new request is built on each press, so each dropdown shown gets new ids.
  menu_->setAction([this] { store_.dropdown.set(mainMenuRequest()); });

  // Every observed value triggers a full refresh rather than an update of only the affected
  // control.
  subscriptions_.push_back(store_.preset.observe([this](const auto&) { refresh(); }));
  subscriptions_.push_back(store_.isHostedUI.observe([this](const auto&) { refresh(); }));
  subscriptions_.push_back(store_.appPlayRunning.observe([this](const auto&) { refresh(); }));
  subscriptions_.push_back(store_.canUndo.observe([this](const auto&) { refresh(); }));
  subscriptions_.push_back(store_.canRedo.observe([this](const auto&) { refresh(); }));
  subscriptions_.push_back(store_.liveStepRecordEnabled.observe([this](const auto&) { refresh(); }));
  subscriptions_.push_back(store_.hostedMIDIRecordMode.observe([this](const auto&) { refresh(); }));
  subscriptions_.push_back(store_.hostedMIDIRecordMeasureProgress.observe([this](const auto&) { refresh(); }));
  subscriptions_.push_back(store_.hostedMIDIRecordBarCount.observe([this](const auto&) { refresh(); }));
  subscriptions_.push_back(store_.resyncModeActive.observe([this](const auto&) { refresh(); }));
  subscriptions_.push_back(store_.resyncMeasureProgress.observe([this](const auto&) { refresh(); }));
  refresh();
}

StepsTopBar::~StepsTopBar() = default;

// Every call makes new UUIDs for the request and each item, separators included. The actions
// capture plain pointers to the store and the bar, not references to locals, so they can run after
// this call has returned. They are valid only while the store and the bar live.
StepsDropdownRequest StepsTopBar::mainMenuRequest() const {
  StepsDropdownRequest request;
  request.id = platform::newUuidString();
  request.anchorID = menuAnchor_;
  request.vertical = true;
  request.presetStyle = true;
  request.width = 200;
  SequencerStore* store = &store_;
  const StepsTopBar* bar = this;  // lives as long as the section that shows its menu
  auto item = [](std::string label, std::function<void()> action) {
    StepsDropdownItem i;
    i.id = platform::newUuidString();
    i.label = std::move(label);
    i.action = std::move(action);
    return i;
  };
  auto separator = [] {
    StepsDropdownItem i;
    i.id = platform::newUuidString();
    i.isSeparator = true;
    return i;
  };
  // Replaces the whole document with Preset::makeDefault().
  request.items.push_back(item("Initialize", [store] { store->replaceDocument(Preset::makeDefault(), true, false, ""); }));
  request.items.push_back(item("Save as Default", [bar] { bar->saveAsDefault(); }));
  request.items.push_back(separator());
  // These items only set store flags that present pickers; the export or import itself happens
  // elsewhere.
  request.items.push_back(item("Export all presets", [store] { store->isBackupFolderPickerPresented.set(true); }));
  request.items.push_back(item("Import all presets", [store] { store->isImportAllFolderPickerPresented.set(true); }));
  request.items.push_back(item("Import one preset", [store] { store->isImportOnePresetPickerPresented.set(true); }));
  request.items.push_back(separator());
  request.items.push_back(item("Midi setup help", [store] { store->activeModal.set(KepModal::midiSetupHelp); }));
  request.items.push_back(item("About", [store] { store->activeModal.set(KepModal::about); }));
  return request;
}

void StepsTopBar::saveAsDefault() const {
  // A default that could not be saved says why; the earlier default file stays as it was.
  const auto fail = [this](const std::string& reason) {
    store_.dialog.set(StepsDialogRequest::alert("Save as Default", "Could not save the default preset: " + reason + "."));
  };
  // The document is encoded before anything is touched on disk, so a failed encoding leaves the
  // file system unchanged.
  const auto data = store_.encodeDocument();
  if (!data) return fail("the sequencer document could not be encoded");
  const auto file = store_.presetFiles().presetFileURL("Default", true);
  if (!file) return fail("there is no storage folder (HOME is not usable)");
  std::error_code error;
  // The error_code message becomes the reason in the alert, as in "Could not save the default
  // preset: <message>.".
  if (!platform::writeFileAtomically(*file, std::span<const uint8_t>(*data), error)) fail(error.message());
}

// Each config is read from the control, edited and set back, so fields not named here keep their
// earlier values. Every control is rewritten on each call, whichever observable fired.
void StepsTopBar::refresh() {
  const Preset& document = store_.preset();
  const bool hosted = store_.isHostedUI();

  auto notePool = notePoolPill_->config();
  notePool.text = document.notesPoolInput == NotesPoolInput::midiIn ? "Note pool: MIDI in" : "Note pool: Scene";
  notePool.active = notePoolButtonPressed_;
  notePoolPill_->setConfig(std::move(notePool));
  preview_->setNotes(document.notesPool);

  // App play is hidden in the hosted UI, while Step Rec is shown only there. At most one of the
  // two is visible.
  appPlay_->setHidden(hosted);
  appPlay_->setRunning(store_.appPlayRunning());
  swing_->setValue(document.swingPercent);
  undo_->setEnabled(store_.canUndo());
  redo_->setEnabled(store_.canRedo());

  auto step = stepRecord_->config();
  const bool stepOn = store_.liveStepRecordEnabled();
  step.active = stepOn;
  step.recordIconFillColor = stepOn ? ui::Color::white() : kRecordRed;
  step.recordIconFillOpacity = stepOn ? 1 : 0.35;
  stepRecord_->setConfig(std::move(step));
  stepRecord_->setHidden(!hosted);

  const HostedMIDIRecordMode mode = store_.hostedMIDIRecordMode();
  // armStop counts as recording, so the bar counter stays in the label until the recording has
  // fully stopped.
  const bool recording = mode == HostedMIDIRecordMode::recording || mode == HostedMIDIRecordMode::armStop;
  auto record = midiRecord_->pill()->config();
  // The label shows the bar count plus one, but never less than 1. A count of 0 gives
  // "recording... 1", and a count of -1 also gives 1.
  record.text = recording ? "recording... " + std::to_string(std::max<int64_t>(1, store_.hostedMIDIRecordBarCount() + 1))
                          : "record";
  record.active = store_.isMIDIRecordActive();
  record.progress = store_.midiRecordArmProgress();
  record.progressFromTrailing = mode == HostedMIDIRecordMode::armStop;
  record.accentColor = kRecordRed.opacity(0.8);
  record.showsRecordIcon = true;
  record.recordIconFillColor = mode == HostedMIDIRecordMode::recording ? ui::Color::white() : kRecordRed;
  // The icon fill opacity is 0.35 when idle and 1.0 while recording. Every other mode, armStop
  // included, uses 0.55.
  record.recordIconFillOpacity = mode == HostedMIDIRecordMode::idle        ? 0.35
                                 : mode == HostedMIDIRecordMode::recording ? 1.0
                                                                           : 0.55;
  // The action is set again here because this config replaces the one the pill was built with.
  record.action = [this] { store_.toggleMIDIRecord(); };
  // The measure progress is passed only while the mode is not idle.
  midiRecord_->setConfig(std::move(record), mode == HostedMIDIRecordMode::idle
                                                ? std::nullopt
                                                : std::optional<double>(store_.hostedMIDIRecordMeasureProgress()));
  midiRecord_->setHidden(!(hosted && store_.hostedMIDIRecordAvailable));

  auto resync = resync_->config();
  // The progress exists only while resync mode is active; otherwise it is cleared.
  resync.progress = store_.resyncModeActive() ? std::optional<double>(store_.resyncMeasureProgress()) : std::nullopt;
  resync_->setConfig(std::move(resync));
  // Labels such as the note pool and record texts can change width, so the row is laid out again.
  setNeedsLayout();
}

}  // namespace kep
