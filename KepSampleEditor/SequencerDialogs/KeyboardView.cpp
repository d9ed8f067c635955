/*
 * Draws and drives the scrolling note keyboard. A child capture view reports taps, long presses
 * and two-finger pans, and these become toggles, moves and audition notes through the Inputs
 * callbacks, while update() brings in the pool, the track's notes and scroll requests. Scrolling
 * keeps two values: scrollLeft_, a snapped estimate set at once and reported through
 * onViewportChanged, and contentOffset_, which drawing uses and which follows on the next run-loop
 * turn or through an animation. Deferred work holds a ViewRef and is skipped when it yields null.
 * detachedFromRoot silences pending tap previews and drops track-note holds.
 */
#include "KepSampleEditor/SequencerDialogs/KeyboardView.h"

#include "KepSampleEditor/Sequencer/ContrastingTextColor.h"
#include "KepSampleEditor/Sequencer/KeyboardCaptureView.h"
#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "ui/Canvas.h"
#include "ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kep {

namespace {

// Outline colour of the key that a grab currently points at.
const ui::Color kGrabTargetColor = ui::Color::fromBytes(120, 20, 27);

}  // namespace

KeyboardView::KeyboardView(Inputs inputs, Constants constants)
    : inputs_(std::move(inputs)), constants_(std::move(constants)), layout_(constants_.blackPCs) {
  setClipsToBounds(true);
  setFixedHeight(inputs_.keyboardHeight);
  // The capture covers the whole view (layout() sets its frame), so every press and pan goes
  // through it.
  capture_ = emplace<KeyboardCaptureView>();
  wireCapture();
}

KeyboardView::KeyboardView(Inputs inputs) : KeyboardView(std::move(inputs), Constants{}) {}

KeyboardView::~KeyboardView() = default;

void KeyboardView::wireCapture() {
  // The capture calls back into this view only while it exists; it is our child, so it never
  // outlives us.
  capture_->minimumPressDuration = constants_.grabPressDuration;
  capture_->onTapAt = [this](ui::Point p) { handleTap(p.x, p.y); };
  capture_->onLongPressBegan = [this](ui::Point p) { beginGrab(p.x, p.y); };
  capture_->onLongPressChanged = [this](ui::Point p) { moveGrab(p.x, p.y); };
  capture_->onLongPressEnded = [this](ui::Point p) { finishGrab(p.x, p.y); };
  capture_->onLongPressCancelled = [this] { endGrab(); };
  capture_->onTwoFingerPanBegan = [this] { twoFingerPanBegan(); };
  capture_->onTwoFingerPanChanged = [this](double x) { twoFingerPanChanged(x); };
  capture_->onTwoFingerPanEnded = [this] { twoFingerPanEnded(); };
}

void KeyboardView::update(Inputs inputs) {
  // Each change is detected against the old inputs_ before they are overwritten.
  const bool auditionChanged = inputs.auditionEnabled != inputs_.auditionEnabled;
  const bool notesChanged = inputs.activeTrackNotes != inputs_.activeTrackNotes;
  const bool requestedChanged = inputs.requestedScrollLeft != inputs_.requestedScrollLeft;
  // Any field change counts, including a new token alone, so a repeated request with the same
  // pools still scrolls.
  const bool scrollRequestChanged = !(inputs.scrollRequest == inputs_.scrollRequest);
  const bool heightChanged = inputs.keyboardHeight != inputs_.keyboardHeight;
  inputs_ = std::move(inputs);
  if (heightChanged) setFixedHeight(inputs_.keyboardHeight);
  setNeedsDisplay();

  // Turning audition on or off releases a held note and ends any grab.
  if (auditionChanged) {
    // A press never outlives the switch that allowed it.
    releaseAuditionPress();
    endGrab();
  }
  if (notesChanged) trackNotesChanged(inputs_.activeTrackNotes);
  // Differences of 1 point or less are ignored: a request for 108.5 while at 108 does not scroll.
  if (requestedChanged && std::abs(inputs_.requestedScrollLeft - scrollLeft_) > 1) {
    scrollToScrollLeft(inputs_.requestedScrollLeft);
  }
  if (scrollRequestChanged) autoScrollToLowestNewNote(inputs_.scrollRequest.toPool, true, 0);
}

