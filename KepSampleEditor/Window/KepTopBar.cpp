/*
 * Builds the top bar's controls once at fixed canvas rectangles, keeps pointers to them in the
 * private Elements struct, and restyles them from the store and the theme in refresh. refresh runs
 * at construction, on each observed store change, when undo availability changes and on a theme
 * change. The last-changed-control readout has its own observer and refreshReadout, which refresh
 * also calls. While the sequencer is off, the volume, solo, exit-learn, undo and redo places shift
 * right by kShift and the rec button is hidden. Views made by the static factories may be absent,
 * so those elements are optional.
 */
#include "KepSampleEditor/Window/KepTopBar.h"

#include "KepSampleEditor/Controls/KepButton.h"
#include "KepSampleEditor/Controls/KepPlaceModifier.h"
#include "KepSampleEditor/Controls/KepTopBarButton.h"
#include "KepSampleEditor/Theme/KepThemeKey.h"
#include "KepSampleEditor/Window/KepTopBarStateButton.h"
#include "KepSampleEditor/Window/TopBarFloppyDiskIcon.h"
#include "Shared/SampleStore/SampleStore.h"
#include "ui/Label.h"
#include "ui/StackView.h"
#include "ui/SymbolView.h"

#include <cstdio>
#include <optional>

namespace kep {
namespace {

// The brand mark's fixed size: LogoLabel lays every mark out at this size, whatever the mark
// itself reports.
constexpr double kLogoWidth = 69.8625792;
constexpr double kLogoHeight = 18;

// The brand mark sits at the leading end of its 95 x 40 tap area, centred vertically.
class LogoLabel : public ui::View {
public:
  // The label takes no hits, so a tap on the mark reaches the logo button around it.
  LogoLabel() { setHitTestMode(ui::HitTestMode::none); }
  void setMark(std::unique_ptr<ui::View> mark) {
    // Replacing the mark drops the old one; a null mark leaves the label empty.
    removeAllChildren();
    if (mark) addChild(std::move(mark));
    setNeedsLayout();
  }
  void layout() override {
    // In the 40-point-high tap area the mark sits at y = (40 - 18) / 2 = 11, flush left.
    for (const auto& c : children()) c->setFrame({0, (size().height - kLogoHeight) / 2, kLogoWidth, kLogoHeight});
  }
};

ui::TextStyle semibold12(ui::Color color) { return {ui::Font::system(12, ui::FontWeight::semibold), color}; }

std::unique_ptr<ui::Label> textLabel(std::string text, ui::TextStyle style) {
  auto label = std::make_unique<ui::Label>(std::move(text), std::move(style));
  // Every label made here takes no hits, so presses reach the button or place that holds it.
  label->setHitTestMode(ui::HitTestMode::none);
  return label;
}

}  // namespace

// These are non-owning pointers into the view tree, filled in by build. volume, volumePlace and
// floppy stay null when their factory returns nothing. logoColor caches the colour the mark was
// last built with.
struct KepTopBar::Elements {
  KepButton* logo = nullptr;
  LogoLabel* logoLabel = nullptr;
  KepTopBarStateButton* midiCapture = nullptr;
  KepPlaceModifier* readoutPlace = nullptr;
  ui::Label* readoutName = nullptr;
  ui::Label* readoutValue = nullptr;
  std::optional<ui::Color> logoColor;
  KepButton* presetName = nullptr;
  ui::Label* presetNameLabel = nullptr;
  ui::Label* presetSize = nullptr;
  KepTopBarButton* sequencer = nullptr;
  ui::Label* sequencerLabel = nullptr;
  KepPlaceModifier* volumePlace = nullptr;
  ui::View* volume = nullptr;
  KepPlaceModifier* soloPlace = nullptr;
  KepPlaceModifier* exitLearnPlace = nullptr;
  KepPlaceModifier* recPlace = nullptr;
  KepTopBarStateButton* rec = nullptr;
  KepPlaceModifier* undoPlace = nullptr;
  KepPlaceModifier* redoPlace = nullptr;
  KepTopBarButton* undo = nullptr;
  KepTopBarButton* redo = nullptr;
  ui::Label* presetsLabel = nullptr;
  ui::Label* saveLabel = nullptr;
  ui::SymbolView* undoIcon = nullptr;
  ui::SymbolView* redoIcon = nullptr;
  ui::SymbolView* menuIcon = nullptr;
  ui::View* floppy = nullptr;
};

// Elements is allocated before build fills it, and build runs before any observer or refresh can
// read it.
KepTopBar::KepTopBar(SampleStore& store) : store_(store), e_(std::make_unique<Elements>()) {
  setIdentifier("KepTopBar");
  setHitTestMode(ui::HitTestMode::passThrough);
  build();
  auto changed = [this](const auto&) { refresh(); };
  subscriptions_.push_back(store_.preset.observe(changed));
  subscriptions_.push_back(store_.midiInCaptureEnabled.observe(changed));
  subscriptions_.push_back(store_.drumsSequencerEnabled.observe(changed));
  subscriptions_.push_back(store_.drumsLiveStepRecordEnabled.observe(changed));
  subscriptions_.push_back(store_.isMIDILearnActive.observe(changed));
  // A readout change redraws only the readout, not the whole bar.
  subscriptions_.push_back(store_.lastChangedControlInfo.observe([this](const auto&) { refreshReadout(); }));
  subscriptions_.push_back(store_.observeUndoAvailability([this] { refresh(); }));
  refresh();
}

KepTopBar::~KepTopBar() = default;

void KepTopBar::build() {
  Elements& e = *e_;
  const ui::Alignment center = ui::Alignment::center();
  const ui::Alignment leading = ui::Alignment::leading();

  auto logo = std::make_unique<KepButton>(KepButtonStyle::instant);
  logo->setIdentifier("logo");
  logo->setAction([this] { openLogoMenu(); });
  e.logoLabel = static_cast<LogoLabel*>(logo->setLabel(std::make_unique<LogoLabel>()));
  e.logo = KepPlaceModifier::place(*this, {17, 5, 95, 40}, leading, std::move(logo));

  e.midiCapture = KepPlaceModifier::place(
      *this, {128, 11, 36, 28}, center,
      std::make_unique<KepTopBarStateButton>(KepTopBarStateButton::Kind::midiCapture, [this] {
        store_.changeMIDIInCaptureEnabled(!store_.midiInCaptureEnabled());
      }));

  // Name and value side by side, 5 points apart, at the top-leading corner of their place.
  auto readout = std::make_unique<ui::StackView>(ui::Axis::horizontal, 5, ui::StackAlignment::start);
  readout->setIdentifier("readout");
  readout->setMainAlignment(ui::StackAlignment::start);
  e.readoutName = readout->add(textLabel("", {}));
  e.readoutValue = readout->add(textLabel("", {}));
  readout->emplace<ui::Spacer>();
  e.readoutPlace = static_cast<KepPlaceModifier*>(
      addChild(std::make_unique<KepPlaceModifier>(KepRect{20, 35, 210, 14}, leading, std::move(readout))));
  // It starts hidden to match readoutShown_ being false; refreshReadout reveals it the first time
  // a control is reported.
  e.readoutPlace->setHitTestMode(ui::HitTestMode::none);
  e.readoutPlace->setHidden(true);

  auto presetName = std::make_unique<KepButton>(KepButtonStyle::instant);
  presetName->setIdentifier("presetName");
  presetName->setAction([this] { store_.openPresetDialog(PresetDialogMode::load); });
  auto nameLabel = textLabel("", {});
  nameLabel->setAlignment(leading);
  e.presetNameLabel = static_cast<ui::Label*>(presetName->setLabel(std::move(nameLabel)));
  e.presetName = KepPlaceModifier::place(*this, {185.34, 11, 305, 28}, leading, std::move(presetName));

  auto size = textLabel("", {});
  size->setAlignment(leading);
  size->setIdentifier("presetSize");
  e.presetSize = KepPlaceModifier::place(*this, {185.34, 35, 210, 14}, leading, std::move(size));
  // The size label's place takes no hits either. Its rect overlaps the preset-name button's from y
  // 35 to 39, and no presses are taken there.
  e.presetSize->parent()->setHitTestMode(ui::HitTestMode::none);

  e.sequencer = KepPlaceModifier::place(*this, {700, 11, 88, 28}, center, std::make_unique<KepTopBarButton>([this] {
    // The sequencer hook is optional: without it the button does nothing.
    if (auto f = store_.drumsSetSequencerEnabled) f(!store_.drumsSequencerEnabled());
  }));
  e.sequencer->setIdentifier("Sequencer");
  e.sequencerLabel = static_cast<ui::Label*>(e.sequencer->setContent(textLabel("Sequencer", {})));

  // With no knob made, volume and volumePlace stay null and refresh skips them.
  if (auto knob = makeVolumeKnob([this] { return static_cast<int>(store_.preset().masterOutputDb); },
                                 [this](int db) { volumeChanged(db); })) {
    knob->setIdentifier("volume");
    e.volume = KepPlaceModifier::place(*this, {500, 11, 36, 28}, center, std::move(knob));
    e.volumePlace = static_cast<KepPlaceModifier*>(e.volume->parent());
  }

  auto* solo = KepPlaceModifier::place(
      *this, {458, 11, 32, 28}, center,
      std::make_unique<KepTopBarStateButton>(KepTopBarStateButton::Kind::solo, [this] { store_.soloAllOff(); }));
  // Only the place is kept, because refresh moves and hides the solo button through it.
  e.soloPlace = static_cast<KepPlaceModifier*>(solo->parent());

  auto* exitLearn = KepPlaceModifier::place(
      *this, {374, 11, 116, 28}, center,
      std::make_unique<KepTopBarStateButton>(KepTopBarStateButton::Kind::exitMidiLearn, [this] { store_.endMIDILearn(); }));
  e.exitLearnPlace = static_cast<KepPlaceModifier*>(exitLearn->parent());

  e.rec = KepPlaceModifier::place(*this, {630, 11, 60, 28}, center,
                                  std::make_unique<KepTopBarStateButton>(KepTopBarStateButton::Kind::rec, [this] {
                                    if (auto f = store_.drumsToggleLiveStepRecord) f();
                                  }));
  e.recPlace = static_cast<KepPlaceModifier*>(e.rec->parent());

  // The icon pointer is handed back through the reference so refresh can recolour and dim the
  // symbol. The symbol name doubles as the button's identifier.
  auto symbolButton = [](const char* symbol, std::function<void()> action, ui::SymbolView*& icon) {
    auto button = std::make_unique<KepTopBarButton>(std::move(action));
    auto view = std::make_unique<ui::SymbolView>(symbol, 14, ui::FontWeight::semibold);
    icon = view.get();
    button->setContent(std::move(view));
    button->setIdentifier(symbol);
    return button;
  };
  e.undo = KepPlaceModifier::place(*this, {546, 11, 32, 28}, center,
                                   symbolButton("arrow.uturn.backward", [this] { undo(); }, e.undoIcon));
  e.undoPlace = static_cast<KepPlaceModifier*>(e.undo->parent());
  e.redo = KepPlaceModifier::place(*this, {588, 11, 32, 28}, center,
                                   symbolButton("arrow.uturn.forward", [this] { redo(); }, e.redoIcon));
  e.redoPlace = static_cast<KepPlaceModifier*>(e.redo->parent());

  auto* presets = KepPlaceModifier::place(*this, {798, 11, 88, 28}, center, std::make_unique<KepTopBarButton>([this] {
    store_.openPresetDialog(PresetDialogMode::load);
  }));
  presets->setIdentifier("Presets");
  e.presetsLabel = static_cast<ui::Label*>(presets->setContent(textLabel("Presets", {})));

  auto* save = KepPlaceModifier::place(*this, {896, 11, 76, 28}, center,
                                       std::make_unique<KepTopBarButton>([this] { store_.openSavePresetDialog(); }));
  save->setIdentifier("Save");
  auto row = std::make_unique<ui::StackView>(ui::Axis::horizontal, 6, ui::StackAlignment::center);
  // The floppy icon is optional; without it the Save button shows the label alone.
  if (auto icon = makeFloppyDiskIcon()) {
    icon->setFixedSize({12, 12});
    e.floppy = row->addChild(std::move(icon));
  }
  e.saveLabel = row->add(textLabel("Save", {}));
  save->setContent(std::move(row));

  KepPlaceModifier::place(*this, {982, 11, 32, 28}, center,
                          symbolButton("line.3.horizontal", [this] { store_.openMainMenu(); }, e.menuIcon));
}

void KepTopBar::refresh() {
  Elements& e = *e_;
  const KepKnobTheme& theme = environment(KepThemeKey);
  const ui::Color buttonText = theme.color(KepThemeColor::topbarButtonText);
  const bool sequencerOn = store_.drumsSequencerEnabled();
  // Example: with the sequencer off, shift is 70, so the volume moves from x 500 to 570 and undo
  // from 546 to 616.
  const double shift = sequencerOn ? 0 : kShift;

  const ui::Color logo = theme.color(KepThemeColor::topbarLogo);
  // The mark is rebuilt only when the theme's logo colour differs from the cached one. logoColor
  // starts empty, so the first refresh always builds it.
  if (e.logoColor != logo) {
    e.logoColor = logo;
    e.logoLabel->setMark(makeLogoMark(logo));
  }
  e.midiCapture->setOn(store_.midiInCaptureEnabled());

  e.presetNameLabel->setText(store_.preset().presetName);
  e.presetNameLabel->setStyle(semibold12(theme.color(KepThemeColor::topbarText)));
  e.presetSize->setText(store_.presetSizeText());
  e.presetSize->setStyle({ui::Font::system(8, ui::FontWeight::semibold), theme.color(KepThemeColor::topbarTextAccent), 0,
                          true});

  e.sequencerLabel->setStyle(semibold12(buttonText));
  e.sequencerLabel->setOpacity(sequencerOn ? 1.0 : 0.6);

  if (e.volumePlace) {
    e.volumePlace->setRect({500 + shift, 11, 36, 28});
    // The knob reads its value when it draws, so it is asked to redraw on every refresh.
    e.volume->setNeedsDisplay();
  }
  e.soloPlace->setRect({458 + shift, 11, 32, 28});
  // Solo-off shows only while some slot is soloed, and exit-learn only during MIDI learn.
  e.soloPlace->setHidden(!anySlotSoloed());
  e.exitLearnPlace->setRect({374 + shift, 11, 116, 28});
  e.exitLearnPlace->setHidden(!store_.isMIDILearnActive());
  // Live step record belongs to the sequencer, so its button hides while the sequencer is off and
  // is never shifted.
  e.recPlace->setHidden(!sequencerOn);
  e.rec->setOn(store_.drumsLiveStepRecordEnabled());
  e.undoPlace->setRect({546 + shift, 11, 32, 28});
  e.redoPlace->setRect({588 + shift, 11, 32, 28});

  for (ui::SymbolView* icon : {e.undoIcon, e.redoIcon, e.menuIcon}) icon->setColor(buttonText);
  // Undo and redo are only dimmed to 0.35 when unavailable; they are not disabled.
  e.undoIcon->setOpacity(canUndo() ? 1.0 : 0.35);
  e.redoIcon->setOpacity(canRedo() ? 1.0 : 0.35);
  e.presetsLabel->setStyle(semibold12(buttonText));
  e.saveLabel->setStyle(semibold12(buttonText));
  // The save icon takes the colour of the text beside it.
  if (auto* floppy = dynamic_cast<TopBarFloppyDiskIcon*>(e.floppy)) floppy->setColor(buttonText);
  refreshReadout();
}

void KepTopBar::refreshReadout() {
  Elements& e = *e_;
  const KepKnobTheme& theme = environment(KepThemeKey);
  const auto& info = store_.lastChangedControlInfo();
  // Texts change only while there is info. When the info goes away, the labels keep the last name
  // and value during the fade-out.
  if (info) {
    const ui::Font font = ui::Font::system(8, ui::FontWeight::semibold);
    e.readoutName->setText(info->name);
    e.readoutName->setStyle({font, theme.color(KepThemeColor::topbarText)});
    e.readoutValue->setText(info->value);
    e.readoutValue->setStyle({font, theme.color(KepThemeColor::topbarTextAccent), 0, true});
  }
  const bool shown = info.has_value();
  // A change of text alone animates nothing; the fade runs only when the readout appears or
  // disappears.
  if (shown == readoutShown_) return;
  readoutShown_ = shown;
  // Fades in and out over 0.24 s whenever the readout comes or goes.
  if (shown) {
    e.readoutPlace->setHidden(false);
    // It is unhidden at opacity 0 so it fades in instead of appearing at once.
    e.readoutPlace->setOpacity(0);
  }
  e.readoutPlace->animateOpacity(shown ? 1.0 : 0.0, 0.24, ui::Curve::easeOut);
}

// Example: -6 shows "-6 dB", 3 shows "+3 dB" and 0 shows "+0 dB". The 16-byte buffer fits any int
// with its sign and the suffix.
void KepTopBar::volumeChanged(int db) {
  store_.setMasterOutputDb(db);
  char text[16];
  std::snprintf(text, sizeof text, "%+d dB", db);
  store_.showLastChangedControl("VOLUME", text);
}

// A drums hook takes precedence when it is set; otherwise availability comes from the store's own
// stacks.
bool KepTopBar::canUndo() const { return store_.drumsCanUndo ? store_.drumsCanUndo() : !store_.undoStack().empty(); }
bool KepTopBar::canRedo() const { return store_.drumsCanRedo ? store_.drumsCanRedo() : !store_.redoStack().empty(); }

// The store's undo is called only on a non-empty stack, while a set drums hook is called every
// time.
void KepTopBar::undo() {
  if (store_.drumsUndo) store_.drumsUndo();
  else if (!store_.undoStack().empty()) store_.undo();
}

void KepTopBar::redo() {
  if (store_.drumsRedo) store_.drumsRedo();
  else if (!store_.redoStack().empty()) store_.redo();
}

// Returns false when the preset has no slots.
bool KepTopBar::anySlotSoloed() const {
  for (const SampleSlot& slot : store_.preset().slots) {
    if (slot.solo) return true;
  }
  return false;
}

}  // namespace kep
