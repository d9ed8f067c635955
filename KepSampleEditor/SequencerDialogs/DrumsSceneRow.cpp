/*
 * Lays out the sequencer's scene row in one line: a Resync pill, a swing knob, eight scene cells,
 * a launch-resolution menu button, and Copy and Swap arm buttons wrapped in tooltip modifiers. The
 * children are created once. Every store observer calls scheduleRefresh(), and refresh() rebuilds
 * each child's configuration from the store, so the views show only the store's state. While Copy
 * or Swap is armed, a repeating timer started in attachedToRoot() dims the cells and the armed
 * button every other half second. Scene taps, the knob and the menu act through the store, and a
 * swing drag is grouped into one undo transaction.
 */
#include "KepSampleEditor/SequencerDialogs/DrumsSceneRow.h"

#include "KepSampleEditor/Sequencer/ArmedTooltipModifier.h"
#include "KepSampleEditor/Sequencer/ModalOption.h"
#include "KepSampleEditor/Sequencer/PillButton.h"
#include "KepSampleEditor/Sequencer/SequencerControlKeys.h"
#include "KepSampleEditor/Sequencer/SequencerThemeColor.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/Sequencer/TopBarSwingKnob.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "KepSampleEditor/Window/MidiLearnHotspot.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "platform/Uuid.h"
#include "ui/Canvas.h"
#include "ui/Symbols.h"
#include "ui/TextLayout.h"

#include <cmath>

