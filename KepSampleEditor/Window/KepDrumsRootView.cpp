/*
 * Lays out the whole editor window. A clipping column holds the sampler panel and, while the
 * sequencer is enabled, the steps section below it. Each is a fixed design-size view scaled about
 * its top centre to the content width. Dialog layers are sized in scaled canvas points over the
 * column, and full-window prompts sit above everything at z-index 10 and 11. Observers on the
 * theme, the sequencer switch, the maximum content width, both dialogs and the hosted flag call
 * refresh functions, which add or remove children and request layout. layout() derives every frame
 * and scale from metrics().
 */
#include "KepSampleEditor/Window/KepDrumsRootView.h"

#include "KepSampleEditor/Controls/KepBackgroundImageView.h"
#include "KepSampleEditor/Controls/KepPixelGridKey.h"
#include "KepSampleEditor/Theme/KepColor.h"
#include "KepSampleEditor/Theme/KepFixedColors.h"
#include "KepSampleEditor/Theme/KepStoreTheme.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "KepSampleEditor/Window/DrumsSamplerDialogLayer.h"
#include "KepSampleEditor/Window/DrumsSamplerStandardDialogLayer.h"
#include "KepSampleEditor/Window/FullscreenPrompt.h"
#include "KepSampleEditor/Window/KepAppView.h"
#include "KepSampleEditor/Window/KepDrumsEnvironment.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "platform/RunLoop.h"
#include "ui/Canvas.h"

#include <cmath>

