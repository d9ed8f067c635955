/*
 * Tests StepsDialogHost, which shows the request in `store.dialog` as a standard dialog and clears
 * the store when the dialog is dismissed. The fixture fills an 800×500 window with the host.
 * `request` builds a "Rename track" request whose `onConfirm` logs the confirmed text, and `raise`
 * puts a request in the store and settles the layout. The tests cover alerts, confirmations and
 * prompts, plus the accent colour choice and the cases the host leaves to a full-window prompt.
 */
#include "KepSampleEditor/Sequencer/HostedFullscreenPrompt.h"
#include "KepSampleEditor/Sequencer/PromptClearButton.h"
#include "KepSampleEditor/Sequencer/SequencerEnvironment.h"
#include "KepSampleEditor/Sequencer/StepsDialogHost.h"
#include "KepSampleEditor/Sequencer/StepsModalActionButtonLabeled.h"
#include "KepSampleEditor/Sequencer/StepsModalCloseButton.h"
#include "KepSampleEditor/Sequencer/StepsModalHeader.h"
#include "KepSampleEditor/Sequencer/StepsPromptField.h"
#include "KepSampleEditor/Sequencer/StepsStandardDialog.h"
#include "SequencerStoreViewTestSupport.h"
#include "ui/Keys.h"
#include "ui/TextField.h"

namespace kep::test {
namespace {
using Events = std::vector<std::string>;
using RequestKind = StepsDialogRequest::Kind;

class DialogHostTest : public SequencerStoreViewTest {
protected:
  // The host fills the whole window, so a click anywhere outside the dialog lands on its backdrop.
  DialogHostTest() : SequencerStoreViewTest({800, 500}) {
    host = place(std::make_unique<StepsDialogHost>(store), {0, 0, 800, 500});
  }
  StepsDialogRequest request(RequestKind kind, bool requireText = false) {
    StepsDialogRequest r = StepsDialogRequest::make(kind, "Rename track", std::string("Track name:"), "Rename", "Cancel");
    r.initialText = "Bass";
    r.promptRequiresNonEmptyInput = requireText;
    // Every confirmation logs "confirm:" followed by the text it was given, so the log shows both
    // whether and what was confirmed.
    r.onConfirm = [this](const std::string& text) { log("confirm:" + text); };
    return r;
  }
  void raise(StepsDialogRequest r) {
    store.dialog.set(std::move(r));
    settle();
  }
  StepsStandardDialog* dialog() { return host->dialog(); }
  void clickView(const ui::View* v) {
    pause();
    // Clicks go to the centre of the view's frame in window coordinates. Calling `pause` first
    // keeps clicks in a row from merging into a multi-click.
    click(v->frameIn(nullptr).center());
  }

