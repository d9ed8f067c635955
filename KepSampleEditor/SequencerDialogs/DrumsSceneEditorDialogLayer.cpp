/*
 * Builds the scene editor once in the constructor and from then on mirrors the store. The name
 * field, the pattern buttons, Cancel, OK, the header's close button and the scrim write to or call
 * the store. Observers of the editor index, name, pattern and preset call scheduleRefresh(), and
 * refresh() copies the store back into the views. The editor index decides what shows: with none
 * the layer hides and takes no input, with one it shows the panel titled after that scene.
 * layout() centres the panel over a full-size scrim and lifts it by keyboardOffset() when the
 * keyboard would cover it.
 */
#include "KepSampleEditor/SequencerDialogs/DrumsSceneEditorDialogLayer.h"

#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/TapCaptureView.h"
#include "KepSampleEditor/SequencerDialogs/SequencerDialogHeader.h"
#include "KepSampleEditor/Sequencer/PromptClearButton.h"
#include "KepSampleEditor/SequencerDialogs/SequencerDialogColors.h"
#include "KepSampleEditor/Theme/KepColor.h"
#include "KepSampleEditor/Sequencer/StepsModalActionButtonLabeled.h"
#include "KepSampleEditor/Sequencer/StepsModalPanel.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "platform/RunLoop.h"
#include "ui/Canvas.h"
#include "ui/Label.h"
#include "ui/StackView.h"
#include "ui/TextField.h"

#include <algorithm>

