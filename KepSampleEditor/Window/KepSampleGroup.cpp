/*
 * Builds the sample panel and keeps it in step with the store. build() places every child once at
 * fixed canvas rectangles and keeps raw pointers to them. refresh() re-reads the preset, selected
 * slot, copy source and record activity, and pushes colours, text and button configs into those
 * children; it runs on each observed change, environment change and attachment. SampleTitle
 * forwards its pointer events to titlePressChanged/titlePressEnded, which begin and end a store
 * preview of the slot on show. A repeating run-loop timer exists only while something records, and
 * it re-evaluates the title opacity.
 */
#include "KepSampleEditor/Window/KepSampleGroup.h"

#include "KepSampleEditor/Controls/KepButton.h"
#include "KepSampleEditor/Controls/KepLoadButton.h"
#include "KepSampleEditor/Controls/KepPlaceModifier.h"
#include "KepSampleEditor/Theme/KepColor.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "KepSampleEditor/Window/KepOutlinedModelLabel.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/SampleStore/SlotSampleInfo.h"
#include "ui/Canvas.h"
#include "ui/Label.h"

#include <algorithm>
#include <cmath>

namespace kep {
namespace {

constexpr KepRect kTitle{446.55, 77.98, 249.55, 28.0};
constexpr double kSampleGroupGlyphSize = 9;
constexpr double kGlyphSpacing = 6;
// The blink is sampled 30 times a second, far above its 2 Hz rate, so each phase flip shows within
// a frame.
constexpr double kBlinkInterval = 1.0 / 30;

// The title: glyph and outlined "SAMPLE n" side by side at their natural sizes, centred
// vertically and 1 point up; the whole rectangle takes the press that previews the slot.
class SampleTitle : public ui::View {
public:
  std::function<void()> changed;
  std::function<void()> ended;

