/*
 * Builds the 303 pattern generator dialog as a StepsModalPanel holding a Body view. The Body lays
 * out small private views on a fixed grid: mode halves, piano keys, velocity fields and a step
 * box. Taps, presses and drags on those views call into SequencerStore or set the modal's press
 * flags, then ask for a refresh. Changes to the store's generator state, preset, active track or
 * selections also ask for a refresh, which runs Body::refresh through refresher_. That refresh
 * reconfigures every control from the store state and the press flags. displayedPitchClass and
 * isTimeStateHighlighted read the same flags to decide which key or time button is highlighted
 * while something is held.
 */
#include "KepSampleEditor/SequencerDialogs/PatternGenerator303Modal.h"

#include "KepSampleEditor/Sequencer/DotTexture.h"
#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/TapCaptureView.h"
#include "KepSampleEditor/SequencerDialogs/SequencerDialogHeader.h"
#include "KepSampleEditor/Sequencer/ModalOption.h"
#include "KepSampleEditor/Sequencer/SequencerControlKeys.h"
#include "KepSampleEditor/SequencerDialogs/SequencerDialogColors.h"
#include "KepSampleEditor/Sequencer/StepsModalPanel.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "platform/RunLoop.h"
#include "ui/Canvas.h"
#include "ui/Label.h"
#include "ui/Symbols.h"
#include "ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace kep {
namespace {

using Modal = PatternGenerator303Modal;

// One half of the PITCH / TIME selector.
class ModeHalf : public ui::View {
public:
  // The tap capture child fills the half (see layout), so a tap anywhere on it runs the mode
  // action.
  ModeHalf(std::string text, std::function<void()> action) : text_(std::move(text)) {
    setIdentifier("mode:" + text_);
    auto* capture = emplace<TapCaptureView>();
    capture->onTap = std::move(action);
  }
  void setActive(bool active, ui::Color accent) {
    active_ = active;
    accent_ = accent;
    setNeedsDisplay();
  }
  bool isActive() const { return active_; }
  const std::string& text() const { return text_; }
  void layout() override { children().front()->setFrame(bounds()); }
  void draw(ui::Canvas& canvas) override {
    const ui::Rect b = bounds();
    // The active half takes the accent fill and black text, and the inactive half takes the field
    // fill and light text.
    canvas.fillRect(b, active_ ? accent_.opacity(0.75) : seqColors::fieldFill);
    canvas.drawText(text_, {ui::Font::system(12, ui::FontWeight::bold), active_ ? ui::Color::black() : seqColors::lightText},
                    b, ui::TextAlignment::center);
    canvas.strokeRect(b, seqColors::border, ui::StrokeStyle::inside(1));
  }

private:
  std::string text_;
  bool active_ = false;
  ui::Color accent_;
};

// A key of the one-octave keyboard; it takes the pointer only in pitch mode.
class PianoKey : public ui::View {
public:
  // The capture view is kept so that Body::addKey can attach press and tap handlers after
  // construction.
  explicit PianoKey(int pitchClass) : pitchClass_(pitchClass) { capture_ = emplace<TapCaptureView>(); }
  int pitchClass() const { return pitchClass_; }
  TapCaptureView* capture() const { return capture_; }
  void configure(std::string label, bool pitchMode, bool highlighted, ui::Color accent) {
    label_ = std::move(label);
    setIdentifier("key:" + label_);
    pitchMode_ = pitchMode;
    highlighted_ = highlighted;
    accent_ = accent;
    // In time mode the key ignores the pointer, so its capture's press and tap handlers cannot
    // fire there.
    setHitTestMode(pitchMode ? ui::HitTestMode::normal : ui::HitTestMode::none);
    setNeedsDisplay();
  }
  const std::string& label() const { return label_; }
  bool isHighlighted() const { return highlighted_; }
  void layout() override { capture_->setFrame(bounds()); }
  void draw(ui::Canvas& canvas) override {
    const ui::Rect b = bounds();
    {
      ui::Canvas::Scope scope(canvas);
      canvas.clipRoundedRect(b, 4, ui::CornerStyle::continuous);
      canvas.fillRect(b, pitchMode_ ? seqColors::fieldFill : seqColors::fieldFill.opacity(0.55));
      // The highlight is drawn inside the clipped scope, so the dots stay within the rounded
      // corners.
      if (highlighted_) DotTexture::drawDots(canvas, b, accent_, 3, 1.3);
      canvas.drawText(label_, {ui::Font::system(12, ui::FontWeight::semibold), pitchMode_ ? seqColors::lightText : seqColors::mutedText},
                      b, ui::TextAlignment::center);
    }
    canvas.strokeRoundedRect(b, 4, highlighted_ ? accent_ : seqColors::border, ui::StrokeStyle::inside(1),
                             ui::CornerStyle::continuous);
  }

private:
  int pitchClass_;
  TapCaptureView* capture_;
  std::string label_;
  bool pitchMode_ = true;
  bool highlighted_ = false;
  ui::Color accent_;
};

// "No accent 100" / "Accent 127": drag up to raise, one unit per 6 points from the drag's start.
class VelocityField : public ui::View {
public:
  VelocityField(std::string title, std::function<void(double dy)> onChange, std::function<void()> onEnd)
      : title_(std::move(title)), onChange_(std::move(onChange)), onEnd_(std::move(onEnd)) {
    setIdentifier(title_);
  }
  void setValue(int64_t value) {
    text_ = title_ + " " + std::to_string(value);
    setNeedsDisplay();
  }
  const std::string& text() const { return text_; }
  bool onPointerDown(const ui::PointerEvent& event) override {
    // Only a left press starts a drag. Calling onChange_ with 0 lets dragVelocity record the
    // starting velocity before any movement.
    if (event.button != ui::PointerButton::left) return false;
    start_ = event.position;
    if (onChange_) onChange_(0);
    return true;
  }
  void onPointerDrag(const ui::PointerEvent& event) override {
    // The offset is measured from the press point, not from the previous drag event, so each call
    // gives the whole displacement. Positive dy means downward, and draggedVelocity negates it so
    // that dragging up raises the value.
    if (onChange_) onChange_(event.position.y - start_.y);
  }
  void onPointerUp(const ui::PointerEvent& event) override {
    if (onChange_) onChange_(event.position.y - start_.y);
    if (onEnd_) onEnd_();
  }
  void onPointerCancel() override {
    // A cancel ends the drag without a final change, so the last value sent by a drag event
    // stands.
    if (onEnd_) onEnd_();
  }
  void draw(ui::Canvas& canvas) override {
    const ui::Rect b = bounds();
    canvas.fillRect(b, seqColors::fieldFill);
    const ui::TextStyle style{ui::Font::system(12, ui::FontWeight::semibold), seqColors::mutedText};
    const ui::Size chevron = ui::Symbols::naturalSize("chevron.up.chevron.down", 8);
    // The text width is capped so the text, a 4-point gap and the chevron fit in the bounds. The
    // whole group is then centred horizontally.
    const double textWidth = std::min(ui::TextLayout::measureWidth(text_, style), b.width - chevron.width - 4);
    const double x = b.midX() - (textWidth + 4 + chevron.width) / 2;
    canvas.drawText(text_, style, {x, b.y, textWidth, b.height});
    canvas.drawSymbol("chevron.up.chevron.down", {x + textWidth + 4, b.midY() - chevron.height / 2, chevron.width, chevron.height},
                      seqColors::mutedText.opacity(0.7), ui::FontWeight::semibold);
    canvas.strokeRect(b, seqColors::border, ui::StrokeStyle::inside(1));
  }

private:
  std::string title_;
  std::string text_;
  std::function<void(double)> onChange_;
  std::function<void()> onEnd_;
  ui::Point start_;
};

// The cursor: step number over "/ n"; a double click puts the cursor on step 1.
class StepBox : public ui::View {
public:
  explicit StepBox(std::function<void()> onDoubleTap) {
    setIdentifier("stepBox");
    auto* capture = emplace<TapCaptureView>();
    // A single tap does nothing. Only the double tap acts.
    capture->onTap = [] {};
    capture->onDoubleTap = std::move(onDoubleTap);
  }
  void configure(std::string step, std::string total, ui::Color accent) {
    step_ = std::move(step);
    total_ = std::move(total);
    accent_ = accent;
    setNeedsDisplay();
  }
  const std::string& stepText() const { return step_; }
  const std::string& totalText() const { return total_; }
  void layout() override { children().front()->setFrame(bounds()); }
  void draw(ui::Canvas& canvas) override {
    const ui::Rect b = bounds();
    {
      ui::Canvas::Scope scope(canvas);
      canvas.clipRoundedRect(b, 4, ui::CornerStyle::continuous);
      canvas.fillRect(b, seqColors::fieldFill);
      const ui::TextStyle stepStyle{ui::Font::system(21, ui::FontWeight::bold), accent_};
      const ui::TextStyle totalStyle{ui::Font::system(11, ui::FontWeight::semibold), seqColors::mutedText};
      // The two lines, 25 and 13 points high with a 2-point gap, are centred vertically as one
      // 40-point block.
      const double h1 = 25, h2 = 13, top = b.midY() - (h1 + 2 + h2) / 2;
      canvas.drawText(step_, stepStyle, {b.x, top, b.width, h1}, ui::TextAlignment::center);
      canvas.drawText(total_, totalStyle, {b.x, top + h1 + 2, b.width, h2}, ui::TextAlignment::center);
    }
    canvas.strokeRoundedRect(b, 4, seqColors::border, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
  }

private:
  std::string step_;
  std::string total_;
  ui::Color accent_;
};

}  // namespace

// Everything inside the panel, laid out on the dialog's fixed grid.
class PatternGenerator303Modal::Body : public ui::View {
public:
  // Grid rows from the header constants: row two at 30 + 16 = 46 and row three at 46 + 36 + 16 +
  // 16 = 114. The keyboard area is 2·104 + 10 + 2·10 = 238 high. The column top is 114 + 238 − 10
  // − 216 = 126, where the column height is 2·10 + 2·46 + 104 = 216. The total height is 114 + 238
  // = 352.
  static constexpr double kHeaderHeight = 30;
  static constexpr double kRowTwoTop = kHeaderHeight + layoutSpacing;
  static constexpr double kRowThreeTop = kRowTwoTop + topControlsHeight + 16 + layoutSpacing;
  static constexpr double kKeyboardAreaHeight = 2 * keyHeight + keySpacing + 2 * keyboardAreaPadding;
  static constexpr double kColumnTop = kRowThreeTop + kKeyboardAreaHeight - 10 - columnHeight;
  // 284 + 32 + 1 + 96 = 413 points for the velocity/attribute pane, its gaps and divider, and the
  // navigation pane.
  static constexpr double kRightGroupWidth = rightPaneWidth + 2 * layoutSpacing + 1 + navigationPaneWidth;
  static constexpr double kHeight = kRowThreeTop + kKeyboardAreaHeight;

