/*
 * Builds the waveform editor dialog and keeps it in step with the sample store. The constructor
 * creates the header buttons, waveform area, info row, play, gain and name fields, resample and
 * trim buttons and monitor bar, then subscribes to the store fields that affect them. Store
 * changes run refreshFromStore, which updates these in place and reloads the decoded waveform only
 * when the slot-index, sample-ID and length key changes while attached. Decoding runs through a
 * loader on the run loop, and results are accepted only for the latest key. Marker drags from the
 * area turn pointer x into sample positions that are written to the store.
 */
#include "KepSampleEditor/Dialogs/KepWaveformDialog.h"

#include "KepSampleEditor/Controls/KepAuditionMonitorBar.h"
#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"
#include "KepSampleEditor/Dialogs/KepSmallButton.h"
#include "KepSampleEditor/Dialogs/KepWaveformArea.h"
#include "KepSampleEditor/Dialogs/KepWaveformSampleLoader.h"
#include "KepSampleEditor/Dialogs/WaveformButton.h"
#include "KepSampleEditor/Dialogs/WaveformFileNameField.h"
#include "KepSampleEditor/Dialogs/WaveformGainField.h"
#include "KepSampleEditor/Dialogs/WaveformInfoField.h"
#include "KepSampleEditor/Dialogs/WaveformPlayButton.h"
#include "KepSampleEditor/Window/KepPalette.h"
#include "Shared/SampleStore/SampleStore.h"
#include "ui/Canvas.h"
#include "ui/StackView.h"
#include "ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace kep {
namespace {

namespace style = fileDialogStyle;

constexpr double kWaveformDialogHeaderPadding = 10;
constexpr double kWaveformDialogSpacing = 8;
constexpr double kColumnSide = 12;
constexpr double kColumnTop = 6;
// These are byte thresholds for the undo history button: below the first it is hidden, below the
// second it is grey, and from the second upward it is red.
constexpr double kHistoryLevel1 = 16000000;
constexpr double kHistoryLevel2 = 28800000;
const ui::Color kHistoryGrey = ui::Color::fromBytes(138, 146, 158, 0.5);


// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. NaN and infinities map to 0, and
// the clamp to ±9e15 keeps the cast to int64_t in range.
int64_t roundHalfAway(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int64_t>(std::clamp(std::round(v), -9.0e15, 9.0e15));
}

// A negative or out-of-range index yields null, which callers turn into empty or zero values.
const SampleSlot* selectedSlot(const SampleStore& store) {
  const auto& slots = store.preset().slots;
  const int index = store.selectedSlotIndex();
  if (index < 0 || index >= static_cast<int>(slots.size())) return nullptr;
  return &slots[static_cast<size_t>(index)];
}

}  // namespace

