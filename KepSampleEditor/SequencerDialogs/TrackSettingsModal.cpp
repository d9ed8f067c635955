/*
 * Builds the track settings dialog once and keeps it in step with the store. The constructor
 * assembles a panel of titled rows. Each field is a tap button whose action builds a menu at tap
 * time and puts it into the store's dropdown. Subscriptions to the preset and to the active track
 * index call refresh, which rewrites every field face from the active track. Each menu choice goes
 * through applyChange, which reads the active track again and sends one applyTrackSettings call.
 */
#include "KepSampleEditor/SequencerDialogs/TrackSettingsModal.h"

#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/SequencerDialogs/SequencerDialogHeader.h"
#include "KepSampleEditor/SequencerDialogs/DropdownFieldLabel.h"
#include "KepSampleEditor/SequencerDialogs/PortamentoValueScrubField.h"
#include "KepSampleEditor/SequencerDialogs/SequencerDialogColors.h"
#include "KepSampleEditor/Theme/KepColor.h"
#include "KepSampleEditor/Sequencer/StepsModalPanel.h"
#include "Shared/Sequencer/Skin.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "platform/Uuid.h"
#include "ui/Canvas.h"
#include "ui/Label.h"
#include "ui/StackView.h"

#include <algorithm>
#include <cctype>