namespace kep {
namespace {

const ui::Color kDrumsSceneEditorDialogLayerPanelBackground = ui::Color::fromBytes(20, 21, 24);
const ui::Color kDrumsSceneEditorDialogLayerPanelBorder = ui::Color::fromBytes(35, 35, 35);
const ui::Color kTextGrey = ui::Color::fromBytes(107, 107, 112);
const ui::Color kLightText = ui::Color::fromBytes(208, 208, 211);
const ui::Color kDrumsSceneEditorDialogLayerButtonBackground = ui::Color::fromBytes(28, 28, 32);

// The dimmed window behind the panel; a click on it discards the edit.
class Scrim : public ui::View {
public:
  explicit Scrim(std::function<void()> onTap) {
    setIdentifier("scrim");
    auto* capture = emplace<TapCaptureView>();
    capture->onTap = std::move(onTap);
  }
  // The tap capture is the scrim's only child and covers all of it.
  void layout() override { children().front()->setFrame(bounds()); }
  void draw(ui::Canvas& canvas) override { canvas.fillRect(bounds(), ui::Color::black(0.55)); }
};

// The name field's box: the field with room at its end for the clear button.
class NameBox : public ui::View {
public:
  NameBox() {
    setHitTestMode(ui::HitTestMode::passThrough);
    field = emplace<ui::TextField>();
    field->setIdentifier("sceneName");
    field->setPlaceholder("Scene name");
    field->setStyle({ui::Font::system(14), kLightText});
    field->setPlaceholderColor(kTextGrey);
    field->setTextInsets({0, 10, 0, 32});
  }
  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override { return {proposal.width.value_or(424), 32}; }
  void layout() override {
    field->setFrame(bounds());
    // The clear button, once set, is 18 points square, 7 points from the right edge and centred
    // vertically: in a 424 by 32 box its frame is (399, 7, 18, 18).
    if (clear) clear->setFrame({size().width - 7 - 18, (size().height - 18) / 2, 18, 18});
  }
  void draw(ui::Canvas& canvas) override { canvas.fillRoundedRect(bounds(), 4, kDrumsSceneEditorDialogLayerButtonBackground, ui::CornerStyle::continuous); }
  void drawOverlay(ui::Canvas& canvas) override {
    canvas.strokeRoundedRect(bounds(), 4, kDrumsSceneEditorDialogLayerPanelBorder, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
  }
  ui::TextField* field = nullptr;
  PromptClearButton* clear = nullptr;
};

// A pattern number of the chooser; lit in the shared accent while chosen.
class PatternNumberButton : public ui::View {
public:
  PatternNumberButton(int number, std::function<void()> action) : number_(number) {
    setIdentifier("pattern:" + std::to_string(number));
    auto* capture = emplace<TapCaptureView>();
    capture->onTap = std::move(action);
  }
  // refresh() passes the store's shared accent with each selection, so a changed accent reaches
  // every button.
  void setSelected(bool selected, ui::Color accent) {
    selected_ = selected;
    accent_ = accent;
    setNeedsDisplay();
  }
  bool isSelected() const { return selected_; }
  void layout() override { children().front()->setFrame(bounds()); }
  void draw(ui::Canvas& canvas) override {
    const ui::Rect b = bounds();
    // A selected number is drawn on the accent at 70% opacity in black, an unselected one in grey
    // on the button background.
    canvas.fillRoundedRect(b, 4, selected_ ? accent_.opacity(0.7) : kDrumsSceneEditorDialogLayerButtonBackground, ui::CornerStyle::continuous);
    canvas.drawText(std::to_string(number_), {ui::Font::system(12, ui::FontWeight::semibold), selected_ ? ui::Color::black() : kTextGrey},
                    b, ui::TextAlignment::center);
    canvas.strokeRoundedRect(b, 4, kDrumsSceneEditorDialogLayerPanelBorder, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
  }

private:
  int number_;
  bool selected_ = false;
  ui::Color accent_;
};

// Eight buttons sharing the row's width, 6 points apart, 30 high.
class PatternRow : public ui::View {
public:
  PatternRow() { setHitTestMode(ui::HitTestMode::passThrough); }
  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override { return {proposal.width.value_or(424), 30}; }
  void layout() override {
    // Eight widths and seven 6-point gaps fill the row: at 424 points each button is 47.75 wide
    // and button i starts at i × 53.75, so the last ends exactly at 424.
    const double w = (size().width - 7 * 6) / 8;
    for (size_t i = 0; i < children().size(); ++i) children()[i]->setFrame({i * (w + 6), 0, w, 30});
  }
};

}  // namespace

DrumsSceneEditorDialogLayer::DrumsSceneEditorDialogLayer(SequencerStore& store) : store_(store) {
  setIdentifier("sceneEditorLayer");
  // A tap on the scrim closes the editor in the store, as Cancel and the header's close do,
  // without committing the edit.
  scrim_ = add(std::make_unique<Scrim>([this] { store_.closeSceneEditor(); }));
  panel_ = add(std::make_unique<StepsModalPanel>(kPanelWidth, kDrumsSceneEditorDialogLayerPanelBackground, kDrumsSceneEditorDialogLayerPanelBorder));

  auto* header = panel_->add(makeDialogHeader(
      "Scene", [this] { store_.closeSceneEditor(); }));
  // The title label is found by its identifier and may be null, which refresh() checks before use.
  title_ = static_cast<ui::Label*>(header->findDescendant("modal-title"));

  auto* box = panel_->add(std::make_unique<NameBox>());
  field_ = box->field;
  // Each keystroke writes the name into the store; Return commits the edit as OK does.
  field_->setOnChange([this](const std::string& text) { store_.drumsSceneEditorName.set(text); });
  field_->setOnSubmit([this] { store_.commitSceneEditor(); });
  // Clearing empties the store's name and keeps the focus in the field; the field's text follows
  // on the next refresh.
  box->clear = box->emplace<PromptClearButton>(18, false, [this] {
    store_.drumsSceneEditorName.set(std::string());
    field_->focus();
  });
  clear_ = box->clear;

  auto chooser = std::make_unique<ui::StackView>(ui::Axis::vertical, 8, ui::StackAlignment::start);
  chooser->setHitTestMode(ui::HitTestMode::passThrough);
  chooser->emplace<ui::Label>("Set this scene patterns to:", ui::TextStyle{ui::Font::system(13), kTextGrey});
  auto* row = chooser->emplace<PatternRow>();
  for (int n = 1; n <= 8; ++n) {
    // Tapping the chosen number clears the choice, which means no change; any other number
    // replaces it. With 3 chosen, tapping 3 gives none and tapping 5 gives 5.
    patternButtons_.push_back(row->emplace<PatternNumberButton>(n, [this, n] {
      if (n < 1 || n > 8) return;
      store_.drumsSceneEditorPattern.set(store_.drumsSceneEditorPattern() == n ? std::nullopt : std::optional<int64_t>(n));
    }));
  }
  auto* note = chooser->emplace<ui::Label>("Unselected = no change", ui::TextStyle{ui::Font::system(12), kTextGrey.opacity(0.78)});
  note->setLineBreak(ui::LineBreak::wrap);
  note->setAlignment(ui::Alignment::leading());
  panel_->add(std::move(chooser));

  auto buttons = std::make_unique<ui::StackView>(ui::Axis::horizontal, 16, ui::StackAlignment::center);
  buttons->setPadding({2, 0, 0, 0});
  buttons->setHitTestMode(ui::HitTestMode::passThrough);
  buttons->emplace<ui::Spacer>();
  cancel_ = buttons->emplace<StepsModalActionButtonLabeled>(StepsModalActionButtonLabeled::Config{
      .title = "Cancel", .accentFill = false, .enabled = true, .pressHighlight = true,
      .action = [this] { store_.closeSceneEditor(); }});
  cancel_->setIdentifier("Cancel");
  ok_ = buttons->emplace<StepsModalActionButtonLabeled>(StepsModalActionButtonLabeled::Config{
      .title = "OK", .accentFill = true, .enabled = true, .pressHighlight = false,
      .action = [this] { store_.commitSceneEditor(); }});
  ok_->setIdentifier("OK");
  panel_->add(std::move(buttons));

  // Store changes only schedule a refresh; a keyboard height change only needs the panel moved, so
  // it asks for layout.
  subscriptions_.push_back(store_.drumsSceneEditorIndex.observe([this](const auto&) { scheduleRefresh(); }));
  subscriptions_.push_back(store_.drumsSceneEditorName.observe([this](const auto&) { scheduleRefresh(); }));
  subscriptions_.push_back(store_.drumsSceneEditorPattern.observe([this](const auto&) { scheduleRefresh(); }));
  subscriptions_.push_back(store_.preset.observe([this](const auto&) { scheduleRefresh(); }));
  subscriptions_.push_back(keyboard.height.observe([this](const double&) { setNeedsLayout(); }));
  // The first refresh shows or hides the layer to match the store right away.
  refresh();
}

// Clearing the flag makes any focus closure still queued on the run loop do nothing.
DrumsSceneEditorDialogLayer::~DrumsSceneEditorDialogLayer() { *alive_ = false; }

double DrumsSceneEditorDialogLayer::keyboardOffset(double H, double D, double K) {
  // Any height that is zero, negative or NaN gives no offset.
  if (!(H > 0) || !(D > 0) || !(K > 0)) return 0;
  const double centredTop = (H - D) / 2;
  // highest is the lowest panel top that keeps the panel 12 points above the keyboard. With H 800,
  // D 300 and K 400, the centred top is 250 and highest is 88, so top = max(12, min(88, 80)) = 80
  // and the result is -170. With K 100, highest is 388, the centred panel fits and the result is
  // 0.
  const double highest = H - K - 12 - D;
  if (centredTop <= highest) return 0;
  const double top = std::max(12.0, std::min(highest, 0.1 * H));
  return top - centredTop;
}

ui::View* DrumsSceneEditorDialogLayer::patternButton(int number) const {
  // Numbers 1 to 8 map to the buttons in order; any other number gives null.
  if (number < 1 || number > static_cast<int>(patternButtons_.size())) return nullptr;
  return patternButtons_[static_cast<size_t>(number - 1)];
}

// Observers call this instead of refresh(); refresher_ holds the refresh() call and is handed the
// layer's run loop.
void DrumsSceneEditorDialogLayer::scheduleRefresh() { refresher_.request(runLoop()); }

void DrumsSceneEditorDialogLayer::refresh() {
  const std::optional<int64_t> index = store_.drumsSceneEditorIndex();
  setHidden(!index);
  // The layer lets everything through while closed.
  setHitTestMode(index ? ui::HitTestMode::normal : ui::HitTestMode::none);
  const ui::Color accent = colorFromHex(store_.sharedAccentColorHex());
  setEnvironment(KepAccentKey, accent);
  // Both buttons get their full configuration again on every refresh.
  cancel_->setConfig({.title = "Cancel", .accentFill = false, .enabled = true, .pressHighlight = true,
                   .action = [this] { store_.closeSceneEditor(); }});
  ok_->setConfig({.title = "OK", .accentFill = true, .enabled = true, .pressHighlight = false,
               .action = [this] { store_.commitSceneEditor(); }});
  // Forgetting the shown index on close makes the next opening, even of the same scene, focus the
  // field again.
  if (!index) {
    shownIndex_.reset();
    return;
  }
  // Scene indices count from 0, so index 0 is titled "Scene 1".
  if (title_) title_->setText("Scene " + std::to_string(*index + 1));
  // Setting the text only when it differs keeps the text the field just sent through onChange from
  // being written back into it.
  if (field_->text() != store_.drumsSceneEditorName()) field_->setText(store_.drumsSceneEditorName());
  // The clear button shows only while there is a name to clear.
  clear_->setVisible(!store_.drumsSceneEditorName().empty());
  for (size_t i = 0; i < patternButtons_.size(); ++i)
    static_cast<PatternNumberButton*>(patternButtons_[i])->setSelected(store_.drumsSceneEditorPattern() == static_cast<int64_t>(i + 1), accent);
  // The focus is requested once for each newly shown scene and posted to the run loop instead of
  // being taken during the refresh.
  if (shownIndex_ != index) {
    shownIndex_ = index;
    // The field takes the focus once the layer is on screen.
    if (platform::RunLoop* loop = runLoop()) {
      std::weak_ptr<bool> alive = alive_;
      loop->post([this, alive] {
        // The focus is taken only if the layer still exists and is still visible when the closure
        // runs.
        if (alive.lock() && *alive.lock() && !isHidden()) field_->focus();
      });
    }
  }
  panel_->setNeedsLayout();
  setNeedsLayout();
}

void DrumsSceneEditorDialogLayer::attachedToRoot() {
  // Attaching again counts as a new showing, so the field gets the focus again.
  shownIndex_.reset();
  refresh();
}

void DrumsSceneEditorDialogLayer::layout() {
  scrim_->setFrame(bounds());
  // The panel is measured at its fixed width with a free height.
  const ui::Size panelSize = panel_->measure({kPanelWidth, std::nullopt});
  // dialogHeight keeps the last positive height, so a zero-height measurement does not drop the
  // keyboard offset.
  if (panelSize.height > 0) dialogHeight = panelSize.height;
  const double offset = keyboardOffset(size().height, dialogHeight.value_or(0), keyboard.height());
  // The panel is centred in the layer, then moved by the keyboard offset, for example 170 points
  // up.
  panel_->setFrame({(size().width - panelSize.width) / 2, (size().height - panelSize.height) / 2 + offset, panelSize.width,
                    panelSize.height});
}

}  // namespace kep