KepWaveformDialog::KepWaveformDialog(SampleStore& store) : store_(store) {
  setIdentifier("KepWaveformDialog");
  // Each button is recorded in buttons_ under its id, which is how button(id), refreshFromStore
  // and layout find it again. Text buttons use their title as their id.
  auto makeButton = [this](WaveformButton::Label label, WaveformButton::Style style, std::function<void()> action,
                           std::string id) {
    auto* button = emplace<WaveformButton>(std::move(label), style, std::move(action));
    button->setIdentifier(std::move(id));
    buttons_.push_back(button);
    return button;
  };
  makeButton(WaveformButton::textLabel("SAVE SELECTION AS..."), {0, 30, 14}, [this] { store_.saveSelectionAsWAV(); },
             "SAVE SELECTION AS...");
  WaveformButton::Label undo;
  undo.symbol = "arrow.uturn.backward";
  // The store's drums undo/redo hooks take precedence when set; otherwise the store's own
  // undo/redo runs.
  makeButton(undo, {44, 30, 0}, [this] { store_.drumsUndo ? store_.drumsUndo() : store_.undo(); }, "undo");
  WaveformButton::Label redo;
  redo.symbol = "arrow.uturn.forward";
  makeButton(redo, {44, 30, 0}, [this] { store_.drumsRedo ? store_.drumsRedo() : store_.redo(); }, "redo");
  WaveformButton::Label close;
  close.symbol = "xmark";
  close.symbolSize = 9;
  close.text = "close";
  close.textSize = 11.2;
  close.textWeight = ui::FontWeight::semibold;
  close.tracking = 0;
  makeButton(close, {81, 30, 16}, [this] { this->close(); }, "close");

  area_ = emplace<KepWaveformArea>(*this);
  infoRow_ = emplace<ui::StackView>(ui::Axis::horizontal, 12.0);
  infoRow_->setHitTestMode(ui::HitTestMode::none);

  // Starting playback also shows the monitor bar, and stopping schedules its hide.
  play_ = emplace<WaveformPlayButton>(
      store_.waveformAuditionPlaying(), 73,
      [this] {
        store_.startWaveformAudition();
        showMonitor();
      },
      [this] {
        store_.stopWaveformAudition();
        scheduleMonitorHide();
      });
  // Gain and name are seeded from the selected slot here, and refreshFromStore overwrites them
  // later.
  const SampleSlot* slot = selectedSlot(store_);
  gain_ = emplace<WaveformGainField>(static_cast<int>(slot ? slot->sampleGainDb : 0), 70,
                                     [this](int value) { store_.setSelectedSlotSampleGain(value); }, 10);
  name_ = emplace<WaveformFileNameField>(slot ? slotDisplayName(*slot) : std::string(),
                                         [this](const std::string& text) { store_.renameSelectedSlotSample(text); });
  for (double rate : kRates) {
    const int n = static_cast<int>(rate);
    makeButton(WaveformButton::textLabel(rateTitle(n)), {0, 30, 14}, [this, n] { store_.resampleSelectedSlotSample(n); },
               rateTitle(n));
  }
  makeButton(WaveformButton::textLabel("SAVE RAM in the 80s"), {0, 30, 14}, [this] { store_.reduceSelectedSlotSampleRate(); },
             "SAVE RAM in the 80s");
  makeButton(WaveformButton::textLabel("TRIM"), {0, 30, 14}, [this] { store_.trimSelectedSlotSample(); }, "TRIM");

  // The monitor bar starts hidden; playback or interaction with it shows it.
  KepAuditionMonitorBar::Config bar;
  bar.level = store_.auditionMonitorLevel();
  bar.levelSetter = [this](int level) { store_.changeAuditionMonitorLevel(level); };
  bar.onInteracting = [this](bool interacting) { interacting ? showMonitor() : scheduleMonitorHide(); };
  monitorBar_ = emplace<KepAuditionMonitorBar>(bar);
  monitorBar_->setIdentifier("monitor");
  monitorBar_->setHidden(true);

  // Preset and selection changes go through the full refresh. Play state and start time only touch
  // the play button and the area's playhead.
  subscriptions_.push_back(store_.preset.observe([this](const auto&) { refreshFromStore(); }));
  subscriptions_.push_back(store_.selectedSlotIndex.observe([this](int) { refreshFromStore(); }));
  subscriptions_.push_back(store_.waveformAuditionPlaying.observe([this](bool playing) {
    play_->setPlaying(playing);
    area_->refresh();
  }));
  subscriptions_.push_back(store_.waveformAuditionStartedAt.observe([this](const auto&) { area_->refresh(); }));
  // The bar config is rebuilt with the same callbacks as at construction, so only the level
  // differs.
  subscriptions_.push_back(store_.auditionMonitorLevel.observe([this](int level) {
    KepAuditionMonitorBar::Config bar;
    bar.level = level;
    bar.levelSetter = [this](int l) { store_.changeAuditionMonitorLevel(l); };
    bar.onInteracting = [this](bool interacting) { interacting ? showMonitor() : scheduleMonitorHide(); };
    monitorBar_->update(std::move(bar));
  }));
  subscriptions_.push_back(store_.observeUndoAvailability([this] { refreshHistory(); }));
  // The initial refresh fills the info row and history state. The waveform is not loaded here,
  // because refreshFromStore reloads only once root() is set.
  refreshFromStore();
}