double KeyboardView::contentWidth() const {
  // For example, 75 white keys at 36 points give 2700.
  return static_cast<double>(layout_.whiteKeyCount()) * constants_.whiteW;
}

double KeyboardView::maxScroll() const {
  const double m = contentWidth() - viewportW_;
  // A narrow keyboard, a zero viewport or a non-finite result gives 0.
  return std::isfinite(m) && m > 0 ? m : 0;
}

ui::Rect KeyboardView::keyRect(int64_t note) const {
  const bool black = layout_.isBlack(note);
  // At the default height of 155, black keys are 93 points tall.
  const double h = inputs_.keyboardHeight * (black ? constants_.blackToWhiteHeightRatio : 1);
  return {layout_.keyLeft(note, constants_.whiteW, constants_.blackW), 0,
          layout_.keyWidth(note, constants_.whiteW, constants_.blackW), h};
}

std::optional<int64_t> KeyboardView::noteAt(double x, double y) const {
  // The negated comparison also rejects NaN.
  if (!(y >= 0) || y > inputs_.keyboardHeight) return std::nullopt;
  const double cx = x + scrollLeft_;
  if (!(cx >= 0)) return std::nullopt;
  // Black keys lie over the whites, so in the upper part they are tested first. Otherwise the
  // white key is found by index: cx = 100 with 36-point keys gives floor(2.78) = 2, the third
  // white key.
  if (y <= inputs_.keyboardHeight * constants_.blackToWhiteHeightRatio) {
    for (int64_t note : layout_.blackKeyNotes()) {
      const double left = layout_.keyLeft(note, constants_.whiteW, constants_.blackW);
      if (left <= cx && cx <= left + constants_.blackW) return note;
    }
  }
  const double i = std::floor(cx / constants_.whiteW);
  if (i >= 0 && i < static_cast<double>(layout_.whiteKeyCount())) return layout_.whiteKeyNotes()[static_cast<size_t>(i)];
  return std::nullopt;
}

bool KeyboardView::inPool(int64_t note) const {
  return std::find(inputs_.pool.begin(), inputs_.pool.end(), note) != inputs_.pool.end();
}

double KeyboardView::now() const {
  const platform::RunLoop* loop = runLoop();
  // With no run loop, time is 0, so held track notes compare their deadlines against 0.
  return loop ? loop->now() : 0;
}

void KeyboardView::postNextTurn(std::function<void(KeyboardView&)> work) {
  platform::RunLoop* loop = runLoop();
  if (!loop) return;
  ui::ViewRef self(this);
  loop->post([self, work = std::move(work)] {
    if (auto* view = static_cast<KeyboardView*>(self.get())) work(*view);
  });
}

// ------------------------------------------------------------------------------------ clicks

void KeyboardView::handleTap(double x, double y) {
  // suppressTap_ is set by a grab or a pan and stays set until the turn after it ends, so a tap
  // reported in that time is dropped.
  if (suppressTap_) return;
  const auto note = noteAt(x, y);
  if (!note) return;
  const bool wasInPool = inPool(*note);
  if (inputs_.onToggle) inputs_.onToggle(*note);
  // Only a note that was outside the pool, one being added, is sounded; a removal is silent.
  if (wasInPool || !inputs_.auditionEnabled) return;

  const int64_t channel = inputs_.auditionChannel;
  if (inputs_.onAuditionNoteOn) inputs_.onAuditionNoteOn(*note, channel);
  // The noteOff callback is copied, so the preview ends through the callback that was in force
  // when it began, even if update() replaces inputs_ meanwhile.
  auto noteOff = inputs_.onAuditionNoteOff;
  platform::RunLoop* loop = runLoop();
  // With no run loop the note is turned off at once.
  if (!loop) {
    if (noteOff) noteOff(*note, channel);
    return;
  }
  // The timer finds its entry by this pointer, so a preview that detachedFromRoot has already
  // ended is not ended again.
  auto preview = std::make_unique<PendingPreview>(PendingPreview{*note, channel, noteOff, {}});
  PendingPreview* raw = preview.get();
  ui::ViewRef self(this);
  raw->timer = loop->scheduleOnce(constants_.auditionTapPreviewDuration, [self, raw] {
    auto* view = static_cast<KeyboardView*>(self.get());
    if (!view) return;
    auto& list = view->pendingPreviews_;
    auto it = std::find_if(list.begin(), list.end(), [raw](const auto& p) { return p.get() == raw; });
    if (it == list.end()) return;
    std::unique_ptr<PendingPreview> done = std::move(*it);
    list.erase(it);
    view->endTapPreview(done->note, done->channel, done->noteOff);
  });
  pendingPreviews_.push_back(std::move(preview));
}

