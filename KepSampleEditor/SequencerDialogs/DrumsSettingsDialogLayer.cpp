/*
 * Builds the settings dialog as a full-window layer: a dimming backdrop, a centred panel and,
 * while its own dropdown is open, a second backdrop with a menu panel on top. Store observations
 * only schedule a deferred refresh, and refresh() reads the sequencer store (presented flag,
 * accent) and, when there is one, the sampler store (active theme, error text) to update
 * visibility and the theme controls. The theme menu is built by themeMenu() into the public
 * dropdown field, and showMenu() turns that field into views, rebuilding them from scratch on each
 * call. Every menu action ends by resetting dropdown and calling showMenu(), which is how the menu
 * closes.
 */
#include "KepSampleEditor/SequencerDialogs/DrumsSettingsDialogLayer.h"

#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/Sequencer/TapCaptureView.h"
#include "KepSampleEditor/SequencerDialogs/SequencerDialogHeader.h"
#include "KepSampleEditor/SequencerDialogs/DropdownFieldLabel.h"
#include "KepSampleEditor/SequencerDialogs/SequencerDialogColors.h"
#include "KepSampleEditor/Theme/KepColor.h"
#include "KepSampleEditor/Theme/KepKnobTheme.h"
#include "KepSampleEditor/Theme/KepStoreTheme.h"
#include "KepSampleEditor/Sequencer/StepsModalActionButtonLabeled.h"
#include "KepSampleEditor/Sequencer/StepsModalPanel.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "platform/Uuid.h"
#include "platform/RunLoop.h"
#include "ui/Canvas.h"
#include "ui/Label.h"
#include "ui/StackView.h"
#include "ui/UrlOpener.h"

#ifndef KEP_VENDOR_URL
#define KEP_VENDOR_URL "https://kep-music.example.com"
#endif