// Setting the alive flag to false makes a pending monitor-hide callback return without acting. The
// loader is then destroyed explicitly.
KepWaveformDialog::~KepWaveformDialog() {
  *alive_ = false;
  loader_.reset();
}

// ---------------------------------------------------------------- derived values

SampleRange KepWaveformDialog::selectedSlotRange() const {
  const SampleSlot* slot = selectedSlot(store_);
  return slot ? sampleRange(*slot) : SampleRange{};
}

// Gain is clamped to ±12 dB before conversion. For example, 6 dB gives about 1.995, and 20 dB is
// treated as 12, about 3.98.
double KepWaveformDialog::selectedSlotGainLinear() const {
  const SampleSlot* slot = selectedSlot(store_);
  const double g = static_cast<double>(std::clamp<int64_t>(slot ? slot->sampleGainDb : 0, -12, 12));
  return std::pow(10.0, g / 20);
}

// The key joins slot index, sample ID and sample length with '|', for example "2|abc|48000". A
// change in any of them counts as a new source, while start and end do not.
std::string KepWaveformDialog::currentWaveformSourceKey() const {
  const SampleSlot* slot = selectedSlot(store_);
  return std::to_string(store_.selectedSlotIndex()) + "|" + (slot ? slot->sampleID : std::string()) + "|" +
         std::to_string(slot ? slot->sampleLengthSmpl : 0);
}

// The slot index is shown 1-based, and the name part is omitted when the display name is empty.
std::string KepWaveformDialog::titleText() const {
  std::string title = "SAMPLE " + std::to_string(store_.selectedSlotIndex() + 1);
  const SampleSlot* slot = selectedSlot(store_);
  const std::string name = slot ? slotDisplayName(*slot) : std::string();
  if (!name.empty()) title += " : " + name;
  return title;
}

// length is the selection length floored at 0, so start 100 with end 50 shows 0. The samplerate
// field appears only after a decode has reported a positive rate.
std::vector<std::pair<std::string, std::string>> KepWaveformDialog::infoFields() const {
  const SampleRange range = selectedSlotRange();
  std::vector<std::pair<std::string, std::string>> fields{
      {"start", std::to_string(range.start)},
      {"end", std::to_string(range.end)},
      {"length", std::to_string(std::max<int64_t>(0, range.end - range.start))},
      {"total", std::to_string(range.length)},
  };
  if (waveformSampleRate_ > 0) fields.emplace_back("samplerate", std::to_string(waveformSampleRate_) + " Hz");
  const SampleSlot* slot = selectedSlot(store_);
  const int64_t bytes = slot && slot->sampleData ? static_cast<int64_t>(slot->sampleData->size()) : 0;
  fields.emplace_back("size", sampleSizeText(bytes));
  return fields;
}

// For example, 20,000,000 bytes lies between the two thresholds and gives level 1.
int KepWaveformDialog::historyLevel() const {
  const double bytes = static_cast<double>(store_.historySampleBytes());
  return bytes < kHistoryLevel1 ? 0 : bytes < kHistoryLevel2 ? 1 : 2;
}

std::string KepWaveformDialog::historyLabel() const { return "undo/redo " + sampleSizeText(store_.historySampleBytes()); }

// Integer division: 22050 gives "22 KHZ" and 8000 gives "8 KHZ".
std::string KepWaveformDialog::rateTitle(int rate) { return std::to_string(rate / 1000) + " KHZ"; }

// With a decoded rate of 32000, both 32000 and 44100 are blocked. With no decoded rate (0),
// nothing is blocked.
bool KepWaveformDialog::isRateBlocked(int rate) const { return waveformSampleRate_ >= 1 && rate >= waveformSampleRate_; }

// A static empty vector is returned when nothing is loaded, so callers can hold a reference either
// way.
const std::vector<float>& KepWaveformDialog::waveformSamples() const {
  static const std::vector<float> empty;
  return waveformSamples_ ? *waveformSamples_ : empty;
}

// Linear search by identifier; returns null when no button has that id.
WaveformButton* KepWaveformDialog::button(const std::string& id) const {
  for (WaveformButton* b : buttons_) {
    if (b->identifier() == id) return b;
  }
  return nullptr;
}