void KeyboardView::endTapPreview(int64_t note, int64_t channel,
                                 const std::function<void(int64_t, int64_t)>& noteOff) {
  // A press still held on the same note keeps it sounding.
  if (auditionPress_ && *auditionPress_ == AuditionPress{note, channel}) return;
  if (noteOff) noteOff(note, channel);
}

// ------------------------------------------------------------------------------------ grabbing

void KeyboardView::beginGrab(double x, double y) {
  // A long press on a note outside the pool adds it first, but only when audition is on; otherwise
  // it is ignored.
  if (!inputs_.grabEnabled) return;
  const auto note = noteAt(x, y);
  if (!note) return;
  if (!inPool(*note)) {
    if (!inputs_.auditionEnabled) return;
    if (inputs_.onToggle) inputs_.onToggle(*note);
  }
  // Blocks the tap the same press could otherwise produce.
  suppressTap_ = true;
  grabbedSourceNote_ = *note;
  grabbedTargetNote_ = *note;
  if (inputs_.auditionEnabled) {
    auditionPress_ = AuditionPress{*note, inputs_.auditionChannel};
    if (inputs_.onAuditionNoteOn) inputs_.onAuditionNoteOn(*note, inputs_.auditionChannel);
  }
  setNeedsDisplay();
}

void KeyboardView::moveGrab(double x, double y) {
  if (!grabbedSourceNote_) return;
  const int64_t source = *grabbedSourceNote_;
  const auto note = noteAt(x, y);
  // Repeated moves over the same key do nothing.
  if (!note || note == grabbedTargetNote_) return;
  grabbedTargetNote_ = *note;
  setNeedsDisplay();
  // Back over the source key, only the outline moves; nothing is edited.
  if (*note == source) return;
  // When onMove refuses, the outline shows the target but the source stays, so later moves still
  // start from the old note.
  if (!inputs_.onMove || !inputs_.onMove(source, *note)) return;
  // After a successful move the moved note becomes the source, so a drag goes key by key: 60 to
  // 62, then 62 to 64.
  grabbedSourceNote_ = *note;
  // Audition follows the moved note on the same channel.
  if (inputs_.auditionEnabled && auditionPress_ && auditionPress_->note != *note) {
    const int64_t channel = auditionPress_->channel;
    if (inputs_.onAuditionNoteOff) inputs_.onAuditionNoteOff(auditionPress_->note, channel);
    if (inputs_.onAuditionNoteOn) inputs_.onAuditionNoteOn(*note, channel);
    auditionPress_ = AuditionPress{*note, channel};
  }
}

void KeyboardView::finishGrab(double x, double y) {
  // The final position is applied before the sound stops.
  moveGrab(x, y);
  releaseAuditionPress();
  // Clearing waits a turn, so suppressTap_ still blocks anything reported with the release.
  postNextTurn([](KeyboardView& view) { view.cancelGrab(); });
}

void KeyboardView::endGrab() {
  // Unlike finishGrab, this clears the grab at once, with no move.
  releaseAuditionPress();
  cancelGrab();
}

void KeyboardView::releaseAuditionPress() {
  if (!auditionPress_) return;
  const AuditionPress press = *auditionPress_;
  // Reset before the callback, so a re-entrant call cannot send a second note-off.
  auditionPress_.reset();
  if (inputs_.onAuditionNoteOff) inputs_.onAuditionNoteOff(press.note, press.channel);
}

void KeyboardView::cancelGrab() {
  suppressTap_ = false;
  grabbedSourceNote_.reset();
  grabbedTargetNote_.reset();
  setNeedsDisplay();
}