namespace kep {
namespace {

// Row geometry shared by MenuPanel's size, layout and drawing; with these values each row starts
// 31 points below the one before.
constexpr double kMenuRowHeight = 29;
constexpr double kMenuRowSpacing = 2;
constexpr double kMenuPadding = 6;

// Black at 55 % over everything; a click on it runs the action.
class Backdrop : public ui::View {
public:
  // The TapCaptureView is this view's only child, which layout() relies on when it sizes
  // children().front().
  Backdrop(std::string id, std::function<void()> onTap) {
    setIdentifier(std::move(id));
    auto* capture = emplace<TapCaptureView>();
    capture->onTap = std::move(onTap);
  }
  void layout() override { children().front()->setFrame(bounds()); }
  void draw(ui::Canvas& canvas) override { canvas.fillRect(bounds(), ui::Color::black(0.55)); }
};

class Rule : public ui::View {
public:
  // A one-point horizontal divider that never takes clicks; sizeThatFits takes whatever width is
  // proposed, or zero when none is.
  Rule() {
    setHitTestMode(ui::HitTestMode::none);
    setFixedHeight(1);
  }
  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override { return {proposal.width.value_or(0), 1}; }
  void draw(ui::Canvas& canvas) override { canvas.fillRect(bounds(), seqColors::mutedText.opacity(0.35)); }
};

// A view that starts `indent` points in, for the lines that line up with the theme controls.
class Indented : public ui::View {
public:
  Indented(std::unique_ptr<ui::View> content, double indent) : indent_(indent) {
    setHitTestMode(ui::HitTestMode::passThrough);
    content_ = addChild(std::move(content));
  }
  // Measures the content at the width left after the indent, clamped at zero, so wrapped text
  // reports its true height; with no proposed width it assumes 600.
  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override {
    const double width = proposal.width.value_or(600);
    return {width, content_->measure({std::max(0.0, width - indent_), std::nullopt}).height};
  }
  void layout() override {
    const double width = std::max(0.0, size().width - indent_);
    // Re-measures the content at the current width so a changed frame width also changes the
    // content's height.
    content_->setFrame({indent_, 0, width, content_->measure({width, std::nullopt}).height});
  }

private:
  ui::View* content_;
  double indent_;
};

}  // namespace

// The dialog's own menu: one row per item, the current ones lit in the accent.
class DrumsSettingsDialogLayer::MenuPanel : public ui::View {
public:
  // Builds one TapCaptureView per request item in item order, so the index of a child matches the
  // index of its entry in rows_.
  MenuPanel(const StepsDropdownRequest& request, ui::Color accent, std::function<void()> closeMenu)
      : width_(request.width.value_or(300)), accent_(accent) {
    setIdentifier("themeMenu");
    for (const StepsDropdownItem& item : request.items) {
      auto* capture = emplace<TapCaptureView>();
      capture->setIdentifier("menuItem:" + item.label);
      // An item with no action only closes the menu; one with an action runs it and leaves closing
      // to that action.
      capture->onTap = [action = item.action, closeMenu] {
        if (action) action();
        else closeMenu();
      };
      rows_.push_back({item.label, item.active});
    }
  }
  // Height is padding above and below plus the rows and the gaps between them: three rows give 12
  // + 87 + 4 = 103, and an empty menu is just the 12 points of padding.
  ui::Size sizeThatFits(const ui::ProposedSize&) override {
    const double n = static_cast<double>(rows_.size());
    return {width_, 2 * kMenuPadding + n * kMenuRowHeight + std::max(0.0, n - 1) * kMenuRowSpacing};
  }
  // Frames each capture view over the same rectangle that draw() fills for its row, so a click
  // lands on the row it highlights.
  void layout() override {
    for (size_t i = 0; i < children().size(); ++i)
      children()[i]->setFrame({kMenuPadding, rowTop(i), width_ - 2 * kMenuPadding, kMenuRowHeight});
  }
  void draw(ui::Canvas& canvas) override {
    const ui::Rect b = bounds();
    canvas.fillRoundedRect(b, 6, seqColors::panelBackground, ui::CornerStyle::continuous);
    for (size_t i = 0; i < rows_.size(); ++i) {
      const ui::Rect row{kMenuPadding, rowTop(i), width_ - 2 * kMenuPadding, kMenuRowHeight};
      // Active rows get an accent fill and black text; the rest stay on the panel background with
      // light text.
      if (rows_[i].active) canvas.fillRoundedRect(row, 4, accent_.opacity(0.7), ui::CornerStyle::continuous);
      canvas.drawText(rows_[i].label,
                      {ui::Font::system(12, ui::FontWeight::semibold), rows_[i].active ? ui::Color::black() : seqColors::lightText},
                      {row.x + 10, row.y, row.width - 20, row.height});
    }
    canvas.strokeRoundedRect(b, 6, seqColors::border, ui::StrokeStyle::inside(1), ui::CornerStyle::continuous);
  }

private:
  struct Row {
    std::string label;
    bool active;
  };
  double rowTop(size_t i) const { return kMenuPadding + static_cast<double>(i) * (kMenuRowHeight + kMenuRowSpacing); }
  double width_;
  ui::Color accent_;
  std::vector<Row> rows_;
};

const std::string& DrumsSettingsDialogLayer::themeEditorURL() {
  // A build may define KEP_VENDOR_URL before this file; the editor path is appended to whichever
  // base is in effect.
  static const std::string url = KEP_VENDOR_URL "/theme-editor";
  return url;
}

DrumsSettingsDialogLayer::DrumsSettingsDialogLayer(SequencerStore& store, SampleStore* sampleStore)
    : themeAnchor(platform::newUuidString()), store_(store), sampleStore_(sampleStore) {
  setIdentifier("settingsLayer");
  // The backdrop covers the whole layer behind the panel, so a click outside the panel closes the
  // dialog.
  backdrop_ = add(std::make_unique<Backdrop>("settingsBackdrop", [this] { close(); }));
  panel_ = add(std::make_unique<StepsModalPanel>(kPanelWidth, seqColors::panelBackground, seqColors::border));
  panel_->add(makeDialogHeader("Settings", [this] { close(); }));

  auto body = std::make_unique<ui::StackView>(ui::Axis::vertical, 12, ui::StackAlignment::start);
  body->setHitTestMode(ui::HitTestMode::passThrough);
  auto* first = body->emplace<ui::Label>("Settings are applied to all instances of Kep Sample",
                                         ui::TextStyle{ui::Font::system(15), seqColors::mutedText.opacity(0.78)});
  first->setAlignment(ui::Alignment::leading());
  body->emplace<Rule>();

  // Without a sampler store none of the theme views is created, so every theme pointer stays null;
  // refresh() only touches them under the same check.
  if (sampleStore_) {
    auto section = std::make_unique<ui::StackView>(ui::Axis::vertical, 6, ui::StackAlignment::start);
    section->setHitTestMode(ui::HitTestMode::passThrough);
    auto row = std::make_unique<ui::StackView>(ui::Axis::horizontal, 24, ui::StackAlignment::center);
    row->setHitTestMode(ui::HitTestMode::passThrough);
    auto* label = row->emplace<ui::Label>("Theme", ui::TextStyle{ui::Font::system(15), seqColors::mutedText});
    label->setFixedWidth(130);
    label->setAlignment(ui::Alignment::leading());
    auto controls = std::make_unique<ui::StackView>(ui::Axis::horizontal, 12, ui::StackAlignment::center);
    controls->setHitTestMode(ui::HitTestMode::passThrough);
    // The face is kept so refresh() can update the shown theme name after the button owns it.
    auto face = std::make_unique<DropdownFieldLabel>(DropdownFieldLabel::Config{});
    themeFace_ = face.get();
    auto button = std::make_unique<TapButton>(std::move(face));
    button->setIdentifier(themeAnchor);
    button->setAllowSecondaryTouches(true);
    button->setAction([this] { openThemeMenu(); });
    themeButton_ = controls->addChild(std::move(button));
    // Both buttons get their real configuration, including their actions, in refresh().
    add_ = controls->emplace<StepsModalActionButtonLabeled>(StepsModalActionButtonLabeled::Config{"Add...", false, true, true, {}});
    add_->setIdentifier("Add...");
    delete_ = controls->emplace<StepsModalActionButtonLabeled>(StepsModalActionButtonLabeled::Config{"Delete", false, true, true, {}});
    delete_->setIdentifier("Delete");
    row->addChild(std::move(controls));
    section->addChild(std::move(row));

    // The hint's link words open the theme editor; the line as a whole takes the click.
    const ui::TextStyle hintStyle{ui::Font::system(14), seqColors::mutedText.opacity(0.78)};
    ui::TextStyle linkStyle = hintStyle;
    linkStyle.color = seqColors::link;
    auto hint = std::make_unique<ui::Label>();
    hint->setRichText({{"Create your own theme on the ", hintStyle},
                       {"theme editor", linkStyle},
                       {", save it as a file on your device and add it here.", hintStyle}});
    hint->setLineBreak(ui::LineBreak::wrap);
    hint->setAlignment(ui::Alignment::leading());
    auto hintButton = std::make_unique<TapButton>(std::move(hint));
    hintButton->setIdentifier("themeEditorLink");
    // The URL opener is created on first use from the layer's run loop; while the layer has no run
    // loop the click does nothing.
    hintButton->setAction([this] {
      if (platform::RunLoop* loop = runLoop()) {
        if (!opener_) opener_ = std::make_unique<ui::UrlOpener>(*loop);
        opener_->open(themeEditorURL());
      }
    });
    // The 154-point indent equals the 130-point label plus the 24-point row spacing, lining the
    // hint up with the theme controls.
    section->addChild(std::make_unique<Indented>(std::move(hintButton), 154));

    auto error = std::make_unique<ui::Label>();
    error->setLineBreak(ui::LineBreak::wrap);
    error->setAlignment(ui::Alignment::leading());
    error->setIdentifier("themeError");
    // The error label sits inside an Indented wrapper; refresh() hides that wrapper, its parent,
    // when there is no error text.
    error_ = error.get();
    themeSection_ = section.get();
    section->addChild(std::make_unique<Indented>(std::move(error), 154));
    body->addChild(std::move(section));
  }
  panel_->add(std::move(body));

  // Every observation only schedules a refresh, so several store changes in one pass lead to a
  // single refresh.
  subscriptions_.push_back(store_.drumsSettingsDialogPresented.observe([this](const bool&) { scheduleRefresh(); }));
  subscriptions_.push_back(store_.preset.observe([this](const Preset&) { scheduleRefresh(); }));
  if (sampleStore_) {
    subscriptions_.push_back(sampleStore_->activeTheme.observe([this](const auto&) { scheduleRefresh(); }));
    subscriptions_.push_back(sampleStore_->settingsThemeErrorText.observe([this](const auto&) { scheduleRefresh(); }));
  }
  // An immediate first refresh sets visibility and the controls before the layer is attached.
  refresh();
}

DrumsSettingsDialogLayer::~DrumsSettingsDialogLayer() = default;

void DrumsSettingsDialogLayer::close() {
  // Clears the menu request first, then hides the dialog through the store; the scheduled refresh
  // applies the hidden state.
  dropdown.reset();
  store_.drumsSettingsDialogPresented.set(false);
  scheduleRefresh();
}

std::optional<std::string> DrumsSettingsDialogLayer::currentThemeName() const {
  if (!sampleStore_) return std::nullopt;
  // Maps the active store theme to its knob theme and looks that up in the theme library; only a
  // library entry with a name counts.
  const KepKnobTheme& active = KepStoreTheme::knobTheme(sampleStore_->activeTheme().theme);
  const std::optional<KepKnobTheme> entry = KepKnobTheme::findInLibrary(active);
  if (!entry || !entry->name) return std::nullopt;
  return entry->name;
}

StepsDropdownRequest DrumsSettingsDialogLayer::themeMenu() {
  const std::optional<std::string> current = currentThemeName();
  // Built-in resource themes come first, then user themes, in the order those calls return them.
  std::vector<KepKnobTheme> themes = KepKnobTheme::resourceThemes();
  for (KepKnobTheme& theme : KepKnobTheme::userThemes()) themes.push_back(std::move(theme));

  StepsDropdownRequest request;
  request.id = platform::newUuidString();
  request.anchorID = themeAnchor;
  request.width = 200;
  for (const KepKnobTheme& theme : themes) {
    // An unnamed theme is listed as "untitled"; an item is lit when its label equals the current
    // theme's name, so equal names light together.
    const std::string label = theme.name.value_or("untitled");
    StepsDropdownItem item = StepsDropdownItem::make(label, [this, theme] {
      // Applies the chosen theme through the sampler store and then closes the menu.
      if (sampleStore_) sampleStore_->useTheme(KepStoreTheme::make(theme));
      dropdown.reset();
      showMenu();
    });
    item.active = current && *current == label;
    request.items.push_back(std::move(item));
  }
  // When the active theme has no named library entry, a lit "Custom" row goes last; choosing it
  // only closes the menu.
  if (!current) {
    StepsDropdownItem custom = StepsDropdownItem::make("Custom", [this] {
      dropdown.reset();
      showMenu();
    });
    custom.active = true;
    request.items.push_back(std::move(custom));
  }
  return request;
}

void DrumsSettingsDialogLayer::openThemeMenu() {
  dropdown = themeMenu();
  showMenu();
}

// Right-aligns the menu with the anchor and puts it 6 points below: anchor maxX 500, maxY 120 and
// width 200 give (300, 126). Without an anchor the menu goes at (16, 80); the width defaults to
// 300, as in MenuPanel.
ui::Point DrumsSettingsDialogLayer::menuOrigin(const std::optional<ui::Rect>& anchor, std::optional<double> width) {
  if (!anchor) return {16, 80};
  return {anchor->maxX() - width.value_or(300), anchor->maxY() + 6};
}

void DrumsSettingsDialogLayer::showMenu() {
  // Old menu views are removed before anything is added, so repeated calls never stack menus and a
  // reset dropdown leaves none.
  if (menuBackdrop_) {
    menuBackdrop_->removeFromParent();
    menuBackdrop_ = nullptr;
  }
  if (menu_) {
    menu_->removeFromParent();
    menu_ = nullptr;
  }
  if (dropdown) {
    // The menu backdrop and menu are added after the panel, so they come last in child order; a
    // click on the backdrop closes the menu.
    menuBackdrop_ = add(std::make_unique<Backdrop>("themeMenuBackdrop", [this] {
      dropdown.reset();
      showMenu();
    }));
    // The menu's accent is read from the store when it opens; a later accent change shows only in
    // a menu built afterwards.
    menu_ = add(std::make_unique<MenuPanel>(*dropdown, colorFromHex(store_.sharedAccentColorHex()), [this] {
      dropdown.reset();
      showMenu();
    }));
  }
  setNeedsLayout();
}

void DrumsSettingsDialogLayer::scheduleRefresh() { refresher_.request(runLoop()); }

void DrumsSettingsDialogLayer::refresh() {
  const bool presented = store_.drumsSettingsDialogPresented();
  // When not presented the layer is hidden and ignores hits, so it does not block the editor
  // beneath.
  setHidden(!presented);
  setHitTestMode(presented ? ui::HitTestMode::normal : ui::HitTestMode::none);
  // Hiding the dialog also drops an open theme menu.
  if (!presented && dropdown) {
    dropdown.reset();
    showMenu();
  }
  const ui::Color accent = colorFromHex(store_.sharedAccentColorHex());
  setEnvironment(KepAccentKey, accent);
  if (sampleStore_) {
    // With no named library entry the field shows "Custom", matching the lit row in themeMenu().
    themeFace_->update({currentThemeName().value_or("Custom"), seqColors::lightText, seqColors::mutedText, 200.0, 15, 11,
                        seqColors::fieldFill});
    // "Add..." clears a shown error, then asks for the file picker, setting each value only when
    // it would change.
    add_->setConfig({.title = "Add...", .accentFill = false, .enabled = true, .pressHighlight = true, .action = [this] {
                    if (sampleStore_->settingsThemeErrorText()) sampleStore_->settingsThemeErrorText.set(std::nullopt);
                    if (!sampleStore_->isThemeFilePickerPresented()) sampleStore_->isThemeFilePickerPresented.set(true);
                  }});
    // Delete is enabled only when there is an active theme whose library entry is a user theme;
    // built-in or unmatched themes cannot be deleted here.
    bool deletable = false;
    if (sampleStore_->activeTheme().theme) {
      const auto entry = KepKnobTheme::findInLibrary(KepStoreTheme::knobTheme(sampleStore_->activeTheme().theme));
      deletable = entry && entry->isUserTheme;
    }
    delete_->setConfig({.title = "Delete", .accentFill = false, .enabled = deletable, .pressHighlight = true,
                     .action = [this] { sampleStore_->confirmDeleteActiveTheme(); }});
    const auto& errorText = sampleStore_->settingsThemeErrorText();
    error_->setText(errorText.value_or(""));
    error_->setStyle({ui::Font::system(14), accent});
    error_->parent()->setHidden(!errorText);
  }
  panel_->setNeedsLayout();
  setNeedsLayout();
}

void DrumsSettingsDialogLayer::layout() {
  const ui::Rect b = bounds();
  backdrop_->setFrame(b);
  // The panel is measured at its fixed width and centred: bounds 1000 x 800 and a 840 x 400 panel
  // give origin (80, 200).
  const ui::Size panelSize = panel_->measure({kPanelWidth, std::nullopt});
  panel_->setFrame({(b.width - panelSize.width) / 2, (b.height - panelSize.height) / 2, panelSize.width, panelSize.height});
  if (menuBackdrop_) menuBackdrop_->setFrame(b);
  // The menu is positioned only while a request exists; a shown theme button is converted into
  // layer coordinates as the anchor, otherwise menuOrigin uses its fallback.
  if (menu_ && dropdown) {
    std::optional<ui::Rect> anchor;
    if (themeButton_ && themeButton_->isShown()) anchor = themeButton_->frameIn(this);
    const ui::Point origin = menuOrigin(anchor, dropdown->width);
    menu_->setFrame(ui::Rect::fromOriginSize(origin, menu_->measure({})));
  }
}

}  // namespace kep
