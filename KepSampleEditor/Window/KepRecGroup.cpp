/*
 * Builds and drives the recording panel. build places the instrument notice, the mode chip and two
 * knobs once at fixed canvas rectangles and keeps the pointers place returns; refresh rereads the
 * store and pushes its state into those children whenever the preset, the instrument flag or the
 * environment changes. The meter is not a child view: draw paints it straight from the store's
 * level, and a level change only invalidates the meter's rectangle.
 */
#include "KepSampleEditor/Window/KepRecGroup.h"

#include "KepSampleEditor/Controls/KepButton.h"
#include "KepSampleEditor/Controls/KepKnob.h"
#include "KepSampleEditor/Controls/KepPixelGridKey.h"
#include "KepSampleEditor/Controls/KepPlaceModifier.h"
#include "KepSampleEditor/Theme/KepColor.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "KepSampleEditor/Window/KepSelectedSlotField.h"
#include "Shared/SampleStore/SampleStore.h"
#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kep {
namespace {

// Canvas coordinates; kMeterBox also serves as the invalidation rectangle for level changes and as
// the frame of the notice.
constexpr KepRect kMeterBox{28.59, 72.98, 114.86, 43.77};
constexpr KepRect kScaleLabels{38.39, 79.58, 95.27, 9.0};
constexpr KepRect kTicks{38.39, 90.5, 95.27, 6.4};
constexpr KepRect kChip{28.59, 124.75, 114.86, 20};
constexpr KepRect kInputKnob{35.59, 154.75, 33, 46.8};
constexpr KepRect kMonitorKnob{103.59, 154.75, 33, 46.8};

// These three tables are indexed by segment and each holds kSegmentCount entries; scale text i is
// segment i's threshold written out.
constexpr const char* kScaleTexts[KepRecGroup::kSegmentCount] = {"-15", "-8", "-5", "-3", "0", "+3", "+5"};
constexpr float kThresholds[KepRecGroup::kSegmentCount] = {-15, -8, -5, -3, 0, 3, 5};
constexpr KepThemeColor kSegmentColors[KepRecGroup::kSegmentCount] = {
    KepThemeColor::meterGreen, KepThemeColor::meterGreen, KepThemeColor::meterYellow, KepThemeColor::meterAmber,
    KepThemeColor::meterRed,   KepThemeColor::meterRed,   KepThemeColor::meterRed};

// Segment x positions step by 13.72: segment 6 starts at 121.51 and ends at 132.84.
KepRect segmentRect(int i) { return {39.19 + 13.72 * i, 101.77, 11.33, 5.59}; }

// snprintf cuts the result to at most 31 characters.
std::string format(const char* pattern, double value) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// Red, green and blue times 1.2, capped at 255 and truncated; alpha kept.
uint32_t brightened(uint32_t rgba) {
  // The shifts 24, 16 and 8 address red, green and blue, so the packed value keeps red in its top
  // byte and alpha in its low byte.
  return scaleColorChannel(24, rgba, 1.2) | scaleColorChannel(16, rgba, 1.2) | scaleColorChannel(8, rgba, 1.2) |
         (rgba & 0xFFu);
}

// The chip's face: a dot and the mode's text centred in a row, inside a thin rounded border.
class InputChipLabel : public ui::View {
public:
  InputChipLabel() { setHitTestMode(ui::HitTestMode::none); }
  void update(std::string text, bool enabled) {
    text_ = std::move(text);
    enabled_ = enabled;
    setNeedsDisplay();
  }
  const std::string& text() const { return text_; }

  void draw(ui::Canvas& canvas) override {
    const KepKnobTheme& theme = environment(KepThemeKey);
    const ui::TextStyle style{ui::Font::system(8.6, enabled_ ? ui::FontWeight::semibold : ui::FontWeight::regular),
                              theme.color(enabled_ ? KepThemeColor::inputChipTextOn : KepThemeColor::inputChipTextOff),
                              0.7};
    const double textWidth = ui::TextLayout::measureWidth(text_, style);
    // The row is a 7-point dot, a 6-point gap and the text, centred horizontally: a 40-point text
    // gives a 53-point row starting 26.5 left of centre, with the text at x + 13.
    const double rowWidth = 7 + 6 + textWidth;
    const ui::Rect b = bounds();
    const double x = b.midX() - rowWidth / 2;
    canvas.fillEllipse({x, b.midY() - 3.5, 7, 7},
                       theme.color(enabled_ ? KepThemeColor::inputChipOn : KepThemeColor::inputChipDot));
    canvas.drawText(text_, style, {x + 13, 0, textWidth + 1, b.height});
    canvas.strokeRoundedRect(b, 1.6,
                             theme.color(enabled_ ? KepThemeColor::inputChipOn : KepThemeColor::inputChipBorder),
                             ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
  }

private:
  std::string text_;
  bool enabled_ = false;
};

// The instrument notice: centred lines 2.5 points apart, 3 points in from the sides, shrinking
// down to 0.85 of its size when a line is too wide.
class NoticeText : public ui::View {
public:
  explicit NoticeText(std::string text) : text_(std::move(text)) { setHitTestMode(ui::HitTestMode::none); }
  const std::string& text() const { return text_; }
  void setColor(ui::Color color) {
    color_ = color;
    setNeedsDisplay();
  }

