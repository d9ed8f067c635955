#pragma once

#include "ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kep {

class SequencerStore;
class ModalPanel;
namespace ui {
class UrlOpener;
}

// The sequencer's About dialog: the "kep" word, links to the web site and the manual, the support
// address and the version line.
class AboutModal : public ui::View {
public:
  static const std::string& websiteURL();
  static const std::string& manualURL();
  static const std::string& supportEmail();
  // An address without its scheme ("https://a.b/c" gives "a.b/c").
  static std::string linkLabel(std::string_view url);

  // "version " + the plug-in's short version + " (" + its build + ")", "?" for a missing part.
  static std::string versionText();
  static std::string versionText(std::optional<std::string_view> shortVersion, std::optional<std::string_view> build);

  explicit AboutModal(SequencerStore& store);
  ~AboutModal() override;

  // Where links go; the desktop's browser unless replaced (tests).
  void setOpenURL(std::function<bool(const std::string&)> open) { openURL_ = std::move(open); }

  ModalPanel* panel() const { return panel_; }

  ui::Size sizeThatFits(const ui::ProposedSize& proposal) override;
  void layout() override;

private:
  void open(const std::string& url);

  ModalPanel* panel_ = nullptr;
  std::function<bool(const std::string&)> openURL_;
  std::unique_ptr<ui::UrlOpener> opener_;
};

}  // namespace kep