// ------------------------------------------------------------------------------------ panning

void KeyboardView::twoFingerPanBegan() {
  // A pan ends any grab and suppresses taps until the turn after it ends.
  endGrab();
  suppressTap_ = true;
  twoFingerPanStartScrollLeft_ = scrollLeft_;
}

void KeyboardView::twoFingerPanChanged(double accumulatedX) {
  // Pans are measured from the start offset: starting at 200 and dragging 50 right asks for 150,
  // which is then snapped.
  if (twoFingerPanStartScrollLeft_) scrollToScrollLeft(*twoFingerPanStartScrollLeft_ - accumulatedX);
}

void KeyboardView::twoFingerPanEnded() {
  twoFingerPanStartScrollLeft_.reset();
  postNextTurn([](KeyboardView& view) { view.suppressTap_ = false; });
}

// ------------------------------------------------------------------------------------ scrolling

void KeyboardView::scrollToScrollLeft(double wanted) {
  const double max = maxScroll();
  // Snapping example: wanted 100 with 36-point keys gives round(2.78) = 3, so 108, or maxScroll if
  // that is smaller.
  const double w = std::isfinite(wanted) ? std::clamp(wanted, 0.0, max) : 0.0;
  const int64_t last = layout_.whiteKeyCount() - 1;
  const int64_t i = std::clamp<int64_t>(static_cast<int64_t>(std::round(w / constants_.whiteW)), 0, last);
  setScrollLeft(std::min(max, static_cast<double>(i) * constants_.whiteW));
  const int64_t target = layout_.whiteKeyNotes()[static_cast<size_t>(i)];
  // The real offset follows on the next turn, without animation.
  postNextTurn([target](KeyboardView& view) { view.scrollProxyToNote(target, false, 0); });
}

void KeyboardView::scrollProxyToNote(int64_t note, bool animated, double duration) {
  // A black key's left edge falls between white boundaries; the target is clamped to [0,
  // maxScroll].
  const double target = std::clamp(layout_.keyLeft(note, constants_.whiteW, constants_.blackW), 0.0, maxScroll());
  // A new scroll cancels any running animation.
  if (scrollAnimation_) scrollAnimation_->cancel();
  platform::RunLoop* loop = runLoop();
  if (!animated || duration <= 0 || !loop) {
    setContentOffset(target);
    return;
  }
  if (!scrollAnimation_) scrollAnimation_ = std::make_unique<ui::Animation>();
  const double from = contentOffset_;
  // Eased interpolation: from 0 to 200 at t = 0.5 gives 100.
  scrollAnimation_->start(*loop, duration, ui::Curve::easeInOut,
                          [this, from, target](double t) { setContentOffset(from + (target - from) * t); });
}

void KeyboardView::setContentOffset(double offset) {
  // The container keeps its offset within the content.
  const double clamped = std::clamp(std::isfinite(offset) ? offset : 0.0, 0.0, maxScroll());
  // Equal offsets cause no redraw and no report.
  if (clamped == contentOffset_) return;
  contentOffset_ = clamped;
  setNeedsDisplay();
  // The offset probe reports each new real offset; until then scrollLeft may be an estimate.
  setScrollLeft(contentOffset_);
}

void KeyboardView::setScrollLeft(double value) {
  if (value == scrollLeft_) return;
  scrollLeft_ = value;
  reportViewport();
}

void KeyboardView::setViewportWidth(double width) {
  if (width == viewportW_) return;
  viewportW_ = width;
  // maxScroll depends on the width, so the current offset is clamped again.
  setContentOffset(contentOffset_);
  reportViewport();
  // The first positive width triggers the one-time centring.
  centerOnInitialNote();
}

void KeyboardView::reportViewport() const {
  if (inputs_.onViewportChanged) inputs_.onViewportChanged(scrollLeft_, viewportW_, contentWidth());
}

void KeyboardView::centerOnInitialNote() {
  if (didSetInitialCenter_ || !(viewportW_ > 0)) return;
  didSetInitialCenter_ = true;
  const int64_t note = constants_.initialCenterNote;
  // For example, if note 60 is white key 35, the centre is 35 × 36 + 18 = 1278; a 600-point
  // viewport asks for 978, which snaps to 27 × 36 = 972.
  double centre = static_cast<double>(layout_.whiteKeyIndex(note)) * constants_.whiteW;
  // A black note gets no half-key added.
  if (!layout_.isBlack(note)) centre += constants_.whiteW / 2;
  scrollToScrollLeft(centre - viewportW_ / 2);
}