  void draw(ui::Canvas& canvas) override {
    const ui::Rect box = bounds().inset(3, 0);
    ui::TextLayoutOptions options;
    options.width = box.width;
    options.alignment = ui::TextAlignment::center;
    options.lineSpacing = 2.5;
    double size = 7.2;
    ui::TextStyle style{ui::Font::system(size, ui::FontWeight::semibold), color_, 0.4};
    // Too wide text shrinks in proportion but never below 0.85: a widest line of 120 in a
    // 100-point box gives 0.833, clamped to 0.85, so 6.12 points with tracking 0.34.
    const double natural = widestLine(style);
    if (natural > box.width && natural > 0) {
      size = 7.2 * std::max(0.85, box.width / natural);
      style.font.size = size;
      style.tracking = 0.4 * size / 7.2;
    }
    const ui::TextLayout layout(text_, style, options);
    canvas.drawText(layout, {box.x, box.midY() - layout.size().height / 2});
  }

private:
  // Measures each newline-separated line; the loop runs while start <= size, so "A\nB" measures
  // "A" then "B", and a trailing newline adds one empty line.
  double widestLine(const ui::TextStyle& style) const {
    double widest = 0;
    size_t start = 0;
    while (start <= text_.size()) {
      const size_t end = std::min(text_.find('\n', start), text_.size());
      widest = std::max(widest, ui::TextLayout::measureWidth(std::string_view(text_).substr(start, end - start), style));
      start = end + 1;
    }
    return widest;
  }