  explicit Body(Modal& modal) : modal_(modal) {
    // passThrough hit testing lets the Body pass pointer events it does not claim to its children
    // instead of absorbing them.
    setHitTestMode(ui::HitTestMode::passThrough);
    SequencerStore& store = modal.store_;
    header_ = add(makeDialogHeader("Pattern generator : 303", [&store] { store.close303Generator(); }));
    // Press flags are cleared before the mode changes, so a press started on one page leaves no
    // highlight on the other.
    auto modeAction = [this](PatternGenerator303Mode mode) {
      return [this, mode] {
        modal_.resetPressState();
        modal_.store_.set303Mode(mode);
        modal_.scheduleRefresh();
      };
    };
    pitchMode_ = emplace<ModeHalf>("PITCH", modeAction(PatternGenerator303Mode::pitch));
    timeMode_ = emplace<ModeHalf>("TIME", modeAction(PatternGenerator303Mode::time));
    clear_ = emplace<ModalOption>(clearConfig());
    clear_->setIdentifier("Clear pattern");

    for (const auto& key : whiteKeyPitchClasses) whiteKeys_.push_back(addKey(key.value));
    // Positions with no black key keep a nullptr entry, so both vectors have 8 entries and index i
    // of each refers to the same white-key slot.
    for (const auto& key : blackKeyPitchClasses) blackKeys_.push_back(key ? addKey(*key) : nullptr);

    noAccent_ = emplace<VelocityField>(
        "No accent", [this](double dy) { dragVelocity(false, dy); }, [this] { modal_.noAccentVelocityDragStartValue.reset(); });
    accent_ = emplace<VelocityField>(
        "Accent", [this](double dy) { dragVelocity(true, dy); }, [this] { modal_.accentVelocityDragStartValue.reset(); });

    // There are four label/button cells. Their text and actions depend on the mode and are set in
    // refresh, so the buttons start with an empty config.
    for (int i = 0; i < 4; ++i) {
      auto* label = emplace<ui::Label>();
      label->setHitTestMode(ui::HitTestMode::none);
      attributeLabels_.push_back(label);
      auto* button = emplace<ModalOption>(ModalOption::Config{});
      button->setEnvironment(KepModalOptionFillHeightKey, true);
      attributeButtons_.push_back(button);
    }

    stepBox_ = emplace<StepBox>([this] {
      // The double tap copies the whole generator state, moves the cursor to step index 0 and
      // writes the state back.
      PatternGenerator303State state = modal_.store_.patternGenerator303();
      state.stepIndex = 0;
      modal_.store_.patternGenerator303.set(std::move(state));
    });
    back_ = emplace<ModalOption>(navigationConfig("Back", true));
    back_->setIdentifier("Back");
    next_ = emplace<ModalOption>(navigationConfig("Next", false));
    next_->setIdentifier("Next");
    next_->setEnvironment(KepModalOptionFillHeightKey, true);
  }