void KeyboardView::autoScrollToLowestNewNote(std::vector<int64_t> toPool, bool animated, int attempt) {
  if (toPool.empty()) return;
  const int64_t lowest = *std::min_element(toPool.begin(), toPool.end());
  // Retries happen on attempts 1 and 2; after that the request is dropped.
  if (!(viewportW_ > 0)) {
    // The width may still be unmeasured right after the dialog opens: try again twice.
    if (attempt <= 1) {
      postNextTurn([toPool = std::move(toPool), animated, attempt](KeyboardView& view) {
        view.autoScrollToLowestNewNote(toPool, animated, attempt + 1);
      });
    }
    return;
  }
  const double keyX = layout_.keyLeft(lowest, constants_.whiteW, constants_.blackW);
  const double keyW = layout_.keyWidth(lowest, constants_.whiteW, constants_.blackW);
  // A key that is even partly visible needs no scroll.
  if (keyX + keyW > scrollLeft_ && keyX < scrollLeft_ + viewportW_) return;
  // Leaves two white keys before the note: white index 10 gives 8, while index 1 is clamped to 0.
  const int64_t index = std::max<int64_t>(0, layout_.whiteKeyIndex(lowest) - constants_.leadingOffsetWhiteCount);
  const int64_t target = layout_.whiteKeyNotes()[static_cast<size_t>(std::min(index, layout_.whiteKeyCount() - 1))];
  // scrollLeft_ jumps now; the drawn offset animates over 0.28 s from the next turn.
  setScrollLeft(std::min(maxScroll(), static_cast<double>(layout_.whiteKeyIndex(target)) * constants_.whiteW));
  postNextTurn([target, animated](KeyboardView& view) { view.scrollProxyToNote(target, animated, 0.28); });
}

// ------------------------------------------------------------------------------------ track activity

void KeyboardView::trackNotesChanged(const std::set<int64_t>& notes) {
  const double t = now();
  platform::RunLoop* loop = runLoop();
  for (int64_t note : previousActiveTrackNotes_) {
    if (notes.count(note)) continue;
    // A note that stopped stays lit for 0.10 s, so very short notes are still seen.
    const double deadline = t + constants_.trackActivityHoldDuration;
    heldTrackNoteReleaseDeadlines_[note] = deadline;
    if (loop) {
      ui::ViewRef self(this);
      // Finished handles are pruned before adding, so the list does not grow with every note.
      holdTimers_.erase(std::remove_if(holdTimers_.begin(), holdTimers_.end(), [](const auto& h) { return !h.active(); }),
                        holdTimers_.end());
      // Fires 0.01 s after the deadline, so now() has passed it when the expiry check runs.
      holdTimers_.push_back(loop->scheduleOnce(std::max(0.0, deadline - t) + 0.01, [self, note, deadline] {
        if (auto* view = static_cast<KeyboardView*>(self.get())) view->expireHeldTrackNote(note, deadline);
      }));
    }
  }
  // Notes sounding again lose any deadline; being active already lights them.
  for (int64_t note : notes) heldTrackNoteReleaseDeadlines_.erase(note);
  previousActiveTrackNotes_ = notes;
  setNeedsDisplay();
}

void KeyboardView::expireHeldTrackNote(int64_t note, double scheduled) {
  auto it = heldTrackNoteReleaseDeadlines_.find(note);
  if (it == heldTrackNoteReleaseDeadlines_.end()) return;
  // A later deadline means the note stopped again and a newer timer owns it; an early timer leaves
  // it alone.
  if (it->second > scheduled || it->second > now()) return;
  heldTrackNoteReleaseDeadlines_.erase(it);
  setNeedsDisplay();
}

bool KeyboardView::isTrackNoteLit(int64_t note) const {
  if (inputs_.activeTrackNotes.count(note)) return true;
  auto it = heldTrackNoteReleaseDeadlines_.find(note);
  return it != heldTrackNoteReleaseDeadlines_.end() && it->second > now();
}