// ---------------------------------------------------------------- refresh

void KepWaveformDialog::refreshFromStore() {
  const SampleSlot* slot = selectedSlot(store_);
  // The field clamps gain to ±99, which is wider than the ±12 used for the drawn waveform's gain.
  gain_->setValue(static_cast<int>(slot ? std::clamp<int64_t>(slot->sampleGainDb, -99, 99) : 0));
  name_->setValue(slot ? slotDisplayName(*slot) : std::string());
  for (double rate : kRates) {
    const int n = static_cast<int>(rate);
    // Blocked rate buttons get the label built with the blocked flag, are disabled, and stop
    // taking hit tests.
    if (WaveformButton* b = button(rateTitle(n))) {
      const bool blocked = isRateBlocked(n);
      b->update(WaveformButton::textLabel(rateTitle(n), blocked));
      b->setEnabled(!blocked);
      b->setHitTestMode(blocked ? ui::HitTestMode::none : ui::HitTestMode::normal);
    }
  }
  refreshInfoRow();
  refreshHistory();
  area_->refresh();
  setNeedsDisplay();
  // The reload waits until the dialog is attached. shownSourceKey_ makes the view reset and the
  // samples reload only when the slot or its sample changes, not on edits such as moving start or
  // end.
  if (root()) {
    const std::string key = currentWaveformSourceKey();
    if (key != shownSourceKey_) {
      shownSourceKey_ = key;
      resetWaveformView();
      reloadWaveformSamples(false);
    }
  }
}

void KepWaveformDialog::refreshInfoRow() {
  // Cells are updated in place while the labels stay the same: removing views while a press is
  // being taken (a marker drag's first step) would end that press.
  const auto fields = infoFields();
  const auto& cells = infoRow_->children();
  // The row holds a leading spacer plus one cell per field, hence the size + 1. The fast path
  // needs the same labels in the same order.
  if (cells.size() == fields.size() + 1) {
    bool same = true;
    for (size_t i = 0; i < fields.size() && same; ++i) same = cells[i + 1]->identifier() == fields[i].first;
    if (same) {
      // The cast relies on every cell after the spacer having been built as a WaveformInfoField
      // below.
      for (size_t i = 0; i < fields.size(); ++i) static_cast<WaveformInfoField*>(cells[i + 1].get())->setValue(fields[i].second);
      setNeedsLayout();
      return;
    }
  }
  // Any change in which fields exist, such as samplerate appearing after a decode, rebuilds the
  // whole row.
  infoRow_->removeAllChildren();
  infoRow_->emplace<ui::Spacer>(0);
  for (const auto& [label, value] : fields) infoRow_->emplace<WaveformInfoField>(label, value);
  setNeedsLayout();
}

void KepWaveformDialog::refreshHistory() {
  // The history button exists only at levels 1 and 2. It is updated in place when present, created
  // otherwise, and removed at level 0; clicking it asks the store to confirm clearing.
  const int level = historyLevel();
  if (level == 0) {
    if (history_) {
      history_->removeFromParent();
      history_ = nullptr;
      setNeedsLayout();
    }
  } else {
    KepSmallButton::Config c;
    c.text = historyLabel();
    c.fontSize = 8.6;
    c.weight = ui::FontWeight::medium;
    c.tracking = 0.35;
    c.color = level == 2 ? KepPalette::red : kHistoryGrey;
    c.minSize = {0, 30};
    c.horizontalPadding = 6;
    if (history_) {
      history_->update(c);
    } else {
      history_ = emplace<KepSmallButton>(c, [this] { store_.confirmClearHistory(); });
      history_->setIdentifier("history");
    }
    setNeedsLayout();
  }
  // Unavailable undo or redo is drawn at 0.35 opacity but is not disabled.
  const bool canUndo = store_.drumsCanUndo ? store_.drumsCanUndo() : !store_.undoStack().empty();
  const bool canRedo = store_.drumsCanRedo ? store_.drumsCanRedo() : !store_.redoStack().empty();
  for (auto [id, possible] : {std::pair<const char*, bool>{"undo", canUndo}, {"redo", canRedo}}) {
    if (WaveformButton* b = button(id)) {
      WaveformButton::Label label = b->labelContent();
      label.opacity = possible ? 1 : 0.35;
      b->update(label);
    }
  }
}