namespace kep {
namespace {

// width / design width when that is a finite number above zero, else exactly 1.
double scaleFor(double width, double design) {
  // A zero or non-finite quotient falls back to 1; for example, a width of 0 gives q = 0, and the
  // result is 1.
  const double q = width / design;
  return std::isfinite(q) && q > 0 ? q : 1.0;
}

// Environment writes relayout the whole subtree, so only real changes are written.
template <class T>
void setEnvironmentIfChanged(ui::View& view, const ui::EnvironmentKey<T>& key, const T& value) {
  // Requires T to support !=.
  if (view.environment(key) != value) view.setEnvironment(key, value);
}

// Nearest whole number, halves away from zero.
double wholePoints(double v) { return std::round(v); }

}  // namespace

// Example: a width of 1536 with the sequencer on and a maximum of 1280 gives content width 1280,
// sampler scale 1.25, sequencer scale 1, sampler height round(418.75) = 419, sequencer height 524,
// zoom 1.5 and leading inset 256 * 0.5 / 1.25 = 102.4.
KepDrumsRootView::Metrics KepDrumsRootView::metrics(double width, bool sequencerEnabled, double maxContentWidth) {
  Metrics m;
  // The maximum content width caps only while the sequencer is enabled; otherwise the content
  // fills the width and the inset is 0.
  m.contentWidth = sequencerEnabled ? std::min(width, maxContentWidth) : width;
  m.samplerScale = scaleFor(m.contentWidth, kSamplerWidth);
  m.sequencerScale = scaleFor(m.contentWidth, kSequencerWidth);
  m.samplerHeight = wholePoints(kSamplerHeight * m.samplerScale);
  m.sequencerHeight = wholePoints(kSequencerHeight * m.sequencerScale);
  m.zoomScale = width / kSamplerWidth;
  m.leadingInset = (width - m.contentWidth) * 0.5 / m.samplerScale;
  return m;
}

KepDrumsRootView::Metrics KepDrumsRootView::metrics() const {
  return metrics(size().width, store_.drumsSequencerEnabled(),
                 static_cast<double>(sequencerStore_.drumsUIMaxContentWidth()));
}

std::pair<double, double> KepDrumsRootView::hostedContentHeight(bool sequencerEnabled, double width) {
  const double sampler = wholePoints(kSamplerHeight * scaleFor(width, kSamplerWidth));
  // No content-width cap applies here. For example, a width of 1024 with the sequencer on gives
  // 335 + round(419.2) = 754, so the result is {754, 335}.
  const double sequencer = sequencerEnabled ? wholePoints(kSequencerHeight * scaleFor(width, kSequencerWidth)) : 0;
  return {sampler + sequencer, sampler};
}

KepDrumsRootView::KepDrumsRootView(SampleStore& store, SequencerStore& sequencerStore, platform::RunLoop& runLoop,
                                   bool isHostedUI)
    : store_(store), sequencerStore_(sequencerStore), runLoop_(runLoop), isHostedUI_(isHostedUI) {
  setIdentifier("KepDrumsRootView");
  column_ = emplace<ui::View>();
  // The scaled halves are clipped to the window's bounds.
  column_->setClipsToBounds(true);
  column_->setHitTestMode(ui::HitTestMode::passThrough);
  samplePanel_ = static_cast<KepAppView*>(column_->addChild(std::make_unique<KepAppView>(store_)));

  dialogLayer_ = static_cast<DrumsSamplerDialogLayer*>(addChild(std::make_unique<DrumsSamplerDialogLayer>(store_)));
  // Each sequencer layer exists only if its factory returns a view, and the built-in default theme
  // is set on that layer itself.
  if (auto layer = makeSettingsDialogLayer()) {
    layer->setEnvironment(KepThemeKey, KepKnobTheme::builtInDefault());
    settingsLayer_ = addChild(std::move(layer));
  }
  if (auto layer = makeSceneEditorDialogLayer()) {
    layer->setEnvironment(KepThemeKey, KepKnobTheme::builtInDefault());
    sceneEditorLayer_ = addChild(std::move(layer));
  }
  standardLayer_ =
      static_cast<DrumsSamplerStandardDialogLayer*>(addChild(std::make_unique<DrumsSamplerStandardDialogLayer>(store_)));

  // A change in the maximum content width only needs a relayout, because layout() reads it through
  // metrics().
  auto layoutChange = [this](const auto&) { setNeedsLayout(); };
  subscriptions_.push_back(store_.activeTheme.observe([this](const auto&) { refreshTheme(); }));
  subscriptions_.push_back(store_.drumsSequencerEnabled.observe([this](bool) { refreshSequencerHalf(); }));
  subscriptions_.push_back(sequencerStore_.drumsUIMaxContentWidth.observe(layoutChange));
  subscriptions_.push_back(store_.dialog.observe([this](const auto&) { refreshPrompts(); }));
  subscriptions_.push_back(sequencerStore_.dialog.observe([this](const auto&) { refreshPrompts(); }));
  subscriptions_.push_back(sequencerStore_.isHostedUI.observe([this](bool) { refreshPrompts(); }));
  // Called once each, so the first layout matches the current store state.
  refreshTheme();
  refreshSequencerHalf();
  refreshPrompts();
}

KepDrumsRootView::~KepDrumsRootView() = default;

ui::Color KepDrumsRootView::backgroundColor() const {
  return KepStoreTheme::knobTheme(store_.activeTheme().theme).color(KepThemeColor::bg);
}

ui::Color KepDrumsRootView::sequencerPromptAccent(const StepsDialogRequest& request) const {
  // Precedence: global accent, then a hex override, then the active track's accent if its index is
  // in range, else the default track accent.
  if (request.prefersGlobalAccent) return KepFixedColors::seqAccent();
  if (request.accentColorHexOverride) return colorFromHex(*request.accentColorHexOverride);
  const auto& tracks = sequencerStore_.preset().tracks;
  const int64_t index = sequencerStore_.effectiveActiveTrackIndex();
  if (index >= 0 && index < static_cast<int64_t>(tracks.size())) {
    return colorFromHex(tracks[static_cast<size_t>(index)].accentColorHex);
  }
  return KepFixedColors::defaultTrackAccent();
}

void KepDrumsRootView::attachedToRoot() {
  // Each time the editor comes on screen, after the current work.
  runLoop_.post([weak = std::weak_ptr<bool>(alive_), this] {
    if (!weak.lock()) return;
    sequencerStore_.setHostedUI(isHostedUI_);
    store_.reloadThemeIfFileChanged();
  });
}

void KepDrumsRootView::refreshTheme() {
  const SampleStore::ActiveTheme& active = store_.activeTheme();
  setEnvironment(KepThemeKey, KepStoreTheme::knobTheme(active.theme));
  const ui::Image* image = KepStoreTheme::image(active.image);
  // An image with no view inserts one at child index 0, below everything else. An image with a
  // view updates it, and no image removes the view.
  if (image && !backgroundImage_) {
    backgroundImage_ = static_cast<KepBackgroundImageView*>(
        insertChild(0, std::make_unique<KepBackgroundImageView>(*image, size())));
  } else if (image) {
    backgroundImage_->update(*image, size());
  } else if (backgroundImage_) {
    backgroundImage_->removeFromParent();
    backgroundImage_ = nullptr;
  }
  setNeedsLayout();
  setNeedsDisplay();
}

void KepDrumsRootView::refreshSequencerHalf() {
  const bool enabled = store_.drumsSequencerEnabled();
  // If the factory returns null, stepsSection_ stays null and the next enable tries again.
  if (enabled && !stepsSection_) {
    if (auto section = makeStepsSection()) stepsSection_ = column_->addChild(std::move(section));
  } else if (!enabled && stepsSection_) {
    stepsSection_->removeFromParent();
    stepsSection_ = nullptr;
  }
  setNeedsLayout();
}

void KepDrumsRootView::refreshPrompts() {
  const auto& request = store_.dialog();
  const bool samplerWanted = request && isFullscreenPromptRequest(*request);
  // The prompt is dropped when no longer wanted or when the request's id has changed, so a new
  // request always gets a new prompt.
  if (samplerPrompt_ && (!samplerWanted || samplerPrompt_->request().id != request->id)) {
    samplerPrompt_->removeFromParent();
    samplerPrompt_ = nullptr;
  }
  if (samplerWanted && !samplerPrompt_) {
    samplerPrompt_ = static_cast<FullscreenPrompt*>(addChild(std::make_unique<FullscreenPrompt>(store_, *request)));
    samplerPrompt_->setZIndex(10);
  }

  const auto& steps = sequencerStore_.dialog();
  // Only prompt-kind requests qualify, and only in the hosted UI or when the request prefers
  // fullscreen.
  const bool sequencerWanted = steps && steps->kind == StepsDialogRequest::Kind::prompt &&
                               (sequencerStore_.isHostedUI() || steps->prefersFullscreen);
  if (sequencerPrompt_ && (!sequencerWanted || sequencerPromptId_ != steps->id)) {
    sequencerPrompt_->removeFromParent();
    sequencerPrompt_ = nullptr;
  }
  if (sequencerWanted && !sequencerPrompt_) {
    // The id is recorded only when a prompt is actually made, so a null factory result is retried
    // on the next refresh.
    if (auto prompt = makeSequencerFullscreenPrompt(*steps, sequencerPromptAccent(*steps))) {
      sequencerPromptId_ = steps->id;
      sequencerPrompt_ = addChild(std::move(prompt));
      sequencerPrompt_->setZIndex(11);
    }
  }
  setNeedsLayout();
}

void KepDrumsRootView::layout() {
  const ui::Rect b = bounds();
  const double W = b.width, H = b.height;
  const Metrics m = metrics();
  const double display = environment(ui::kPixelScaleKey);
  // Device pixels per sampler canvas point: for example, a pixel scale of 2 at sampler scale 1.25
  // gives 2.5.
  const double grid = display * m.samplerScale;

  if (backgroundImage_) {
    // The background image is rebuilt only when its canvas size differs from the bounds.
    if (backgroundImage_->canvas() != b.size()) backgroundImage_->update(backgroundImage_->image(), b.size());
    backgroundImage_->setFrame(b);
  }
  column_->setFrame(b);
  // The panel keeps its design size, centred, and is scaled about its top centre. At W = 1536 the
  // frame starts at x = 256, and after scaling by 1.25 it spans 128 to 1408.
  samplePanel_->setFrame({(W - kSamplerWidth) / 2, 0, kSamplerWidth, kSamplerHeight});
  samplePanel_->setScaleEffect(m.samplerScale, m.samplerScale, {0.5, 0});
  setEnvironmentIfChanged(*samplePanel_, KepPixelGridKey, grid);
  setEnvironmentIfChanged(*samplePanel_, DrumsHostedZoomScaleKey, m.zoomScale);
  if (stepsSection_) {
    // Starts at the rounded scaled sampler height, directly under the scaled panel.
    stepsSection_->setFrame({(W - kSequencerWidth) / 2, m.samplerHeight, kSequencerWidth, kSequencerHeight});
    stepsSection_->setScaleEffect(m.sequencerScale, m.sequencerScale, {0.5, 0});
  }

  auto samplerLayer = [&](ui::View* layer) {
    // The frame is the window divided by the scale, then scaled from the origin, so it covers the
    // window exactly: 1536 / 1.25 = 1228.8 canvas points wide.
    layer->setFrame({0, 0, W / m.samplerScale, H / m.samplerScale});
    layer->setScaleEffect(m.samplerScale, m.samplerScale, {0, 0});
    setEnvironmentIfChanged(*layer, KepPixelGridKey, grid);
    setEnvironmentIfChanged(*layer, DrumsSampleZoneLeadingInsetKey, m.leadingInset);
  };
  samplerLayer(dialogLayer_);
  samplerLayer(standardLayer_);
  if (settingsLayer_) {
    // The settings layer uses the sequencer scale instead of the sampler scale.
    settingsLayer_->setFrame({0, 0, W / m.sequencerScale, H / m.sequencerScale});
    settingsLayer_->setScaleEffect(m.sequencerScale, m.sequencerScale, {0, 0});
  }
  // The scene editor and both prompts take the window bounds unscaled.
  if (sceneEditorLayer_) sceneEditorLayer_->setFrame(b);
  if (samplerPrompt_) samplerPrompt_->setFrame(b);
  if (sequencerPrompt_) sequencerPrompt_->setFrame(b);
}

void KepDrumsRootView::draw(ui::Canvas& canvas) { canvas.fillRect(bounds(), backgroundColor()); }

}  // namespace kep