// ------------------------------------------------------------------------------------ lifecycle

void KeyboardView::attachedToRoot() {
  // Notes already active when attached are taken as the baseline, not as notes that stopped.
  previousActiveTrackNotes_ = inputs_.activeTrackNotes;
  heldTrackNoteReleaseDeadlines_.clear();
  reportViewport();
  // Centring is deferred one turn and is also tried from setViewportWidth; didSetInitialCenter_
  // makes it happen only once.
  postNextTurn([](KeyboardView& view) { view.centerOnInitialNote(); });
}

void KeyboardView::detachedFromRoot() {
  releaseAuditionPress();
  previousActiveTrackNotes_.clear();
  heldTrackNoteReleaseDeadlines_.clear();
  holdTimers_.clear();
  if (scrollAnimation_) scrollAnimation_->cancel();
  // Clicked notes still sounding are silenced now rather than left hanging.
  auto previews = std::move(pendingPreviews_);
  pendingPreviews_.clear();
  for (auto& p : previews) {
    p->timer.cancel();
    endTapPreview(p->note, p->channel, p->noteOff);
  }
}

void KeyboardView::layout() {
  capture_->setFrame(bounds());
  setViewportWidth(size().width);
}

// ------------------------------------------------------------------------------------ drawing

void KeyboardView::draw(ui::Canvas& canvas) {
  ui::Canvas::Scope scope(canvas);
  canvas.clipRect(bounds());
  // Drawing is in content coordinates; `visible` is the same window in those coordinates.
  canvas.translate(-contentOffset_, 0);
  const ui::Rect visible{contentOffset_, 0, size().width, size().height};
  for (int64_t note : layout_.whiteKeyNotes()) {
    if (keyRect(note).intersects(visible)) drawKey(canvas, note);
  }
  // Black keys are drawn after the whites so they cover them.
  for (int64_t note : layout_.blackKeyNotes()) {
    if (keyRect(note).intersects(visible)) drawKey(canvas, note);
  }
}

void KeyboardView::drawKey(ui::Canvas& canvas, int64_t note) const {
  const bool black = layout_.isBlack(note);
  const ui::Rect r = keyRect(note);
  // The source key is dimmed to 55% opacity while the grab points elsewhere.
  const bool dimmed = grabbedSourceNote_ == note && grabbedTargetNote_ != note;
  if (dimmed) canvas.beginGroup();

  const ui::Color body = inPool(note) ? environment(KepAccentKey) : ui::Color{black ? 0.12 : 0.82, black ? 0.12 : 0.82,
                                                                              black ? 0.12 : 0.82, 1};
  canvas.fillRect(r, body);
  canvas.strokeRect(r, black ? ui::Color::black() : ui::Color{0.35, 0.35, 0.35, 1}, ui::StrokeStyle::centered(0.5));
  // The outline is thicker on white keys (4) than on black keys (2).
  if (grabbedTargetNote_ == note) canvas.strokeRect(r, kGrabTargetColor, ui::StrokeStyle::centered(black ? 2 : 4));

  // Only C keys are labelled: note 60 gives "C3", and note 0 gives "C-2".
  if (!black && note % 12 == 0) {
    char text[24];
    std::snprintf(text, sizeof text, "C%lld", static_cast<long long>(note / 12 - 2));
    const ui::TextStyle style{ui::Font::system(10, ui::FontWeight::bold), ui::Color::black()};
    const ui::TextLayout label(text, style);
    const ui::Size s = label.size();
    canvas.drawText(label, {r.midX() - s.width / 2, r.maxY() - 4 - s.height});
  }

  if (isTrackNoteLit(note)) {
    // A bar near the key's top: its outer edge is in the contrasting colour, and it is inset by
    // 1.1 in the track's colour.
    const ui::Rect bar{r.x, r.y + (black ? 3 : 4), r.width, 7};
    canvas.fillRect(bar, contrastingTextColor(inputs_.activeTrackColor));
    canvas.fillRect(bar.inset(1.1, 1.1), inputs_.activeTrackColor);
  }
  if (dimmed) canvas.endGroup(0.55);
}

}  // namespace kep