// ---------------------------------------------------------------- actions

void KepWaveformDialog::close() {
  // Audition stops before the presentation flag is cleared.
  store_.stopWaveformAudition();
  store_.isWaveformDialogPresented.set(false);
}

void KepWaveformDialog::showMonitor() {
  // Bumping the token cancels any pending hide, even when the bar is already visible.
  ++monitorHideToken_;
  if (monitorVisible_) return;
  monitorVisible_ = true;
  monitorBar_->setHidden(false);
  monitorBar_->animateOpacity(1, 0);
  monitorBar_->setHitTestMode(ui::HitTestMode::normal);
}

void KepWaveformDialog::scheduleMonitorHide() {
  // Each call takes a new token, so only the latest scheduled hide can act. Nothing is scheduled
  // while the audition plays; the play button's stop action calls this again.
  const int64_t token = ++monitorHideToken_;
  if (store_.waveformAuditionPlaying()) return;
  platform::RunLoop* loop = runLoop();
  if (!loop) return;
  std::weak_ptr<bool> alive = alive_;
  // The weak alive pointer makes the callback do nothing once the dialog is gone. A token mismatch
  // means a newer show or hide has superseded it.
  monitorHideTimer_ = loop->scheduleOnce(kMonitorHideDelay, [this, alive, token] {
    if (alive.expired() || !*alive.lock()) return;
    if (monitorHideToken_ != token || !monitorVisible_) return;
    monitorVisible_ = false;
    monitorBar_->setHitTestMode(ui::HitTestMode::none);
    // Hit testing is turned off before the fade, so the fading bar takes no clicks.
    monitorBar_->animateOpacity(0, 0.5, ui::Curve::easeOut);
  });
}

// ---------------------------------------------------------------- selection drags

void KepWaveformDialog::dragMarker(double x, Handle handle, int64_t length, double markerX, double W, double visStart,
                                   double visCount) {
  // The handle is chosen on the first step and kept until the drag ends. The grab offset keeps the
  // pointer's distance to the marker, so the marker does not jump when the drag starts.
  if (!draggingHandle_) {
    // Two markers pushed together at either end of the sample are pulled apart by moving the other one.
    const SampleRange range = selectedSlotRange();
    Handle chosen = handle;
    // Example: with length 1000 and start at 999, dragging end moves start instead. With end below
    // 2, a start drag moves end.
    if (handle == Handle::end && range.start >= range.length - 1) chosen = Handle::start;
    else if (handle == Handle::start && range.end < 2) chosen = Handle::end;
    draggingHandle_ = chosen;
    dragGrabOffsetX_ = markerX - x;
  }
  const double p = x + dragGrabOffsetX_;
  // An empty sample still records the handle but writes nothing.
  if (length < 1) return;
  // Example: W 400, visStart 100, visCount 400 and p 200 give f 0.5 and sample 300, which is then
  // limited to 0..length.
  const double f = std::clamp(W > 0 ? p / W : 0.0, 0.0, 1.0);
  int64_t s = roundHalfAway(visStart + std::max(1.0, visCount) * f);
  s = s <= 0 ? 0 : std::min(s, length);
  if (*draggingHandle_ == Handle::end) store_.setSelectedSlotSampleEnd(s);
  else store_.setSelectedSlotSampleStart(s);
  area_->refresh();
}

void KepWaveformDialog::endMarkerDrag() {
  draggingHandle_.reset();
  area_->refresh();
}