namespace kep {
namespace {

// The resolution menu lists its items in this order.
constexpr std::array<int64_t, 4> kResolutionChoices{16, 8, 4, 1};
const ui::Color kDrumsSceneRowArmedRed = ui::Color::fromRGB24(0xFF3B30);

// The launch resolution button's face: the label and a chevron in the theme's button colours.
class ResolutionFace : public ui::View {
public:
  ResolutionFace() { setHitTestMode(ui::HitTestMode::none); }
  void setText(std::string text) {
    text_ = std::move(text);
    setNeedsDisplay();
  }
  const std::string& text() const { return text_; }
  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override {
    return {DrumsSceneRow::kResolutionWidth, proposal.height.value_or(DrumsSceneRow::kHeight)};
  }
  void draw(ui::Canvas& canvas) override {
    const KepKnobTheme& theme = environment(KepThemeKey);
    const ui::Color text = sequencerThemeColor(theme, KepThemeColor::buttonText, 0x6E7480FF);
    const ui::Rect b = bounds();
    {
      ui::Canvas::Scope scope(canvas);
      canvas.clipRoundedRect(b, 4, ui::CornerStyle::continuous);
      canvas.fillRect(b, sequencerThemeColor(theme, KepThemeColor::buttonBg, 0x16181CFF));
      const ui::Size chevron = ui::Symbols::naturalSize("chevron.down", 10);
      const ui::Rect chevronBox{b.maxX() - 10 - chevron.width, b.midY() - chevron.height / 2, chevron.width, chevron.height};
      canvas.drawSymbol("chevron.down", chevronBox, text, ui::FontWeight::semibold);
      canvas.drawText(text_, {ui::Font::system(12, ui::FontWeight::semibold), text}, {b.x + 10, b.y, chevronBox.x - 8 - b.x - 10, b.height});
    }
    canvas.strokeRoundedRect(b, 4, sequencerThemeColor(theme, KepThemeColor::buttonBorder, 0x8A8F981A), ui::StrokeStyle::inside(1),
                             ui::CornerStyle::continuous);
  }

private:
  std::string text_;
};

}  // namespace

std::string DrumsSceneRow::resolutionLabel(int64_t code) {
  // Any other code is shown as "1/16"; for example, 2 gives "1/16".
  switch (code) {
    case 1: return "1 bar";
    case 4: return "1/4";
    case 8: return "1/8";
    default: return "1/16";
  }
}

bool DrumsSceneRow::blinkDimAt(double seconds) {
  // The phase flips every half second: 0.2 s gives floor 0, even, so dim; 0.7 s gives 1, so not
  // dim; 1.2 s gives 2, so dim again. NaN and infinity never dim.
  if (!std::isfinite(seconds)) return false;
  const double f = std::floor(2 * seconds);
  return std::fmod(f, 2.0) == 0;
}

DrumsSceneRow::DrumsSceneRow(SequencerStore& store, SampleStore* sampleStore)
    : resolutionAnchor(platform::newUuidString()), store_(store), sampleStore_(sampleStore) {
  setIdentifier("sceneRow");
  setHitTestMode(ui::HitTestMode::passThrough);

  PillButton::Config pill;
  pill.text = "Resync";
  resync_ = emplace<PillButton>(pill);
  resync_->setIdentifier("Resync");

  // The knob starts at the preset's swing and reports each change to swingChanged() and the end of
  // a drag to swingEnded().
  swing_ = emplace<TopBarSwingKnob>(store_.preset().swingPercent, [this](int64_t v) { swingChanged(v); }, [this] { swingEnded(); });
  swing_->setIdentifier("swing");

  for (int n = 0; n < 8; ++n) {
    // The cells start with an empty configuration; refresh() gives them their labels and actions.
    cells_[static_cast<size_t>(n)] = emplace<ModalOption>(ModalOption::Config{});
    cells_[static_cast<size_t>(n)]->setIdentifier("scene:" + std::to_string(n));
  }

  auto face = std::make_unique<ResolutionFace>();
  resolutionFace_ = face.get();
  resolution_ = emplace<TapButton>(std::move(face));
  resolution_->setIdentifier(resolutionAnchor);
  resolution_->setAllowSecondaryTouches(true);
  // A tap publishes a new menu request in store_.dropdown rather than showing a menu itself.
  resolution_->setAction([this] { store_.dropdown.set(resolutionMenu()); });

  auto copy = std::make_unique<ModalOption>(ModalOption::Config{});
  copy_ = copy.get();
  copy_->setIdentifier("Copy");
  // Copy and Swap are added through their tooltip modifiers, while copy_ and swap_ still point to
  // the inner options so refresh() can configure them.
  copyTip_ = add(std::make_unique<ArmedTooltipModifier>(std::move(copy), "Select the target scene", false, 35));
  auto swap = std::make_unique<ModalOption>(ModalOption::Config{});
  swap_ = swap.get();
  swap_->setIdentifier("Swap");
  swapTip_ = add(std::make_unique<ArmedTooltipModifier>(std::move(swap), "Select the target scene", false, 35));

  auto later = [this](const auto&) { scheduleRefresh(); };
  subscriptions_.push_back(store_.sceneCopyToActive.observe(later));
  subscriptions_.push_back(store_.sceneSwapWithActive.observe(later));
  subscriptions_.push_back(store_.resyncModeActive.observe(later));
  subscriptions_.push_back(store_.resyncMeasureProgress.observe(later));
  subscriptions_.push_back(store_.activeSceneIndex.observe(later));
  subscriptions_.push_back(store_.pendingSceneSelectionProgressValue.observe(later));
  subscriptions_.push_back(store_.preset.observe(later));
  // MIDI learn is observed only when a sample store was given.
  if (sampleStore_) subscriptions_.push_back(sampleStore_->isMIDILearnActive.observe(later));
  // The row's options fill its height and take the theme's button colours.
  setEnvironment(KepModalOptionFillHeightKey, true);
  setEnvironment(KepUsesThemeButtonColorsKey, true);
  refresh();
}

// Clearing the flag makes a blink tick already scheduled do nothing.
DrumsSceneRow::~DrumsSceneRow() { *alive_ = false; }

ModalOption* DrumsSceneRow::sceneCell(int index) const {
  // Indices 0 to 7 return a cell; any other index gives null.
  return index >= 0 && index < 8 ? cells_[static_cast<size_t>(index)] : nullptr;
}

MidiLearnHotspot* DrumsSceneRow::learnHotspot(int index) const {
  // The hotspot is null whenever MIDI learn is off.
  return index >= 0 && index < 8 ? hotspots_[static_cast<size_t>(index)] : nullptr;
}

void DrumsSceneRow::attachedToRoot() {
  // The row redraws every half second from the moment it appears, for the blink of armed controls.
  if (platform::RunLoop* loop = runLoop()) {
    std::weak_ptr<bool> alive = alive_;
    blinkTimer_ = loop->scheduleRepeating(kBlinkPeriod, [this, alive] {
      if (auto a = alive.lock(); a && *a) updateBlink();
    });
  }
  refresh();
}

// The timer is cancelled on detach and started again by the next attach.
void DrumsSceneRow::detachedFromRoot() { blinkTimer_.cancel(); }

void DrumsSceneRow::scheduleRefresh() { refresher_.request(runLoop()); }

void DrumsSceneRow::updateBlink() {
  const bool armed = store_.sceneCopyToActive() || store_.sceneSwapWithActive();
  // The row dims only while something is armed and it has a run loop to read the time from.
  const bool dim = armed && runLoop() && blinkDimAt(runLoop()->now());
  // Ticks that stay in the same phase do nothing, so refresh() runs only when the phase flips.
  if (dim == blinkDim_) return;
  blinkDim_ = dim;
  refresh();
}

void DrumsSceneRow::refresh() {
  const Preset& doc = store_.preset();
  const bool copyArmed = store_.sceneCopyToActive();
  const bool swapArmed = store_.sceneSwapWithActive();
  const bool armed = copyArmed || swapArmed;
  // refresh() works out the phase itself, so a refresh caused by the store matches the timer's
  // phase.
  blinkDim_ = armed && runLoop() && blinkDimAt(runLoop()->now());
  const KepKnobTheme& theme = environment(KepThemeKey);

  PillButton::Config pill;
  pill.text = "Resync";
  pill.active = false;
  // The pill shows progress only while resync mode is on.
  if (store_.resyncModeActive()) pill.progress = store_.resyncMeasureProgress();
  pill.accentColor = ui::Color::fromRGB24(0xCBCACB).opacity(0.8);
  pill.progressFromTrailing = false;
  pill.showsRecordIcon = false;
  pill.recordIconFillColor = ui::Color::fromRGB24(0x6B6B70);
  pill.recordIconFillOpacity = 1;
  pill.allowSecondaryTouches = true;
  pill.action = [this] { store_.armResync(); };
  resync_->setConfig(std::move(pill));

  swing_->setValue(doc.swingPercent);

  const std::optional<int64_t> pending = store_.pendingSceneSelectionIndex;
  const bool coarse = store_.isCoarseSceneLaunchResolution();
  const bool learning = sampleStore_ && sampleStore_->isMIDILearnActive();
  for (int n = 0; n < 8; ++n) {
    ModalOption::Config cell;
    cell.label = store_.sceneDisplayName(n);
    cell.leadingSystemImageSize = 11;
    cell.active = store_.activeSceneIndex() == n;
    // Only the cell pending launch shows progress, and only at a coarse launch resolution.
    if (pending == n && coarse) cell.progress = store_.pendingSceneSelectionProgressValue();
    // A scene without active steps gets a clear indicator.
    cell.presenceIndicatorColor = doc.sceneHasActiveSteps(n) ? sequencerThemeColor(theme, KepThemeColor::sceneActiveBg, 0x416F7DFF)
                                                             : ui::Color::clear();
    cell.allowSecondaryTouches = true;
    // While Copy or Swap is armed, double-tap does not open the scene editor.
    if (!armed) cell.onDoubleTap = [this, n] { store_.openSceneEditor(n); };
    cell.action = [this, n] { tapScene(n); };
    ModalOption* option = cells_[static_cast<size_t>(n)];
    option->setConfig(std::move(cell));
    // In the dim phase every cell is dimmed, not just a target.
    option->setOpacity(blinkDim_ ? kDimOpacity : 1.0);

    MidiLearnHotspot*& hotspot = hotspots_[static_cast<size_t>(n)];
    // Hotspots exist only while MIDI learn is on; cell n is bound to the element n places after
    // scene1.
    if (learning && !hotspot) {
      hotspot = emplace<MidiLearnHotspot>(*sampleStore_, static_cast<MIDILearnElement>(static_cast<int>(MIDILearnElement::scene1) + n));
      setNeedsLayout();
    } else if (!learning && hotspot) {
      hotspot->removeFromParent();
      hotspot = nullptr;
    }
  }

  // resolutionFace_ was created as a ResolutionFace in the constructor.
  static_cast<ResolutionFace*>(resolutionFace_)->setText(resolutionLabel(doc.sceneLaunchResolution));

  // Copy and Swap share one configuration: the armed red when active, the armed look, and a press
  // highlight.
  auto armConfig = [&](const char* label, bool active, std::function<void()> action) {
    ModalOption::Config c;
    c.label = label;
    c.leadingSystemImageSize = 11;
    c.active = active;
    c.activeColor = kDrumsSceneRowArmedRed;
    c.armed = true;
    c.pressHighlight = true;
    c.allowSecondaryTouches = true;
    c.action = std::move(action);
    return c;
  };
  copy_->setConfig(armConfig("Copy", copyArmed, [this] { tapCopy(); }));
  swap_->setConfig(armConfig("Swap", swapArmed, [this] { tapSwap(); }));
  // Only the armed one of the two buttons blinks.
  copyTip_->setOpacity(copyArmed && blinkDim_ ? kDimOpacity : 1.0);
  swapTip_->setOpacity(swapArmed && blinkDim_ ? kDimOpacity : 1.0);
  // The visibility of each tooltip modifier follows its own arm state.
  copyTip_->setVisible(copyArmed);
  swapTip_->setVisible(swapArmed);
  setNeedsLayout();
}

void DrumsSceneRow::tapScene(int n) {
  // With Copy armed, a tap pastes into scene n, disarms and restarts the arm timeout; Swap does
  // the same with a swap. Either way the scene is then selected or scheduled to launch.
  if (store_.sceneCopyToActive()) {
    store_.pasteChordToScene(n);
    store_.sceneCopyToActive.set(false);
    store_.restartSceneArmTimeout();
  } else if (store_.sceneSwapWithActive()) {
    store_.swapChordScenes(n);
    store_.sceneSwapWithActive.set(false);
    store_.restartSceneArmTimeout();
  }
  store_.selectSceneOrScheduleLaunch(n);
}

void DrumsSceneRow::tapCopy() { store_.toggleSceneCopyArm(); }

void DrumsSceneRow::tapSwap() { store_.toggleSceneSwapArm(); }

void DrumsSceneRow::swingChanged(int64_t value) {
  // The transaction opens at the first value that differs from the stored swing, so calls that
  // repeat the stored value open none.
  if (!swingEditActive_ && value != store_.preset().swingPercent) {
    store_.beginUndoTransaction("Swing");
    swingEditActive_ = true;
  }
  store_.setSwingPercent(value);
}

void DrumsSceneRow::swingEnded() {
  // A drag that changed nothing opened no transaction, so there is none to end.
  if (!swingEditActive_) return;
  swingEditActive_ = false;
  store_.endUndoTransaction();
}

StepsDropdownRequest DrumsSceneRow::resolutionMenu() const {
  const KepKnobTheme& theme = environment(KepThemeKey);
  StepsDropdownRequest request;
  // Each request gets a new id.
  request.id = platform::newUuidString();
  request.anchorID = resolutionAnchor;
  request.vertical = true;
  request.presetStyle = true;
  request.width = kResolutionWidth;
  request.activeBackground = sequencerThemeColor(theme, KepThemeColor::sceneActiveBg, 0x416F7DFF).rgba32();
  request.activeForeground = sequencerThemeColor(theme, KepThemeColor::sceneActiveText, 0x000000FF).rgba32();
  SequencerStore& store = store_;
  for (const int64_t choice : kResolutionChoices) {
    // Items capture the store and their choice, not the row.
    StepsDropdownItem item = StepsDropdownItem::make(resolutionLabel(choice), [&store, choice] { store.setSceneLaunchResolution(choice); });
    // The item matching the preset's current resolution is marked active.
    item.active = choice == store_.preset().sceneLaunchResolution;
    request.items.push_back(std::move(item));
  }
  return request;
}

ui::Size DrumsSceneRow::sizeThatFits(const ui::ProposedSize& proposal) { return {proposal.width.value_or(1231), kHeight}; }

void DrumsSceneRow::layout() {
  const double height = size().height;
  // Thirteen controls leave twelve gaps of kSpacing between them.
  const double fixed = kResyncWidth + kSwingWidth + kResolutionWidth + 2 * kArmButtonWidth + 12 * kSpacing;
  // The eight cells share what is left, never less than zero each.
  const double cellWidth = std::max(0.0, (size().width - fixed) / 8);
  double x = 0;
  auto place = [&](ui::View* view, double width, double h) {
    view->setFrame({x, (height - h) / 2, width, h});
    x += width + kSpacing;
  };
  place(resync_, kResyncWidth, height);
  {
    // The knob keeps its own measured size and is centred in its slot.
    const ui::Size knob = swing_->measure({});
    swing_->setFrame({x + (kSwingWidth - knob.width) / 2, (height - knob.height) / 2, knob.width, knob.height});
    x += kSwingWidth + kSpacing;
  }
  for (size_t n = 0; n < cells_.size(); ++n) {
    const double cellX = x;
    place(cells_[n], cellWidth, height);
    // A hotspot reaches 3 points past its cell on every side.
    if (hotspots_[n]) hotspots_[n]->setFrame({cellX - 3, -3, cellWidth + 6, height + 6});
  }
  place(resolution_, kResolutionWidth, height);
  place(copyTip_, kArmButtonWidth, height);
  place(swapTip_, kArmButtonWidth, height);
}

}  // namespace kep