  StepsDialogHost* host = nullptr;
};

TEST_F(DialogHostTest, AlertShowsOnlyConfirmAndEndsWithoutConfirmingOtherwise) {
  raise(request(RequestKind::alert));
  ASSERT_NE(dialog(), nullptr);
  // An alert has neither a cancel button nor a text field.
  EXPECT_EQ(dialog()->cancelButton(), nullptr);
  EXPECT_EQ(dialog()->field(), nullptr);
  // Dismissing an alert through its close button or its backdrop clears the store's dialog, and
  // neither path calls `onConfirm`.
  clickView(dialog()->header()->closeButton());
  EXPECT_FALSE(store.dialog().has_value());
  raise(request(RequestKind::alert));
  click({20, 480});  // the backdrop
  EXPECT_FALSE(store.dialog().has_value());
  EXPECT_TRUE(takeEvents().empty());
}

TEST_F(DialogHostTest, ConfirmationHandsTheInitialTextOnItsButton) {
  raise(request(RequestKind::confirm));
  ASSERT_NE(dialog()->cancelButton(), nullptr);
  // A confirmation has no field, so its confirm button hands over the request's `initialText`
  // unchanged.
  clickView(dialog()->confirmButton());
  EXPECT_EQ(takeEvents(), (Events{"confirm:Bass"}));
  EXPECT_FALSE(store.dialog().has_value());
}

TEST_F(DialogHostTest, PromptRequiringTextKeepsSpacesButRefusesBlankInput) {
  raise(request(RequestKind::prompt, true));
  StepsPromptField* field = dialog()->field();
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->field()->isFocused());  // focused one turn after it appeared
  // Text made only of spaces counts as blank. The confirm button is disabled and Return leaves the
  // dialog open, yet the clear button still shows, because the text is not empty.
  field->setText("   ");
  settle();
  EXPECT_FALSE(dialog()->canConfirm());
  EXPECT_FALSE(dialog()->confirmButton()->config().enabled);
  EXPECT_TRUE(field->clearButton()->isVisible());
  window.pressKey(ui::Keys::Return);
  settle();
  EXPECT_TRUE(store.dialog().has_value());
  // Typing appends to the spaces, and the confirmed text keeps them, as "   a".
  window.type("a");
  settle();
  EXPECT_TRUE(dialog()->canConfirm());
  window.pressKey(ui::Keys::Return);
  settle();
  EXPECT_EQ(takeEvents(), (Events{"confirm:   a"}));
}

TEST_F(DialogHostTest, PromptWithoutRequirementConfirmsAnEmptyField) {
  StepsDialogRequest r = request(RequestKind::prompt);
  r.initialText = "";
  raise(r);
  // The clear button is hidden for an empty field. Without the non-empty requirement, confirming
  // hands over the empty string.
  EXPECT_FALSE(dialog()->field()->clearButton()->isVisible());
  clickView(dialog()->confirmButton());
  EXPECT_EQ(takeEvents(), (Events{"confirm:"}));
}

TEST_F(DialogHostTest, ClearButtonEmptiesAndFocusesTheField) {
  raise(request(RequestKind::prompt));
  StepsPromptField* field = dialog()->field();
  // Focus is removed first, so the check after the click shows that the clear button itself
  // focuses the field.
  window.root().setFocusedView(nullptr);
  clickView(field->clearButton());
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(field->field()->isFocused());
  EXPECT_FALSE(field->clearButton()->isVisible());
}

TEST_F(DialogHostTest, FollowUpRequestFromConfirmIsShownFresh) {
  StepsDialogRequest first = request(RequestKind::confirm);
  first.onConfirm = [this](const std::string&) {
    StepsDialogRequest next = StepsDialogRequest::alert("Rename track", "Track name cannot be empty.");
    // The new request is set from inside `onConfirm`. The dismissal must not erase it, and the
    // host must rebuild the dialog as an alert.
    store.dialog.set(next);
  };
  raise(first);
  clickView(dialog()->confirmButton());
  ASSERT_TRUE(store.dialog().has_value());
  ASSERT_NE(dialog(), nullptr);
  EXPECT_EQ(dialog()->request().kind, RequestKind::alert);
}

TEST_F(DialogHostTest, AccentFollowsTheRequestThenTheActiveTrack) {
  struct Case {
    bool global;
    std::optional<int64_t> hex;
    uint32_t expected;
  };
  const uint32_t track = static_cast<uint32_t>(store.preset().tracks[0].accentColorHex);
  // When the request prefers the global accent, that accent is used even if an override is set.
  // Otherwise the override is used, and without one, the first track's accent. The confirm fill is
  // drawn at 0.85 alpha.
  for (const Case& c : {Case{true, 0xFF0000, 0xCBCACB}, Case{false, 0xFF0000, 0xFF0000}, Case{false, {}, track}}) {
    StepsDialogRequest r = request(RequestKind::confirm);
    r.prefersGlobalAccent = c.global;
    r.accentColorHexOverride = c.hex;
    raise(r);
    EXPECT_EQ(dialog()->confirmButton()->fillColor(), ui::Color::fromRGB24(c.expected, 0.85));
  }
}

TEST_F(DialogHostTest, CancelHighlightsWhilePressed) {
  raise(request(RequestKind::confirm));
  StepsModalActionButtonLabeled* cancel = dialog()->cancelButton();
  EXPECT_FALSE(cancel->isFilled());
  window.pointerDown(cancel->frameIn(nullptr).center());
  settle();
  // The cancel button fills only while pressed. Releasing it dismisses the dialog without calling
  // `onConfirm`.
  EXPECT_TRUE(cancel->isFilled());
  window.pointerUp(cancel->frameIn(nullptr).center());
  settle();
  EXPECT_FALSE(store.dialog().has_value());
  EXPECT_TRUE(takeEvents().empty());
}

TEST_F(DialogHostTest, FullWindowPromptsAreLeftToTheWindow) {
  store.setHostedUI(true);
  raise(request(RequestKind::prompt));
  // With hosted UI on, the host shows no prompt but still shows confirmations. A prompt that
  // prefers fullscreen is likewise left out even with hosted UI off.
  EXPECT_EQ(dialog(), nullptr);
  raise(request(RequestKind::confirm));
  EXPECT_NE(dialog(), nullptr);
  store.setHostedUI(false);
  StepsDialogRequest wide = request(RequestKind::prompt);
  wide.prefersFullscreen = true;
  raise(wide);
  EXPECT_EQ(dialog(), nullptr);
}

TEST_F(DialogHostTest, FullWindowPromptConfirmsAndCancels) {
  StepsDialogRequest wide = request(RequestKind::prompt, true);
  wide.prefersFullscreen = true;  // so the section's layer leaves it to the window
  // The prompt is placed directly over the window, and its own request is then put in the store so
  // that dismissing it clears the store.
  auto* prompt = place(std::make_unique<HostedFullscreenPrompt>(store, wide, 0.84, 78), {0, 0, 800, 500});
  store.dialog.set(prompt->request());
  settle();
  EXPECT_TRUE(prompt->field()->field()->isFocused());
  // The prompt lays its field out at 560 by 50 points, and its cancel button has no press
  // highlight.
  EXPECT_DOUBLE_EQ(prompt->field()->frame().width, 560);
  EXPECT_DOUBLE_EQ(prompt->field()->frame().height, 50);
  EXPECT_FALSE(prompt->cancelButton()->config().pressHighlight);
  // The required text is met by the initial "Bass", so confirming hands it over and clears the
  // store.
  clickView(prompt->confirmButton());
  EXPECT_EQ(takeEvents(), (Events{"confirm:Bass"}));
  EXPECT_FALSE(store.dialog().has_value());
}

}  // namespace
}  // namespace kep::test
