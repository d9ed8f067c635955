/*
 * Builds the About dialog once, in the constructor. The result is a panel with a header whose
 * close action clears the store's active modal, a column of captioned blocks for the website,
 * manual and support address, and a footer with the version text. The addresses come from build
 * macros with fallbacks and are held in function-local statics. A tap on a link goes through open,
 * which calls an injected openURL_ when one is set and otherwise a UrlOpener created on first use
 * for the view's run loop. Sizing and layout both defer to the panel's measured size.
 */
#include "KepSampleEditor/SequencerDialogs/AboutModal.h"

#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/SequencerDialogs/SequencerDialogHeader.h"
#include "KepSampleEditor/SequencerDialogs/SequencerDialogColors.h"
#include "KepSampleEditor/Sequencer/StepsModalPanel.h"
#include "Shared/AppVersion.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "ui/Label.h"
#include "ui/StackView.h"
#include "ui/UrlOpener.h"

#ifndef KEP_VENDOR_URL
// Each address can be set at build time; these defaults apply only when the macro is undefined.
#define KEP_VENDOR_URL "https://kep-music.example.com"
#endif
#ifndef KEP_VENDOR_EMAIL
#define KEP_VENDOR_EMAIL "support@kep-music.example.com"
#endif
#ifndef KEP_MANUAL_URL
// The manual address is the vendor address plus a path, joined by string-literal concatenation, so
// overriding only KEP_VENDOR_URL also moves the manual.
#define KEP_MANUAL_URL KEP_VENDOR_URL "/kep-sample/manual"
#endif

namespace kep {
namespace {

// Places a semibold muted caption 4 points above the given view, centred; the stack takes
// ownership of value.
std::unique_ptr<ui::StackView> block(const std::string& caption, std::unique_ptr<ui::View> value) {
  auto stack = std::make_unique<ui::StackView>(ui::Axis::vertical, 4, ui::StackAlignment::center);
  stack->setHitTestMode(ui::HitTestMode::passThrough);
  stack->emplace<ui::Label>(caption, ui::TextStyle{ui::Font::system(12, ui::FontWeight::semibold), seqColors::mutedText});
  stack->addChild(std::move(value));
  return stack;
}

}  // namespace

const std::string& AboutModal::websiteURL() {
  // Built on the first call and kept, so the returned reference stays valid for the program's
  // life.
  static const std::string url = KEP_VENDOR_URL;
  return url;
}

const std::string& AboutModal::manualURL() {
  static const std::string url = KEP_MANUAL_URL;
  return url;
}

const std::string& AboutModal::supportEmail() {
  static const std::string address = KEP_VENDOR_EMAIL;
  return address;
}

std::string AboutModal::linkLabel(std::string_view url) {
  // Cuts everything up to and including the first "://"; an address without one is returned whole.
  const size_t scheme = url.find("://");
  return std::string(scheme == std::string_view::npos ? url : url.substr(scheme + 3));
}

std::string AboutModal::versionText() { return "version " + appVersionText(); }

std::string AboutModal::versionText(std::optional<std::string_view> shortVersion, std::optional<std::string_view> build) {
  return "version " + formatAppVersionText(shortVersion, build);
}

AboutModal::AboutModal(SequencerStore& store) {
  setHitTestMode(ui::HitTestMode::passThrough);
  setIdentifier("about");
  panel_ = add(std::make_unique<StepsModalPanel>(380, seqColors::panelBackground, seqColors::border));
  panel_->add(makeDialogHeader(
      "About", [&store] { store.activeModal.set(std::nullopt); }));

  auto column = std::make_unique<ui::StackView>(ui::Axis::vertical, 16, ui::StackAlignment::center);
  column->setHitTestMode(ui::HitTestMode::passThrough);
  column->setMaxSize({ui::kInfinity, ui::kInfinity});
  column->setMinSize({344, 0});
  column->emplace<ui::Label>("kep", ui::TextStyle{ui::Font::system(32, ui::FontWeight::bold), seqColors::lightText, 11});

  auto link = [this](const std::string& url) -> std::unique_ptr<ui::View> {
    const ui::TextStyle style{ui::Font::system(14, ui::FontWeight::semibold), seqColors::link};
    auto label = std::make_unique<ui::Label>(linkLabel(url), style);
    // An address that would not open shows as plain text.
    if (!ui::UrlOpener::isAcceptable(url)) {
      label->setColor(seqColors::lightText);
      return label;
    }
    auto button = std::make_unique<TapButton>(std::move(label));
    button->setIdentifier("link:" + url);
    button->setAllowSecondaryTouches(true);
    // The action copies url, so it remains valid after this lambda returns.
    button->setAction([this, url] { open(url); });
    return button;
  };
  column->addChild(block("Website", link(websiteURL())));
  column->addChild(block("Manual", link(manualURL())));
  // The support address is a plain label, not a tappable link.
  auto support = std::make_unique<ui::Label>(supportEmail(), ui::TextStyle{ui::Font::system(14, ui::FontWeight::semibold), seqColors::lightText});
  support->setIdentifier("support");
  column->addChild(block("Support", std::move(support)));
  panel_->add(std::move(column));

  auto footer = std::make_unique<ui::StackView>(ui::Axis::horizontal, 8, ui::StackAlignment::center);
  footer->setPadding({12, 0, 0, 0});
  footer->setHitTestMode(ui::HitTestMode::none);
  footer->emplace<ui::Label>(versionText(), ui::TextStyle{ui::Font::system(11, ui::FontWeight::medium), seqColors::mutedText.opacity(0.8)})
      ->setIdentifier("version");
  footer->emplace<ui::Spacer>();
  panel_->add(std::move(footer));
}

AboutModal::~AboutModal() = default;

void AboutModal::open(const std::string& url) {
  // An injected opener takes over completely; its bool result is ignored here.
  if (openURL_) {
    openURL_(url);
    return;
  }
  platform::RunLoop* loop = runLoop();
  // When runLoop() gives null, the tap does nothing.
  if (!loop) return;
  if (!opener_) opener_ = std::make_unique<ui::UrlOpener>(*loop);
  opener_->open(url);
}

ui::Size AboutModal::sizeThatFits(const ui::ProposedSize& proposal) { return panel_->measure(proposal); }

// The panel sits at the origin at its own measured size for this view's size rather than being
// stretched to fill it.
void AboutModal::layout() { panel_->setFrame(ui::Rect::fromOriginSize({0, 0}, panel_->measure(ui::ProposedSize::of(size())))); }

}  // namespace kep