  // The width follows the proposal, or 800 when the proposal has none. The height is always the
  // fixed grid height kHeight.
  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override { return {proposal.width.value_or(800), kHeight}; }

  // Whatever the right group and the two 22-point gaps plus the divider leave over, never
  // negative. For example, a Body 900 wide gives 900 − 44 − 1 − 413 = 442.
  double keyboardWidth() const { return std::max(0.0, size().width - 2 * keyboardToControlsSpacing - 1 - kRightGroupWidth); }
  // Eight white keys share the keyboard width with seven 10-point gaps, with a floor of 24 points.
  // For example, 442 gives (442 − 70) / 8 = 46.5.
  double keyWidth() const { return std::max(24.0, (keyboardWidth() - 7 * keySpacing) / 8); }

  void layout() override {
    const double width = size().width;
    header_->setFrame({0, 0, width, kHeaderHeight});
    pitchMode_->setFrame({0, kRowTwoTop, modeButtonWidth, topControlsHeight});
    timeMode_->setFrame({modeButtonWidth, kRowTwoTop, modeButtonWidth, topControlsHeight});
    // While keyboardWidth is not clamped to zero, width − kRightGroupWidth equals groupX, so Clear
    // lines up with the velocity column below it.
    clear_->setFrame({width - kRightGroupWidth, kRowTwoTop, wideControlWidth, topControlsHeight});

    const double w = keyWidth();
    const double keysTop = kRowThreeTop + keyboardAreaPadding;
    for (size_t i = 0; i < whiteKeys_.size(); ++i) {
      // White keys form the lower row and black keys the upper row, so the two rows never overlap.
      whiteKeys_[i]->setFrame({i * (w + keySpacing), keysTop + keySpacing + keyHeight, w, keyHeight});
      // A black key starts halfway across white key i, so it straddles the boundary between white
      // keys i and i + 1.
      if (blackKeys_[i]) blackKeys_[i]->setFrame({w / 2 + i * (w + keySpacing), keysTop, w, keyHeight});
    }

    const double groupX = keyboardWidth() + 2 * keyboardToControlsSpacing + 1;
    noAccent_->setFrame({groupX, kColumnTop, wideControlWidth, topControlsHeight});
    accent_->setFrame({groupX + wideControlWidth + keySpacing, kColumnTop, wideControlWidth, topControlsHeight});
    // The labels sit 8 points above the bottom row of attribute buttons, which is one key height
    // tall and ends at the column's bottom edge.
    const double labelsTop = kColumnTop + columnHeight - keyHeight - attributeLabelSpacing - attributeLabelHeight;
    for (size_t i = 0; i < 4; ++i) {
      const double x = groupX + i * (attributeCellWidth + keySpacing);
      attributeLabels_[i]->setFrame({x, labelsTop, attributeCellWidth, attributeLabelHeight});
      attributeButtons_[i]->setFrame({x, kColumnTop + columnHeight - keyHeight, attributeCellWidth, keyHeight});
    }
    const double navX = groupX + rightPaneWidth + 2 * layoutSpacing + 1;
    stepBox_->setFrame({navX, kColumnTop, navigationPaneWidth, navigationControlHeight});
    back_->setFrame({navX, kColumnTop + navigationControlHeight + keySpacing, navigationPaneWidth, navigationControlHeight});
    // Next is one key height tall, so its bottom is 126 + 2·(46 + 10) + 104, which lands exactly
    // on the column's bottom edge.
    next_->setFrame({navX, kColumnTop + 2 * (navigationControlHeight + keySpacing), navigationPaneWidth, keyHeight});
  }