  void layout() override {
    // build() adds the glyph first and the label second; with fewer than two children there is
    // nothing to place.
    if (children().size() < 2) return;
    ui::View* glyph = children()[0].get();
    ui::View* label = children()[1].get();
    // An empty proposal asks for the label's natural size.
    const ui::Size labelSize = label->measure(ui::ProposedSize{});
    // Example: label height 20, view height 28 → rowHeight 20, top = (28−20)/2−1 = 3, glyph y = 3
    // + 5.5 + 2 = 10.5, label y = 3.
    const double rowHeight = std::max(kSampleGroupGlyphSize, labelSize.height);
    const double top = (size().height - rowHeight) / 2 - 1;
    glyph->setFrame({0, top + (rowHeight - kSampleGroupGlyphSize) / 2 + 2, kSampleGroupGlyphSize, kSampleGroupGlyphSize});
    label->setFrame({kSampleGroupGlyphSize + kGlyphSpacing, top + (rowHeight - labelSize.height) / 2, labelSize.width,
                     labelSize.height});
  }
  // Only a left press is taken; any other button returns false and starts no preview.
  bool onPointerDown(const ui::PointerEvent& event) override {
    if (event.button != ui::PointerButton::left) return false;
    if (changed) changed();
    return true;
  }
  // Drags call the same handler again; titlePressChanged only acts on its first call of a press,
  // so a preview is not restarted.
  void onPointerDrag(const ui::PointerEvent&) override {
    if (changed) changed();
  }
  void onPointerUp(const ui::PointerEvent&) override {
    if (ended) ended();
  }
  // A cancelled press is treated like a release so the preview still ends.
  void onPointerCancel() override {
    if (ended) ended();
  }
};

// The "EDIT" tag: small bold capitals on the button colours in a thin rounded border; no action
// of its own (the hit area above it opens the editor).
class EditTag : public ui::View {
public:
  // The tag ignores hits; the openEditor button placed over the same rectangle gets the click.
  EditTag() { setHitTestMode(ui::HitTestMode::none); }
  void draw(ui::Canvas& canvas) override {
    const KepKnobTheme& theme = environment(KepThemeKey);
    const ui::Rect b = bounds();
    ui::Canvas::Scope scope(canvas);
    // Clipping before the fill rounds the background's corners; the inside stroke keeps the
    // 1-point border within bounds.
    canvas.clipRoundedRect(b, 1.6, ui::CornerStyle::continuous);
    canvas.fillRect(b, theme.color(KepThemeColor::buttonBg));
    canvas.drawText("EDIT", {ui::Font::system(7.9, ui::FontWeight::bold), theme.color(KepThemeColor::buttonText).opacity(0.95), 0.6},
                    b, ui::TextAlignment::center);
    canvas.strokeRoundedRect(b, 1.6, theme.color(KepThemeColor::buttonBorder), ui::StrokeStyle::inside(1),
                             ui::CornerStyle::continuous);
  }
};

}  // namespace

KepSampleGroup::KepSampleGroup(SampleStore& store) : store_(store) {
  setIdentifier("KepSampleGroup");
  // The frame covers the whole canvas, so pass-through lets presses on empty areas reach views
  // underneath.
  setHitTestMode(ui::HitTestMode::passThrough);
  build();
  // One handler serves all four observables; it ignores the new value and re-reads everything in
  // refresh().
  auto changed = [this](const auto&) { refresh(); };
  subscriptions_.push_back(store_.preset.observe(changed));
  subscriptions_.push_back(store_.selectedSlotIndex.observe(changed));
  subscriptions_.push_back(store_.copySourceSlotIndex.observe(changed));
  subscriptions_.push_back(store_.slotRecordActivity.observe(changed));
  // This first refresh needs the pointers set by build(), hence the order.
  refresh();
}

KepSampleGroup::~KepSampleGroup() = default;

double KepSampleGroup::titleOpacity(bool recording, bool pressing, double seconds) {
  if (recording) {
    // Example: 1.1 s → phase 0.1 → 0.2 < 0.5 → 0.5; 1.3 s → phase 0.3 → 0.6 → 0.2.
    const double phase = std::fmod(seconds, 0.5);
    return 2 * phase < 0.5 ? 0.5 : 0.2;
  }
  return pressing ? 1.0 : 0.8;
}

bool KepSampleGroup::recording() const {
  const auto activity = store_.slotRecordActivity();
  // True when any slot records; an empty activity list gives false.
  return std::any_of(activity.begin(), activity.end(), [](bool on) { return on; });
}

void KepSampleGroup::build() {
  const ui::Alignment center = ui::Alignment::center();
  const ui::Alignment leading = ui::Alignment::leading();

  auto title = std::make_unique<SampleTitle>();
  title->setIdentifier("sampleTitle");
  title->changed = [this] { titlePressChanged(); };
  title->ended = [this] { titlePressEnded(); };
  // Child order matters: layout() reads index 0 as the glyph and index 1 as the label.
  glyph_ = static_cast<KepSamplePreviewGlyph*>(title->addChild(std::make_unique<KepSamplePreviewGlyph>()));
  titleLabel_ = static_cast<KepOutlinedModelLabel*>(title->addChild(std::make_unique<KepOutlinedModelLabel>()));
  title_ = KepPlaceModifier::place(*this, kTitle, leading, std::move(title));

  auto name = std::make_unique<ui::Label>();
  name->setIdentifier("sampleName");
  name->setAlignment(leading);
  name->setHitTestMode(ui::HitTestMode::none);
  // The name ends at 625.55, 8 points before the EDIT tag at 633.55.
  name_ = KepPlaceModifier::place(*this, {461.55, 135.98, 164.0, 19.19}, leading, std::move(name));

  editTag_ = KepPlaceModifier::place(*this, {633.55, 135.98, 42.55, 19.19}, center, std::make_unique<EditTag>());
  editTag_->setIdentifier("editTag");

  auto open = std::make_unique<KepButton>(KepButtonStyle::plain);
  open->setIdentifier("openEditor");
  open->setAction([this] { store_.openWaveformEditor(); });
  // This hit area spans both the name and the tag (461.55 to 676.10), so a click on either opens
  // the editor.
  openEditor_ = KepPlaceModifier::place(*this, {461.55, 135.98, 214.55, 19.19}, center, std::move(open));

  auto button = [&](const char* label, KepRect rect) {
    auto b = std::make_unique<KepLoadButton>();
    b->setIdentifier(label);
    return KepPlaceModifier::place(*this, rect, center, std::move(b));
  };
  copy_ = button("COPY", {461.55, 176.98, 48.17, 28.0});
  clear_ = button("CLEAR", {516.11, 176.98, 52.98, 28.0});
  load_ = button("LOAD", {575.48, 176.98, 47.59, 28.0});
  save_ = button("SAVE", {629.47, 176.98, 46.63, 28.0});
}

void KepSampleGroup::refresh() {
  const auto& slots = store_.preset().slots;
  // An empty preset leaves every child as the previous refresh set it.
  if (slots.empty()) return;
  const KepKnobTheme& theme = environment(KepThemeKey);
  // Example: selected index 9 with 8 slots renders slot 7, titled "SAMPLE 8". renderedSlot_ is the
  // slot a title press previews.
  renderedSlot_ = std::clamp(store_.selectedSlotIndex(), 0, static_cast<int>(slots.size()) - 1);
  const SampleSlot& slot = slots[renderedSlot_];
  const bool isRecording = recording();

  // Title colours: the recording colour while any slot records, else the faint label colour.
  ui::Color glyph, outer, inner;
  if (isRecording) {
    const uint32_t rec = theme.rgba(KepThemeColor::modelLabelRecording);
    // Scales the three colour bytes at bit offsets 24, 16 and 8 by 0.85 and keeps the low alpha
    // byte unchanged.
    const uint32_t darker = scaleColorChannel(24, rec, 0.85) | scaleColorChannel(16, rec, 0.85) |
                            scaleColorChannel(8, rec, 0.85) | (rec & 0xFFu);
    glyph = colorFromRGBA(rec).opacity(0.9);
    outer = colorFromRGBA(rec).opacity(0.9);
    inner = colorFromRGBA(darker).opacity(0.72);
  } else {
    const ui::Color label = theme.color(KepThemeColor::modelLabel);
    glyph = label.opacity(0.2);
    outer = label.opacity(0.45);
    inner = label.opacity(0.28);
  }
  glyph_->setColor(glyph);
  titleLabel_->update({"SAMPLE " + std::to_string(renderedSlot_ + 1), 26, outer, inner, 6});
  // The label's natural width can change (for example "SAMPLE 9" to "SAMPLE 10"), so the title
  // lays out again.
  title_->setNeedsLayout();

  name_->setText(panelSampleName(slot));
  name_->setStyle({ui::Font::system(11.5), theme.color(KepThemeColor::sampleName), 0.5});

  // COPY, CLEAR and SAVE are enabled only when the selected slot holds a sample; LOAD is always
  // enabled, and only COPY shows an armed state.
  const bool hasSample = store_.selectedSlotHasSample();
  const bool armed = store_.copySourceSlotIndex().has_value();
  const ui::Color copyBg = theme.color(KepThemeColor::actionCopyBg);
  const ui::Color copyBorder = theme.color(KepThemeColor::actionCopyBorder);
  const ui::Color copyText = theme.color(KepThemeColor::actionCopyText);
  copy_->update({"COPY", copyBg, copyBorder, copyText, hasSample, armed, [this] { store_.toggleCopySource(); }});
  clear_->update({"CLEAR", copyBg, copyBorder, copyText, hasSample, false,
                  [this] { store_.confirmClearSlot(); }});
  load_->update({"LOAD", theme.color(KepThemeColor::actionLoadBg), theme.color(KepThemeColor::actionLoadBorder),
                 theme.color(KepThemeColor::actionLoadText), true, false,
                 [this] { store_.openLoadDialog(); }});
  save_->update({"SAVE", theme.color(KepThemeColor::actionSaveBg), theme.color(KepThemeColor::actionSaveBorder),
                 theme.color(KepThemeColor::actionSaveText), hasSample, false,
                 [this] { store_.saveSelectedSlotSample(); }});

  // The blink runs only while something records.
  platform::RunLoop* loop = runLoop();
  // The active() check keeps repeated refreshes during recording from stacking timers. Without a
  // run loop (detached) no timer starts, but the opacity below is still set.
  if (isRecording && loop && !blinkTimer_.active()) {
    blinkTimer_ = loop->scheduleRepeating(kBlinkInterval, [this] { refreshTitleOpacity(); });
  } else if (!isRecording) {
    blinkTimer_.cancel();
  }
  // Runs on every refresh, so the blink stops and pressing opacity returns as soon as recording
  // ends.
  refreshTitleOpacity();
}

void KepSampleGroup::refreshTitleOpacity() {
  platform::RunLoop* loop = runLoop();
  // Without a run loop the time is 0, which falls in the 0.5 blink phase.
  title_->setOpacity(titleOpacity(recording(), pressing_, loop ? loop->now() : 0));
}

void KepSampleGroup::titlePressChanged() {
  if (!pressing_) {
    pressing_ = true;
    refreshTitleOpacity();
  }
  // The preview starts once per press and remembers its slot, so it ends on that same slot even if
  // the selection changes mid-press.
  if (!previewing_) {
    previewing_ = renderedSlot_;
    store_.beginSlotPreview(renderedSlot_);
  }
}

void KepSampleGroup::titlePressEnded() {
  pressing_ = false;
  // previewing_ is cleared before the store call, so a second end (release after detach) finds
  // nothing to end.
  if (previewing_) {
    const int slot = *previewing_;
    previewing_.reset();
    store_.endSlotPreview(slot);
  }
  refreshTitleOpacity();
}

// Detaching stops the blink timer and ends any preview in progress, since no pointer-up will
// arrive afterwards.
void KepSampleGroup::detachedFromRoot() {
  blinkTimer_.cancel();
  titlePressEnded();
}

}  // namespace kep