namespace kep {
namespace {

constexpr double kTitleWidth = 130;

// Returns a copy of the active track, or a default Track when the preset has none.
Track activeTrackOf(const SequencerStore& store) {
  const auto& tracks = store.preset().tracks;
  if (tracks.empty()) return Track{};
  return tracks[static_cast<size_t>(store.effectiveActiveTrackIndex())];
}

std::string lowerHex(int64_t value) {
  std::string text = colorHexString(value);
  // Lowercases colorHexString's output char by char; the unsigned char cast keeps tolower defined
  // for every char value.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The common base of every menu here: a new id, anchored to one field, vertical, at the given
// width; the caller appends the items.
StepsDropdownRequest verticalMenu(const std::string& anchor, double width) {
  StepsDropdownRequest request;
  request.id = platform::newUuidString();
  request.anchorID = anchor;
  request.vertical = true;
  request.width = width;
  return request;
}

StepsDropdownItem menuItem(std::string label, bool active, bool highlight, std::function<void()> action) {
  StepsDropdownItem item = StepsDropdownItem::make(std::move(label), std::move(action));
  item.active = active;
  item.highlight = highlight;
  return item;
}

// A row of the dialog: the title in a 130-point column, then the control.
class SettingsRow : public ui::View {
public:
  SettingsRow(std::unique_ptr<ui::Label> title, std::unique_ptr<ui::View> control) {
    setHitTestMode(ui::HitTestMode::passThrough);
    title_ = add(std::move(title));
    control_ = addChild(std::move(control));
  }
  ui::Label* title() const { return title_; }
  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override {
    // Width defaults to 384 when none is offered. The control is measured in what is left after
    // the 130-point title column and a 24-point gap, e.g. 384 − 130 − 24 = 230. Height is the
    // taller of title and control, so a wrapped title can make the row taller.
    const double width = proposal.width.value_or(kTrackSettingsRowWidth);
    const double t = title_->measure({kTitleWidth, std::nullopt}).height;
    const double c = control_->measure({width - kTitleWidth - 24, std::nullopt}).height;
    return {width, std::max(t, c)};
  }
  void layout() override {
    const ui::Size s = size();
    const double t = title_->measure({kTitleWidth, std::nullopt}).height;
    // The title and the control are each centred vertically in the row; the control is never made
    // wider than the space left to it.
    title_->setFrame({0, (s.height - t) / 2, kTitleWidth, t});
    const double controlWidth = s.width - kTitleWidth - 24;
    const ui::Size c = control_->measure({controlWidth, std::nullopt});
    control_->setFrame({kTitleWidth + 24, (s.height - c.height) / 2, std::min(c.width, controlWidth), c.height});
  }

  static constexpr double kTrackSettingsRowWidth = 384;

private:
  ui::Label* title_ = nullptr;
  ui::View* control_ = nullptr;
};

// The 1-point rule between the track's settings and the portamento ones.
class DividerLine : public ui::View {
public:
  DividerLine() {
    setFixedHeight(1);
    setHitTestMode(ui::HitTestMode::none);
  }
  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override { return {proposal.width.value_or(0), 1}; }
  void draw(ui::Canvas& canvas) override { canvas.fillRect(bounds(), seqColors::border); }
};

// A field: the menu face under a tap capture, named by its anchor.
std::unique_ptr<TapButton> makeField(const std::string& anchor, DropdownFieldLabel** face, std::function<void()> action) {
  auto label = std::make_unique<DropdownFieldLabel>(DropdownFieldLabel::Config{});
  *face = label.get();
  auto button = std::make_unique<TapButton>(std::move(label));
  // The anchor becomes the button's identifier, which is how field() finds it.
  button->setIdentifier(anchor);
  button->setAllowSecondaryTouches(true);
  button->setAction(std::move(action));
  return button;
}

}  // namespace

std::string TrackSettingsModal::ccName(int64_t controller) {
  static const std::map<int64_t, const char*> names{
      {1, "Modulation Wheel"}, {2, "Breath"},          {7, "Volume"},       {10, "Pan"},          {11, "Expression"},
      {64, "Sustain Pedal"},   {65, "Portamento On/Off"}, {66, "Sostenuto"}, {67, "Soft Pedal"},   {71, "Resonance"},
      {72, "Release Time"},    {73, "Attack Time"},    {74, "Brightness"},   {91, "Reverb Send"},  {93, "Chorus Send"}};
  const auto found = names.find(controller);
  // E.g. 7 gives "7 Volume" and 3 gives "3".
  if (found == names.end()) return std::to_string(controller);
  return std::to_string(controller) + " " + found->second;
}

std::string TrackSettingsModal::fillLabel(FillEmpty fill) {
  switch (fill) {
    case FillEmpty::empty: return "Empty";
    case FillEmpty::circular: return "Circular";
    case FillEmpty::circularOctUp: return "Circular +1 oct";
    case FillEmpty::circularOctDown: return "Circular -1 oct";
  }
  // Reached only for a value outside the four enumerators, which also reads as "Empty".
  return "Empty";
}

// Each anchor is a new UUID, so fields of two dialogs do not share an identifier.
TrackSettingsModal::TrackSettingsModal(SequencerStore& store)
    : accentColorAnchor(platform::newUuidString()),
      fillAnchor(platform::newUuidString()),
      ccAAnchor(platform::newUuidString()),
      ccBAnchor(platform::newUuidString()),
      portamentoCCAnchor(platform::newUuidString()),
      store_(store) {
  setHitTestMode(ui::HitTestMode::passThrough);
  setIdentifier("trackSettings");
  panel_ = add(std::make_unique<StepsModalPanel>(kWidth, seqColors::panelBackground, seqColors::border));
  // Closing clears the store's active modal.
  panel_->add(makeDialogHeader("Track settings", [this] { store_.activeModal.set(std::nullopt); }));

  auto rows = std::make_unique<ui::StackView>(ui::Axis::vertical, 16, ui::StackAlignment::center);
  rows->setHitTestMode(ui::HitTestMode::passThrough);
  auto* rowsView = panel_->add(std::move(rows));
  // Adds a row whose title is muted 13-point text, wrapped and leading-aligned. The row is
  // returned so the caller can keep its title or hide it; the cast relies on addChild returning
  // the view it added.
  auto addTo = [rowsView](const std::string& title, std::unique_ptr<ui::View> control) {
    auto label = std::make_unique<ui::Label>(title, ui::TextStyle{ui::Font::system(13), seqColors::mutedText});
    label->setLineBreak(ui::LineBreak::wrap);
    label->setAlignment(ui::Alignment::leading());
    return static_cast<SettingsRow*>(rowsView->addChild(std::make_unique<SettingsRow>(std::move(label), std::move(control))));
  };

  auto renameLabel = std::make_unique<ui::StackView>(ui::Axis::horizontal, 0);
  renameLabel->setPadding({8, 10, 8, 10});
  renameLabel->setHitTestMode(ui::HitTestMode::none);
  // Given an identifier so refresh can find the word and recolour it with the current accent.
  auto* renameText = renameLabel->emplace<ui::Label>("Rename");
  renameText->setIdentifier("renameText");
  auto rename = std::make_unique<TapButton>(std::move(renameLabel));
  rename->setIdentifier("rename");
  rename->setAllowSecondaryTouches(true);
  rename->setAction([this] { store_.promptRenameActiveTrack(); });
  // This row's title is the track name, filled in by refresh.
  nameLabel_ = addTo("", std::move(rename))->title();
  nameLabel_->setIdentifier("trackName");

  // Menus are built when the field is tapped, so each one reflects the track as it is at that
  // moment.
  addTo("Color", makeField(accentColorAnchor, &colorField_, [this] { open(colorMenu()); }));
  addTo("Fill missing notes", makeField(fillAnchor, &fillField_, [this] { open(fillMenu()); }));
  addTo("CC A", makeField(ccAAnchor, &ccAField_, [this] { open(ccMenu(false)); }));
  addTo("CC B", makeField(ccBAnchor, &ccBField_, [this] { open(ccMenu(true)); }));

  rowsView->addChild(std::make_unique<DividerLine>());

  auto explanation = std::make_unique<ui::Label>(
      "Advanced: if your synth needs portamento enabled via CC, Kep Steps converts LEGATO steps into portamento ON/OFF "
      "CC messages.",
      ui::TextStyle{ui::Font::system(12, ui::FontWeight::medium), seqColors::mutedText});
  explanation->setLineBreak(ui::LineBreak::wrap);
  explanation->setAlignment(ui::Alignment::leading());
  rowsView->addChild(std::move(explanation));

  addTo("Portamento CC", makeField(portamentoCCAnchor, &portamentoCCField_, [this] { open(portamentoCCMenu()); }));
  // Both value fields scrub at 5 points per unit; true makes the ON field and false the OFF field.
  auto on = std::make_unique<PortamentoValueScrubField>(store_, true, 5);
  portamentoOn_ = on.get();
  portamentoOnRow_ = addTo("Portamento CC ON value", std::move(on));
  auto off = std::make_unique<PortamentoValueScrubField>(store_, false, 5);
  portamentoOff_ = off.get();
  portamentoOffRow_ = addTo("Portamento CC OFF value", std::move(off));

  // Any preset change or active-track switch refreshes every face. The subscriptions are kept in
  // subscriptions_, and refresh runs once now so the dialog opens already filled in.
  subscriptions_.push_back(store_.preset.observe([this](const Preset&) { refresh(); }));
  subscriptions_.push_back(store_.activeTrackIndex.observe([this](const int64_t&) { refresh(); }));
  refresh();
}

TrackSettingsModal::~TrackSettingsModal() = default;

ui::View* TrackSettingsModal::field(const std::string& anchor) const {
  // findDescendant is called through a non-const pointer, hence the cast.
  return const_cast<TrackSettingsModal*>(this)->findDescendant(anchor);
}

void TrackSettingsModal::refresh() {
  const Track track = activeTrackOf(store_);
  const ui::Color accent = environment(KepAccentKey);
  nameLabel_->setText(track.name);
  if (auto* renameText = static_cast<ui::Label*>(findDescendant("renameText")))
    renameText->setStyle({ui::Font::system(13, ui::FontWeight::semibold), accent});

  // Clamped to 24-bit RGB, with the same clamp as colorMenu so the face and the marked entry
  // agree; e.g. a negative stored value is treated as 0.
  const int64_t color = std::clamp<int64_t>(track.accentColorHex, 0, 0xFFFFFF);
  // The colour face draws its hex in black on the colour itself; the other faces use light text on
  // the dark field fill.
  colorField_->update({lowerHex(color), ui::Color::black(), ui::Color::black(), 130.0, 13, 10, colorFromHex(color)});
  fillField_->update({fillLabel(track.fillEmpty), seqColors::lightText, seqColors::mutedText, std::nullopt, 13, 10, seqColors::fieldFill});
  ccAField_->update({std::to_string(track.ccA), seqColors::lightText, seqColors::mutedText, 90.0, 13, 10, seqColors::fieldFill});
  ccBField_->update({std::to_string(track.ccB), seqColors::lightText, seqColors::mutedText, 90.0, 13, 10, seqColors::fieldFill});
  // Controller 0 means off: the face reads "OFF" and both value rows are hidden.
  portamentoCCField_->update({track.portamentoCC == 0 ? "OFF" : ccName(track.portamentoCC), seqColors::lightText,
                              seqColors::mutedText, 90.0, 13, 10, seqColors::fieldFill});
  portamentoOnRow_->setHidden(track.portamentoCC == 0);
  portamentoOffRow_->setHidden(track.portamentoCC == 0);
  // The scrub fields are redrawn so they show the now active track's values.
  portamentoOn_->setNeedsDisplay();
  portamentoOff_->setNeedsDisplay();
  // Hiding or showing rows changes the panel's height, so both the panel and this view lay out
  // again.
  panel_->setNeedsLayout();
  setNeedsLayout();
}

// Setting the store's dropdown is what shows a menu; a new request replaces the value set before.
void TrackSettingsModal::open(StepsDropdownRequest request) { store_.dropdown.set(std::move(request)); }

namespace {
// Every menu choice applies the track's current values but for the one field the menu changes.
struct Change {
  std::optional<FillEmpty> fill;
  std::optional<int64_t> ccA, ccB, portamentoCC, color;
};
// With no tracks nothing is sent. Fill, CC A and CC B fall back to the active track's current
// values. The portamento controller and the colour are passed as given, absent when the menu did
// not change them, and the two remaining arguments are always absent.
void applyChange(SequencerStore& store, const Change& change) {
  if (store.preset().tracks.empty()) return;
  const Track track = activeTrackOf(store);
  store.applyTrackSettings(change.fill.value_or(track.fillEmpty), change.ccA.value_or(track.ccA),
                           change.ccB.value_or(track.ccB), change.portamentoCC, std::nullopt, std::nullopt, change.color);
}
}  // namespace

StepsDropdownRequest TrackSettingsModal::colorMenu() const {
  const int64_t current = std::clamp<int64_t>(activeTrackOf(store_).accentColorHex, 0, 0xFFFFFF);
  StepsDropdownRequest request = verticalMenu(accentColorAnchor, 130);
  SequencerStore& store = store_;
  // The choices are the first built-in skin's track accents. Each option is painted in its own
  // colour with opaque black text, and the clamped current colour is marked.
  for (const int64_t entry : Skin::builtIn().front().trackAccents) {
    // The action captures the store and the entry, not the dialog, so choosing an entry does not
    // need the dialog.
    StepsDropdownItem item = menuItem(lowerHex(entry), entry == current, false, [&store, entry] {
      Change change;
      change.color = entry;
      applyChange(store, change);
    });
    item.optionBackgroundColor = colorFromHex(entry).rgba32();
    item.optionForegroundColor = 0x000000FF;
    request.items.push_back(std::move(item));
  }
  return request;
}

StepsDropdownRequest TrackSettingsModal::fillMenu() const {
  const FillEmpty current = activeTrackOf(store_).fillEmpty;
  StepsDropdownRequest request = verticalMenu(fillAnchor, 180);
  SequencerStore& store = store_;
  // The four fill modes in this order, with the current one marked.
  for (const FillEmpty fill : {FillEmpty::empty, FillEmpty::circular, FillEmpty::circularOctUp, FillEmpty::circularOctDown})
    request.items.push_back(menuItem(fillLabel(fill), fill == current, false, [&store, fill] { Change change;
      change.fill = fill;
      applyChange(store, change); }));
  return request;
}

StepsDropdownRequest TrackSettingsModal::ccMenu(bool ccB) const {
  const Track track = activeTrackOf(store_);
  const int64_t current = ccB ? track.ccB : track.ccA;
  StepsDropdownRequest request = verticalMenu(ccB ? ccBAnchor : ccAAnchor, 210);
  SequencerStore& store = store_;
  // All 128 controller numbers, 0 to 127; entry 0 is highlighted and the current number is marked.
  for (int64_t n = 0; n <= 127; ++n) {
    request.items.push_back(menuItem(ccName(n), n == current, n == 0, [&store, n, ccB] {
      Change change;
      (ccB ? change.ccB : change.ccA) = n;
      applyChange(store, change);
    }));
  }
  return request;
}

StepsDropdownRequest TrackSettingsModal::portamentoCCMenu() const {
  const int64_t current = activeTrackOf(store_).portamentoCC;
  StepsDropdownRequest request = verticalMenu(portamentoCCAnchor, 210);
  SequencerStore& store = store_;
  for (int64_t n = 0; n <= 127; ++n) {
    // Entry 0 reads "0 OFF"; picking it hides the value rows on the next refresh.
    request.items.push_back(menuItem(n == 0 ? "0 OFF" : ccName(n), n == current, n == 0,
                                     [&store, n] { Change change;
      change.portamentoCC = n;
      applyChange(store, change); }));
  }
  return request;
}

// A new environment can bring a new accent for the rename word, so every face is rewritten.
void TrackSettingsModal::environmentChanged() { refresh(); }

ui::Size TrackSettingsModal::sizeThatFits(const ui::ProposedSize& proposal) { return panel_->measure(proposal); }

// The dialog sizes to its panel; layout puts the panel at the origin, at the size it measures for
// the current bounds.
void TrackSettingsModal::layout() { panel_->setFrame(ui::Rect::fromOriginSize({0, 0}, panel_->measure(ui::ProposedSize::of(size())))); }

}  // namespace kep