void KepWaveformDialog::dragGhostMarker(double x, Handle handle, int64_t length, double W, double visStart, double visCount) {
  if (!draggingHandle_) {
    const SampleRange range = selectedSlotRange();
    Handle chosen = handle;
    if (handle == Handle::end && range.start >= range.length - 1) chosen = Handle::start;
    else if (handle == Handle::start && range.end < 2) chosen = Handle::end;
    draggingHandle_ = chosen;
    // Recording the ghost handle keeps the ghost and its strip shown for the whole drag.
    draggingGhostHandle_ = chosen;
  }
  dragGrabOffsetX_ = 0;  // no grab offset: the marker jumps under the pointer
  if (length < 1) return;
  const double f = std::clamp(W > 0 ? x / W : 0.0, 0.0, 1.0);
  int64_t s = roundHalfAway(visStart + std::max(1.0, visCount) * f);
  s = s <= 0 ? 0 : std::min(s, length);
  if (*draggingHandle_ == Handle::end) store_.setSelectedSlotSampleEnd(s);
  else store_.setSelectedSlotSampleStart(s);
  area_->refresh();
}

// Both flags are cleared, which ends the drag for the marker and its ghost together.
void KepWaveformDialog::endGhostMarkerDrag() {
  draggingGhostHandle_.reset();
  draggingHandle_.reset();
  area_->refresh();
}

// The playhead is start plus elapsed time times the rate (32000 if none is decoded), capped at the
// selection length. For example, start 1000, end 9000, rate 32000 and 0.1 elapsed give 3200
// samples played, so sample 4200, mapped through the visible window and clamped to 0..W.
double KepWaveformDialog::auditionPlayheadX(double now, double W) const {
  const SampleRange range = selectedSlotRange();
  const auto started = store_.waveformAuditionStartedAt();
  const double elapsed = started ? std::max(0.0, now - *started) : 0;
  const double rate = waveformSampleRate_ > 0 ? waveformSampleRate_ : 32000;
  const double played = std::min(static_cast<double>(std::max<int64_t>(0, range.end - range.start)), elapsed * rate);
  const auto [visStart, visCount] = viewport_.visibleSampleWindow(static_cast<double>(std::max<int64_t>(1, range.length)));
  const double x = (static_cast<double>(range.start) + played - visStart) / std::max(1.0, visCount) * W;
  return std::clamp(x, 0.0, W);
}

// ---------------------------------------------------------------- viewport and loading

void KepWaveformDialog::resetWaveformView() {
  // The zoom is reset to frame the current selection, and any ghost drag state is dropped.
  const SampleRange range = selectedSlotRange();
  viewport_.reset(static_cast<double>(range.start), static_cast<double>(range.end));
  draggingGhostHandle_.reset();
  area_->refresh();
}

// Unless forced, the reload is skipped when the key matches the last request. waveformSourceKey_
// is set before decoding so that publishWaveformSamples can drop results for older keys.
void KepWaveformDialog::reloadWaveformSamples(bool force) {
  const std::string key = currentWaveformSourceKey();
  if (!force && key == waveformSourceKey_) return;
  waveformSourceKey_ = key;
  const SampleSlot* slot = selectedSlot(store_);
  std::optional<SampleBytes> data = slot ? slot->sampleData : std::nullopt;
  platform::RunLoop* loop = runLoop();
  // Without a run loop, decoding happens synchronously.
  if (!loop) {
    auto [samples, rate] = KepWaveformSampleLoader::decode(data);
    publishWaveformSamples(key, std::make_shared<const std::vector<float>>(std::move(samples)), rate);
    return;
  }
  // The loader is created once and reused; its callback hands back the key it was started with.
  if (!loader_) loader_ = std::make_unique<KepWaveformSampleLoader>(*loop);
  loader_->start(std::move(data), key,
                 [this](const std::string& k, std::shared_ptr<const std::vector<float>> samples, int rate) {
                   publishWaveformSamples(k, std::move(samples), rate);
                 });
}

void KepWaveformDialog::publishWaveformSamples(const std::string& key, std::shared_ptr<const std::vector<float>> samples,
                                               int rate) {
  // A result for any key other than the latest request is discarded.
  if (key != waveformSourceKey_) return;
  waveformSamples_ = std::move(samples);
  waveformSampleRate_ = rate;
  // refreshFromStore updates the rate info and the rate buttons. Its key check sees no change, so
  // it does not start another load.
  refreshFromStore();
}