  std::string text_;
  ui::Color color_;
};

}  // namespace

KepRecGroup::KepRecGroup(SampleStore& store) : store_(store) {
  setIdentifier("KepRecGroup");
  setHitTestMode(ui::HitTestMode::passThrough);
  build();
  // One handler serves both observables; it ignores the new value and rereads everything from the
  // store.
  auto changed = [this](const auto&) { refresh(); };
  subscriptions_.push_back(store_.preset.observe(changed));
  subscriptions_.push_back(store_.hostedIsInstrument.observe(changed));
  // Level changes arrive often, so they only mark the meter area for redraw instead of running
  // refresh.
  subscriptions_.push_back(
      store_.recInputMeterDb.observe([this](float) { setNeedsDisplay(snapToPixelGrid(0, kMeterBox).uiRect()); }));
  // The first refresh fills the children before any store change arrives.
  refresh();
}

KepRecGroup::~KepRecGroup() = default;

std::string KepRecGroup::recInputGainLabel(int64_t value) {
  if (value <= 0) return "-inf dB";
  const double v = static_cast<double>(std::min<int64_t>(value, 100));
  // Above 50 the value maps linearly onto 0..+12 dB, from 1 to 50 onto -48..0 dB: 75 gives "+6.0
  // dB", 50 "+0.0 dB", 1 "-48.0 dB"; values over 100 count as 100.
  const double db = v > 50 ? (v - 50) / 50 * 12 : (v - 1) / 49 * 48 - 48;
  return format("%+.1f dB", db);
}

std::string KepRecGroup::recMonitorLevelLabel(int64_t value) {
  if (value <= 0) return "-inf dB";
  // The level is a percentage turned into decibels: 50 gives "-6.0 dB", 100 "0.0 dB".
  return format("%.1f dB", 20 * std::log10(static_cast<double>(std::min<int64_t>(value, 100)) / 100));
}

// Unknown modes read INPUT OFF, while nextMode sends them to 1.
std::string KepRecGroup::chipText(int64_t mode) {
  if (mode == 1) return "INPUT ON";
  if (mode == 2) return "RESAMPLE";
  return "INPUT OFF";
}

int KepRecGroup::nextMode(int64_t mode) {
  if (mode == 0) return 1;
  if (mode == 1) return 2;
  if (mode == 2) return 0;
  return 1;
}

float KepRecGroup::segmentThreshold(int index) { return kThresholds[std::clamp(index, 0, kSegmentCount - 1)]; }

bool KepRecGroup::segmentLit(int index, float meterDb, bool inputEnabled) {
  if (!inputEnabled || std::isnan(meterDb)) return false;
  // A segment lights 4 dB before its threshold: at -12 dB, segments 0 (-15) and 1 (-8) are lit.
  return meterDb + 4.0f >= segmentThreshold(index);
}

bool KepRecGroup::showsInstrumentNotice() const { return store_.isRecordingBlockedAsInstrument(); }

std::array<bool, KepRecGroup::kSegmentCount> KepRecGroup::litSegments() const {
  std::array<bool, kSegmentCount> lit{};
  // While the notice covers the meter, no segment counts as lit.
  if (showsInstrumentNotice()) return lit;
  for (int i = 0; i < kSegmentCount; ++i) lit[i] = segmentLit(i, store_.recInputMeterDb(), store_.isRecInputEnabled());
  return lit;
}

std::string KepRecGroup::shownChipText() const {
  // The casts hold because build installs an InputChipLabel as the chip's label and a NoticeText
  // as notice_.
  return static_cast<const InputChipLabel*>(chip_->label())->text();
}

std::string KepRecGroup::noticeText() const { return static_cast<const NoticeText*>(notice_)->text(); }

void KepRecGroup::build() {
  const ui::Alignment center = ui::Alignment::center();

  auto notice = std::make_unique<NoticeText>("AU INSTRUMENT CANNOT RECORD.\nINSERT KEP SAMPLE AS AN EFFECT");
  notice->setIdentifier("instrumentNotice");
  notice_ = KepPlaceModifier::place(*this, kMeterBox, center, std::move(notice));

  auto chip = std::make_unique<KepButton>(KepButtonStyle::instant);
  chip->setIdentifier("inputChip");
  chip->setLabel(std::make_unique<InputChipLabel>());
  // Any pending slot copy ends before the mode advances from the preset's current mode.
  chip->setAction([this] {
    endSlotCopy(store_);
    store_.setRecInputMode(nextMode(store_.preset().recInputMode));
  });
  chip_ = KepPlaceModifier::place(*this, kChip, center, std::move(chip));

  input_ = KepPlaceModifier::place(*this, kInputKnob, center, std::make_unique<KepKnob>());
  input_->setIdentifier("inputKnob");
  monitor_ = KepPlaceModifier::place(*this, kMonitorKnob, center, std::make_unique<KepKnob>());
  monitor_->setIdentifier("monitorKnob");
}

void KepRecGroup::refresh() {
  const KepKnobTheme& theme = environment(KepThemeKey);
  const SamplePreset& preset = store_.preset();
  const bool enabled = store_.isRecInputEnabled();

  // The colour is reapplied on every refresh so a theme change in the environment reaches the
  // notice.
  static_cast<NoticeText*>(notice_)->setColor(theme.color(KepThemeColor::meterScale));
  notice_->setHidden(!showsInstrumentNotice());
  static_cast<InputChipLabel*>(chip_->label())->update(chipText(preset.recInputMode), enabled);

  struct KnobSetup {
    KepKnob* knob;
    const char* label;
    const char* name;
    int value;
    KepThemedKnob themed;
    void (SampleStore::*setter)(int64_t);
    std::string (*text)(int64_t);
  };
  // Stored values are clamped to ±1000 before narrowing to int; the knobs themselves span 0..100.
  const KnobSetup knobs[] = {
      {input_, "INPUT", "REC INPUT", static_cast<int>(std::clamp<int64_t>(preset.recInputGain, -1000, 1000)),
       KepThemedKnob::input, &SampleStore::setRecInputGain, &recInputGainLabel},
      {monitor_, "MONITOR", "MONITOR INPUT",
       static_cast<int>(std::clamp<int64_t>(preset.recMonitorLevel, -1000, 1000)), KepThemedKnob::monitor,
       &SampleStore::setRecMonitorLevel, &recMonitorLevelLabel},
  };
  for (const KnobSetup& k : knobs) {
    KepKnob::Config config;
    config.label = k.label;
    config.value = k.value;
    config.range = {0, 100};
    config.color = theme.bodyColor(k.themed);
    config.pointerColor = theme.dialColor(k.themed);
    config.markerCount = 11;
    config.modulation = 0;
    // The callbacks outlive this refresh call and the knobs table, so they capture the store by
    // reference and copy the name, setter and text function.
    SampleStore& store = store_;
    const std::string name = k.name;
    const auto setter = k.setter;
    const auto text = k.text;
    config.callbacks.valueSetter = [&store, setter](int value) { (store.*setter)(value); };
    config.callbacks.onInteractionBegan = [&store] { endSlotCopy(store); };
    config.callbacks.onValueChanged = [&store, name, text](int value) { store.showLastChangedControl(name, text(value)); };
    // Double tap sets 0, which both label functions show as "-inf dB".
    config.callbacks.onDoubleTap = [&store, name, setter] {
      (store.*setter)(0);
      store.showLastChangedControl(name, "-inf dB");
    };
    k.knob->update(std::move(config));
  }
  // Without monitoring the MONITOR knob stays visible but dimmed and ignores touches.
  const bool monitorAvailable = store_.isRecMonitorAvailable();
  monitor_->setOpacity(monitorAvailable ? 1 : kDimmedOpacity);
  monitor_->setHitTestMode(monitorAvailable ? ui::HitTestMode::normal : ui::HitTestMode::none);
  setNeedsDisplay();
}

void KepRecGroup::draw(ui::Canvas& canvas) {
  drawMeter(canvas, environment(KepThemeKey), environment(KepPixelGridKey));
}

void KepRecGroup::drawMeter(ui::Canvas& canvas, const KepKnobTheme& theme, double grid) const {
  const ui::Rect box = snapToPixelGrid(grid, kMeterBox).uiRect();
  // The box is painted even when the notice shows; only the scale, ticks and segments are skipped.
  canvas.fillRoundedRect(box, 2.4, theme.color(KepThemeColor::meterBg), ui::CornerStyle::continuous);
  canvas.strokeRoundedRect(box, 2.4, theme.color(KepThemeColor::meterBorder), ui::StrokeStyle::inside(1),
                           ui::CornerStyle::continuous);
  if (showsInstrumentNotice()) return;

  // Scale labels: seven equal shares of the row, each centred.
  const ui::Rect labels = snapToPixelGrid(grid, kScaleLabels).uiRect();
  ui::TextStyle labelStyle{ui::Font::system(7.2, ui::FontWeight::semibold), theme.color(KepThemeColor::meterScale)};
  labelStyle.tabularDigits = true;
  // Each label gets 95.27 / 7, about 13.61 points.
  const double share = labels.width / kSegmentCount;
  for (int i = 0; i < kSegmentCount; ++i) {
    canvas.drawText(kScaleTexts[i], labelStyle, {labels.x + share * i, labels.y, share, labels.height},
                    ui::TextAlignment::center);
  }

  // Eight ticks; the last one half a point inside the right edge.
  const ui::Rect ticks = snapToPixelGrid(grid, kTicks).uiRect();
  // Seven segments get eight ticks, i from 0 to 7; the last would sit on the right edge, so it
  // moves 0.5 in to keep its 1-point stroke inside the tick box.
  for (int i = 0; i <= kSegmentCount; ++i) {
    const double x = ticks.x + std::min(ticks.width - 0.5, i * ticks.width / kSegmentCount);
    canvas.drawLine({x, ticks.minY()}, {x, ticks.maxY()}, theme.color(KepThemeColor::meterTicks),
                    ui::StrokeStyle::centered(1));
  }

  const bool enabled = store_.isRecInputEnabled();
  const auto lit = litSegments();
  for (int i = 0; i < kSegmentCount; ++i) {
    const ui::Rect r = snapToPixelGrid(grid, segmentRect(i)).uiRect();
    const uint32_t base = theme.rgba(kSegmentColors[i]);
    const ui::Path shape = ui::Path::roundedRect(r, 1, ui::CornerStyle::continuous);
    // The segment's own layer, with room for its glow.
    canvas.beginGroup(r.outset(ui::Insets::all(4)));
    if (lit[i]) {
      canvas.drawShadow(shape, {colorFromRGBA(base).opacity(0.22), 1.6, {}});
      // Lit segments get a faint shadow in their colour and a vertical gradient between the
      // brightened and the base colour.
      canvas.fill(shape, ui::LinearGradient::vertical(r, colorFromRGBA(brightened(base)), colorFromRGBA(base)));
    } else {
      canvas.fill(shape, theme.color(KepThemeColor::meterOff));
    }
    canvas.strokeRoundedRect(r, 1, theme.color(KepThemeColor::meterBarBorder), ui::StrokeStyle::inside(1),
                             ui::CornerStyle::continuous);
    canvas.endGroup(enabled ? 1 : kDimmedOpacity);
  }
}

}  // namespace kep