  void draw(ui::Canvas& canvas) override {
    // The mode selector's outline, and the two column dividers.
    const ui::Rect selector{0, kRowTwoTop, 2 * modeButtonWidth, topControlsHeight};
    canvas.strokeRoundedRect(selector, 5, seqColors::border, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
    const double groupX = keyboardWidth() + 2 * keyboardToControlsSpacing + 1;
    const ui::Color divider = seqColors::border.opacity(0.55);
    // The first divider sits midway in the 45-point gap between the keyboard and the controls, 22
    // points from each side.
    canvas.fillRect({groupX - keyboardToControlsSpacing - 1, kColumnTop, 1, columnHeight}, divider);
    // The second divider sits 16 points after the attribute pane and 16 points before the
    // navigation pane, which starts at groupX + 284 + 33.
    canvas.fillRect({groupX + rightPaneWidth + layoutSpacing, kColumnTop, 1, columnHeight}, divider);
  }

  void refresh() {
    SequencerStore& store = modal_.store_;
    const PatternGenerator303State& state = store.patternGenerator303();
    const bool pitchMode = state.mode == PatternGenerator303Mode::pitch;
    // The accent colour is read from the environment on every refresh, which is why
    // environmentChanged refreshes too.
    const ui::Color accent = modal_.environment(KepAccentKey);
    pitchMode_->setActive(pitchMode, accent);
    timeMode_->setActive(!pitchMode, accent);

    const std::optional<int> shown = modal_.displayedPitchClass();
    for (size_t i = 0; i < whiteKeys_.size(); ++i) {
      const int p = whiteKeyPitchClasses[i].value;
      // In time mode the white keys show step-style numbers 1 to 8 instead of note names, and
      // nothing is highlighted.
      whiteKeys_[i]->configure(pitchMode ? whiteKeyPitchClasses[i].label : std::to_string(i + 1), pitchMode,
                               pitchMode && shown == p, accent);
      if (auto* black = blackKeys_[i]) {
        const int bp = black->pitchClass();
        // The label comes from the pitch class modulo 12. For example, pitch class 1 gives "C#".
        black->configure(semitones[static_cast<size_t>(bp % 12)], pitchMode, pitchMode && shown == bp, accent);
      }
    }

    noAccent_->setValue(state.noAccentVelocity);
    accent_->setValue(state.accentVelocity);

    static const std::array<const char*, 4> pitchLabels{"DOWN", "UP", "ACCENT", "SLIDE"};
    static const std::array<const char*, 4> timeLabels{"GATE", "HOLD", "REST", ""};
    for (size_t i = 0; i < 4; ++i) {
      attributeLabels_[i]->setText(pitchMode ? pitchLabels[i] : timeLabels[i]);
      attributeLabels_[i]->setStyle({ui::Font::system(12, ui::FontWeight::bold), accent});
      attributeLabels_[i]->setLineBreak(ui::LineBreak::truncateTail);
    }
    // Attribute highlights show only while some entry or navigation press is active, so an idle
    // dialog shows no cursor state.
    const bool any = modal_.isAnyEntryActive();
    const PatternGenerator303PitchStep step = cursorPitchStep();
    if (pitchMode) {
      attributeButtons_[0]->setConfig(attributeConfig("\u2193", any && step.octave == -1, [&store] { store.toggle303OctaveDownAtCursor(); }));
      attributeButtons_[1]->setConfig(attributeConfig("\u2191", any && step.octave == 1, [&store] { store.toggle303OctaveUpAtCursor(); }));
      attributeButtons_[2]->setConfig(attributeConfig("A", any && step.accent, [&store] { store.toggle303AccentAtCursor(); }));
      attributeButtons_[3]->setConfig(attributeConfig("S", any && step.slide, [&store] { store.toggle303SlideAtCursor(); }));
      for (auto* b : attributeButtons_) b->setOpacity(1);
    } else {
      attributeButtons_[0]->setConfig(timeConfig("\u25CF", PatternGenerator303State::kNote));
      attributeButtons_[1]->setConfig(timeConfig("\u25CB", PatternGenerator303State::kTie));
      attributeButtons_[2]->setConfig(timeConfig("\u2014", PatternGenerator303State::kRest));
      ModalOption::Config filler;
      filler.label = "\u00B7";
      filler.enabled = false;
      filler.leadingSystemImageSize = 11;
      attributeButtons_[3]->setConfig(std::move(filler));
      for (auto* b : attributeButtons_) b->setOpacity(1);
    }
    // The fourth time-page button only holds its place.
    attributeButtons_[3]->setOpacity(pitchMode ? 1 : 0);
    attributeButtons_[3]->setHitTestMode(pitchMode ? ui::HitTestMode::normal : ui::HitTestMode::none);

    // The box shows the cursor 1-based. For example, a stepIndex of 0 with a limit of 15 reads "1"
    // over "/ 16".
    stepBox_->configure(std::to_string(state.stepIndex + 1), "/ " + std::to_string(modal_.stepCount()), accent);
    setNeedsDisplay();
  }

  ModeHalf* pitchMode_ = nullptr;
  ModeHalf* timeMode_ = nullptr;
  StepsModalHeader* header_ = nullptr;
  ModalOption* clear_ = nullptr;
  std::vector<PianoKey*> whiteKeys_;
  std::vector<PianoKey*> blackKeys_;
  VelocityField* noAccent_ = nullptr;
  VelocityField* accent_ = nullptr;
  std::vector<ui::Label*> attributeLabels_;
  std::vector<ModalOption*> attributeButtons_;
  StepBox* stepBox_ = nullptr;
  ModalOption* back_ = nullptr;
  ModalOption* next_ = nullptr;

private:
  // An out-of-range cursor gives a default-constructed step with an empty pitch, so no octave,
  // accent or slide comes from the pattern.
  PatternGenerator303PitchStep cursorPitchStep() const {
    const PatternGenerator303State& state = modal_.store_.patternGenerator303();
    if (state.stepIndex >= 0 && state.stepIndex < static_cast<int64_t>(state.pitch.size()))
      return state.pitch[static_cast<size_t>(state.stepIndex)];
    PatternGenerator303PitchStep none;
    none.pitch = std::nullopt;
    return none;
  }

  PianoKey* addKey(int pitchClass) {
    auto* key = emplace<PianoKey>(pitchClass);
    TapCaptureView* capture = key->capture();
    // Pressing a key records it as the pressed pitch, which wins in displayedPitchClass, and
    // sounds it at once.
    capture->onPressStart = [this, pitchClass] {
      modal_.isPitchEntryPressing = true;
      modal_.pressedPitchClass = pitchClass;
      modal_.store_.audition303Pitch(pitchClass);
      modal_.scheduleRefresh();
    };
    capture->onPressEnd = [this] {
      modal_.isPitchEntryPressing = false;
      modal_.pressedPitchClass.reset();
      // Releasing the key clears the press, and stopAudition sends a note-off only if an
      // auditioning note and channel are both recorded.
      modal_.stopAudition();
      modal_.scheduleRefresh();
    };
    capture->onTap = [this, pitchClass] {
      // This repeats the guard from PianoKey::configure, so a tap that arrives in time mode writes
      // nothing.
      if (modal_.store_.patternGenerator303().mode != PatternGenerator303Mode::pitch) return;
      // The second argument is false while Back or Next is held and true otherwise.
      modal_.store_.set303PitchAtCursor(pitchClass, !modal_.isNavigationStepStateVisible);
    };
    return key;
  }

  ModalOption::Config clearConfig() {
    ModalOption::Config c;
    c.label = "Clear pattern";
    c.pressHighlight = true;
    c.leadingSystemImageSize = 11;
    c.allowSecondaryTouches = true;
    c.action = [this] { modal_.store_.clear303Pattern(); };
    return c;
  }

  ModalOption::Config navigationConfig(const char* label, bool back) {
    ModalOption::Config c;
    c.label = label;
    c.pressHighlight = true;
    c.leadingSystemImageSize = 11;
    c.allowSecondaryTouches = true;
    // Tapping does nothing. All navigation work happens in the press callbacks.
    c.action = [] {};
    if (back) {
      c.onPressStart = [this] {
        modal_.isNavigationStepStateVisible = true;
        // Back moves the cursor before auditioning, so the step heard and shown while held is the
        // one moved to.
        modal_.store_.move303CursorBack();
        modal_.store_.audition303CursorStep();
        modal_.scheduleRefresh();
      };
      c.onPressEnd = [this] {
        modal_.isNavigationStepStateVisible = false;
        modal_.stopAudition();
        modal_.scheduleRefresh();
      };
    } else {
      c.onPressStart = [this] {
        modal_.isNavigationStepStateVisible = true;
        // Next auditions and shows the current step while held. The cursor advances only on
        // release, after the audition stops.
        modal_.store_.audition303CursorStep();
        modal_.scheduleRefresh();
      };
      c.onPressEnd = [this] {
        modal_.isNavigationStepStateVisible = false;
        modal_.stopAudition();
        modal_.store_.move303CursorForward();
        modal_.scheduleRefresh();
      };
    }
    return c;
  }

  static ModalOption::Config attributeConfig(const char* label, bool active, std::function<void()> action) {
    ModalOption::Config c;
    c.label = label;
    c.active = active;
    c.activeUsesDotTexture = true;
    c.pressHighlight = true;
    c.leadingSystemImageSize = 11;
    c.allowSecondaryTouches = true;
    c.action = std::move(action);
    return c;
  }

  ModalOption::Config timeConfig(const char* label, int64_t timeState) {
    // The highlight comes from isTimeStateHighlighted, so a pressed button wins over the cursor
    // step's stored time state.
    ModalOption::Config c = attributeConfig(label, modal_.isTimeStateHighlighted(static_cast<int>(timeState)),
                                             [this, timeState] {
                                               modal_.store_.set303TimeAtCursor(timeState, !modal_.isNavigationStepStateVisible);
                                             });
    c.onPressStart = [this, timeState] {
      modal_.isTimeEntryPressing = true;
      modal_.pressedTimeState = static_cast<int>(timeState);
      modal_.scheduleRefresh();
    };
    c.onPressEnd = [this] {
      modal_.isTimeEntryPressing = false;
      modal_.pressedTimeState.reset();
      modal_.scheduleRefresh();
    };
    return c;
  }

  void dragVelocity(bool accented, double dy) {
    SequencerStore& store = modal_.store_;
    std::optional<int64_t>& start = accented ? modal_.accentVelocityDragStartValue : modal_.noAccentVelocityDragStartValue;
    const PatternGenerator303State& state = store.patternGenerator303();
    // The start value is captured on the first change of a drag (the dy = 0 call from pointer
    // down) and held until the drag ends. Every later dy is therefore applied to the same base
    // instead of accumulating.
    if (!start) start = accented ? state.accentVelocity : state.noAccentVelocity;
    const int64_t value = draggedVelocity(*start, dy);
    if (accented) store.set303AccentVelocity(value);
    else store.set303NoAccentVelocity(value);
  }

  Modal& modal_;
};

PatternGenerator303Modal::PatternGenerator303Modal(SequencerStore& store) : store_(store) {
  setHitTestMode(ui::HitTestMode::passThrough);
  setIdentifier("patternGenerator303");
  // The panel width comes from the viewport width in the environment and is updated again in
  // environmentChanged.
  auto panel = std::make_unique<StepsModalPanel>(panelWidth(environment(KepModalViewportWidthKey)), seqColors::panelBackground,
                                            seqColors::border);
  panel_ = add(std::move(panel));
  body_ = panel_->add(std::make_unique<Body>(*this));
  // The header pointer is copied from the Body so the header() accessor can return it.
  header_ = body_->header_;
  auto refreshLater = [this](const auto&) { scheduleRefresh(); };
  // Each subscription is kept in subscriptions_, so it lives as long as the modal does.
  subscriptions_.push_back(store_.patternGenerator303.observe(refreshLater));
  subscriptions_.push_back(store_.preset.observe(refreshLater));
  subscriptions_.push_back(store_.activeTrackIndex.observe(refreshLater));
  subscriptions_.push_back(store_.selections.observe(refreshLater));
  // One direct refresh configures every control before the first display, without waiting for a
  // requested refresh.
  refresh();
}

double PatternGenerator303Modal::panelWidth(double viewportWidth) {
  // A non-finite viewport width gives the maximum width. Otherwise the width is clamped, so 1200
  // gives 940 and 300 gives 360.
  if (!std::isfinite(viewportWidth)) return 940;
  return std::clamp(viewportWidth, 360.0, 940.0);
}

int64_t PatternGenerator303Modal::draggedVelocity(int64_t start, double dy) {
  // One unit is 6 points, with up counting as positive. For example, dy = −20 gives round(3.33) =
  // 3 and dy = −21 gives round(3.5) = 4. A non-finite dy counts as no movement.
  const double units = std::isfinite(dy) ? std::round(-dy / velocityDragPixelsPerUnit) : 0.0;
  // The units are capped at ±1000 before the integer cast, and the result is clamped to 0–127. For
  // example, a start of 100 with dy = 700 gives 100 − 117, which clamps to 0.
  return std::clamp<int64_t>(start + static_cast<int64_t>(std::clamp(units, -1000.0, 1000.0)), 0, 127);
}

bool PatternGenerator303Modal::isAnyEntryActive() const {
  return isNavigationStepStateVisible || isPitchEntryPressing || isTimeEntryPressing;
}

std::optional<int> PatternGenerator303Modal::displayedPitchClass() const {
  // A held key wins over the cursor step, even when the step stores another pitch.
  if (isPitchEntryPressing) return pressedPitchClass;
  if (!isAnyEntryActive()) return std::nullopt;
  const PatternGenerator303State& state = store_.patternGenerator303();
  if (state.stepIndex < 0 || state.stepIndex >= static_cast<int64_t>(state.pitch.size())) return std::nullopt;
  const auto& pitch = state.pitch[static_cast<size_t>(state.stepIndex)].pitch;
  if (!pitch) return std::nullopt;
  // The stored note is mapped to a key from 60 upward. For example, 64 gives 4 (E) and 72 gives 12
  // (the upper C). Notes outside 60–72 clamp to the nearest end.
  return static_cast<int>(std::clamp<int64_t>(*pitch - 60, 0, 12));
}

bool PatternGenerator303Modal::isTimeStateHighlighted(int timeState) const {
  // A held time button wins, and only the held state is highlighted.
  if (isTimeEntryPressing) return pressedTimeState == timeState;
  if (!isAnyEntryActive()) return false;
  const PatternGenerator303State& state = store_.patternGenerator303();
  if (state.stepIndex < 0 || state.stepIndex >= static_cast<int64_t>(state.time.size())) return false;
  return state.time[static_cast<size_t>(state.stepIndex)] == timeState;
}

// The store's cursor limit is the last step's index, so the count is one more than it.
int64_t PatternGenerator303Modal::stepCount() const { return store_.cursor303Limit() + 1; }

PatternGenerator303Modal::~PatternGenerator303Modal() = default;

void PatternGenerator303Modal::stopAudition() {
  // The note and channel are cleared before the note-off is sent, so no path leaves them set. With
  // either one missing, no note-off is sent.
  if (store_.patternGenerator303AuditioningNote && store_.patternGenerator303AuditioningChannel) {
    const int64_t note = *store_.patternGenerator303AuditioningNote;
    const int64_t channel = *store_.patternGenerator303AuditioningChannel;
    store_.patternGenerator303AuditioningNote.reset();
    store_.patternGenerator303AuditioningChannel.reset();
    store_.sendImmediateNoteOff(note, channel);
    return;
  }
  store_.patternGenerator303AuditioningNote.reset();
  store_.patternGenerator303AuditioningChannel.reset();
}

void PatternGenerator303Modal::resetPressState() {
  pressedPitchClass.reset();
  pressedTimeState.reset();
  isNavigationStepStateVisible = false;
  isPitchEntryPressing = false;
  isTimeEntryPressing = false;
}

// The request goes to refresher_, whose callback (set up in the header) runs refresh().
void PatternGenerator303Modal::scheduleRefresh() { refresher_.request(runLoop()); }

void PatternGenerator303Modal::refresh() {
  // This checks body_ because the Body may not exist yet when a refresh is requested.
  if (body_) body_->refresh();
}

void PatternGenerator303Modal::environmentChanged() {
  // The viewport width can change, so the panel is resized and the view refreshed before relayout.
  panel_->setWidth(panelWidth(environment(KepModalViewportWidthKey)));
  refresh();
  setNeedsLayout();
}

ui::Size PatternGenerator303Modal::sizeThatFits(const ui::ProposedSize& proposal) { return panel_->measure(proposal); }

// The panel is placed at the origin at the size it measures for the modal's current size.
void PatternGenerator303Modal::layout() { panel_->setFrame(ui::Rect::fromOriginSize({0, 0}, panel_->measure(ui::ProposedSize::of(size())))); }

}  // namespace kep