void KepWaveformDialog::finishWaveformLoadsForTesting() {
  if (loader_) loader_->waitForWorkers();
}

// The reload is forced even for an unchanged key, because detaching cancelled and dropped any load
// in progress.
void KepWaveformDialog::attachedToRoot() {
  shownSourceKey_ = currentWaveformSourceKey();
  resetWaveformView();
  reloadWaveformSamples(true);
}

void KepWaveformDialog::detachedFromRoot() {
  // Detaching stops playback and cancels and drops the loader.
  store_.stopWaveformAudition();
  if (loader_) loader_->cancel();
  loader_.reset();
}

// ---------------------------------------------------------------- layout and drawing

void KepWaveformDialog::layout() {
  // Header buttons are placed right to left from the trailing padding, each centred in the header
  // row. The history button goes to their left when present.
  const ui::Rect content = contentRect();
  auto place = [&](ui::View* view, double x, double y, double rowHeight) {
    const ui::Size s = view->measure(ui::ProposedSize::unspecified());
    view->setFrame({x, y + (rowHeight - s.height) / 2, s.width, s.height});
    return s.width;
  };
  // Header, from the trailing edge.
  double right = content.maxX() - kWaveformDialogHeaderPadding;
  for (const char* id : {"close", "redo", "undo", "SAVE SELECTION AS..."}) {
    ui::View* b = button(id);
    right -= b->measure(ui::ProposedSize::unspecified()).width;
    place(b, right, content.y, kHeaderHeight);
    right -= kWaveformDialogSpacing;
  }
  if (history_) {
    right -= history_->measure(ui::ProposedSize::unspecified()).width;
    place(history_, right, content.y, kHeaderHeight);
  }
  // Main column.
  const double x0 = content.x + kColumnSide;
  const double width = std::max(0.0, content.width - 2 * kColumnSide);
  const double y0 = content.y + kHeaderHeight + 6 + kColumnTop;
  area_->setFrame({x0, y0, width, kAreaHeight});
  const double infoHeight = infoRow_->measure({width, std::nullopt}).height;
  infoRow_->setFrame({x0, y0 + kAreaHeight + 3, width, infoHeight});
  const double blockBottom = y0 + kAreaHeight + 3 + infoHeight;
  const ui::Size bar = monitorBar_->measure(ui::ProposedSize::unspecified());
  // The monitor bar overlaps the info block, with its bottom 15 points below the block's bottom.
  monitorBar_->setFrame({x0, blockBottom - bar.height + 15, bar.width, bar.height});

  const double yb = blockBottom + 18;
  const ui::Size playSize = play_->measure(ui::ProposedSize::unspecified());
  play_->setFrame({x0, yb, playSize.width, playSize.height});
  const double x1 = x0 + playSize.width + 12;
  const double gainWidth = place(gain_, x1, yb, 30);
  place(name_, x1 + gainWidth + 12, yb, 30);
  const double row2 = yb + 30 + 13;
  // The second row starts a fixed 70 + 12 past x1, which leaves room for the RESAMPLE caption that
  // draw places at x1.
  double x = x1 + 70 + 12;
  for (double rate : kRates) x += place(button(rateTitle(static_cast<int>(rate))), x, row2, 30) + 12;
  x += place(button("SAVE RAM in the 80s"), x, row2, 30) + 12;
  place(button("TRIM"), x, row2, 30);
}

void KepWaveformDialog::draw(ui::Canvas& canvas) {
  KepFileDialogPanel::draw(canvas);
  const ui::Rect content = contentRect();
  const ui::Rect titleBox{content.x + kWaveformDialogHeaderPadding, content.y, 420, kHeaderHeight};
  canvas.drawText(titleText(), style::titleStyle(), titleBox);
  // row2 is derived from the play button's frame the same way as in layout, so the two must change
  // together.
  const double row2 = play_->frame().y + 30 + 13;
  auto resample = ui::TextLayout::cached("RESAMPLE", style::captionStyle());
  resample->draw(canvas, {play_->frame().maxX() + 12, row2 + (30 - resample->size().height) / 2});
}

}  // namespace kep
