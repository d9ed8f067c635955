// Shortening and wrapping texts by measuring them, and the two views that show the results.

#include "KepSampleEditor/Controls/KepEllipsizedRowText.h"
#include "KepSampleEditor/Controls/KepTextFitting.h"
#include "KepSampleEditor/Controls/KepWrappedText.h"
#include "platform/Text.h"
#include "tests/KepSampleEditor/ControlsTestSupport.h"

namespace kep {
namespace {

constexpr ui::FontWeight kRegular = ui::FontWeight::regular;
const std::string kEllipsis = "\xE2\x80\xA6";

class ControlsTextFitting : public test::ControlsTest {};

TEST_F(ControlsTextFitting, Measuring) {
  const double regular = measureTextWidth("Kick Drum 01", 12, kRegular);
  EXPECT_GT(regular, 40);
  EXPECT_GT(measureTextWidth("Kick Drum 01", 12, ui::FontWeight::semibold), regular);
  // Only semibold is told apart: bold and medium measure as regular.
  EXPECT_DOUBLE_EQ(measureTextWidth("Kick Drum 01", 12, ui::FontWeight::bold), regular);
  EXPECT_DOUBLE_EQ(measureTextWidth("Kick Drum 01", 12, ui::FontWeight::medium), regular);
}

TEST_F(ControlsTextFitting, Ellipsizing) {
  const std::string text = "A rather long sample name.wav";
  const double full = measureTextWidth(text, 12, kRegular);
  struct Case {
    std::string text;
    double width;
    std::string expected;  // "*" : shortened, checked below
  } cases[] = {
      {text, 0, ""},
      {text, -3, ""},
      {text, full + 1, text},  // fits within width - 1
      {text, full, "*"},       // exactly as wide does not fit
      {text, full / 2, "*"},
      {"W", 2, kEllipsis},  // one character that does not fit
      {"Wide", 0.5, kEllipsis},  // "…" even when it is wider than the space
  };
  for (const auto& c : cases) {
    const std::string shown = ellipsizeText(c.text, c.width, 12, kRegular);
    if (c.expected != "*") {
      EXPECT_EQ(shown, c.expected) << c.width;
      continue;
    }
    // The longest prefix of whole characters whose shortened form fits.
    ASSERT_GE(shown.size(), kEllipsis.size());
    EXPECT_EQ(shown.substr(shown.size() - kEllipsis.size()), kEllipsis);
    const size_t kept = platform::graphemeCount(shown) - 1;
    EXPECT_LT(kept, platform::graphemeCount(c.text));
    EXPECT_LE(measureTextWidth(shown, 12, kRegular), c.width - 1);
    EXPECT_GT(measureTextWidth(platform::prefixGraphemes(c.text, kept + 1) + kEllipsis, 12, kRegular), c.width - 1);
  }
  // Characters are never split: an accent stays with its letter.
  const std::string accented = "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81";
  const std::string cut = ellipsizeText(accented, measureTextWidth(accented, 12, kRegular) * 0.6, 12, kRegular);
  EXPECT_TRUE(platform::isValidUtf8(cut));
  EXPECT_EQ((cut.size() - kEllipsis.size()) % 3, 0u);
}

TEST_F(ControlsTextFitting, Wrapping) {
  const double ab = measureTextWidth("alpha beta", 12, kRegular);
  struct Case {
    std::string text;
    double width;
    std::vector<std::string> lines;
  } cases[] = {
      {"alpha beta", 0, {"alpha beta"}},
      {"alpha  beta", -1, {"alpha  beta"}},
      {"", 100, {""}},
      {"    ", 100, {""}},
      {"alpha  beta", ab + 1, {"alpha beta"}},  // one space between the words, whatever the input
      {" alpha beta ", ab + 1, {"alpha beta"}},
      {"alpha beta", ab, {"alpha", "beta"}},  // exactly as wide does not fit
      {"alpha extraordinarily beta", measureTextWidth("alpha", 12, kRegular) + 2, {"alpha", "extraordinarily", "beta"}},
      {"tab\tand\nbreak", 1000, {"tab\tand\nbreak"}},  // only spaces break
  };
  for (const auto& c : cases) EXPECT_EQ(wrapTextLines(c.text, c.width, 12, kRegular), c.lines) << c.text << " " << c.width;
}

TEST_F(ControlsTextFitting, Views) {
  auto* row = place({20, 20, 60, 18}, std::make_unique<KepEllipsizedRowText>(
                                          KepEllipsizedRowText::Config{"A rather long sample name.wav", 11, kRegular, ui::Color::white()}));
  EXPECT_EQ(row->frame().size(), (ui::Size{60, 18}));  // fills what it is offered
  EXPECT_EQ(row->shownText(), ellipsizeText("A rather long sample name.wav", 60, 11, kRegular));
  row->update({"Kick", 11, kRegular, ui::Color::white()});
  window_.render();
  EXPECT_EQ(row->shownText(), "Kick");
  static_cast<KepPlaceModifier*>(row->parent())->setRect({20, 20, 0, 18});
  window_.render();
  EXPECT_EQ(row->shownText(), "");

  const std::string message = "The selected file could not be read because it is not an audio file.";
  auto* wrapped = place({20, 60, 300, 100}, std::make_unique<KepWrappedText>(KepWrappedText::Config{message, 120, 13, kRegular, ui::Color::white()}),
                        ui::Alignment::topLeading());
  EXPECT_GT(wrapped->lines().size(), 2u);
  EXPECT_EQ(wrapped->frame().size(), (ui::Size{120, wrapped->lineHeight() * wrapped->lines().size()}));
  for (const auto& line : wrapped->lines()) EXPECT_LE(measureTextWidth(line, 13, kRegular), 119);
  save("fitted-text");
}

}  // namespace
}  // namespace kep
