// Alerts, questions and prompts of the sampler store: buttons, texts, confirming and dismissing,
// required input, trimming, the accent colour, the default button, the keyboard offset rule, and
// the modal kit they are made of.

#include "KepSampleEditor/Window/DialogHost.h"
#include "KepSampleEditor/Window/DrumsSamplerStandardDialogLayer.h"
#include "KepSampleEditor/Window/FullscreenPrompt.h"
#include "KepSampleEditor/Window/KepModalColors.h"
#include "KepSampleEditor/Window/ModalActionButtonLabeled.h"
#include "KepSampleEditor/Window/ModalCloseButton.h"
#include "KepSampleEditor/Window/ModalHeader.h"
#include "KepSampleEditor/Window/ModalPanel.h"
#include "KepSampleEditor/Window/StandardDialog.h"
#include "tests/KepSampleEditor/WindowTestSupport.h"
#include "ui/Keys.h"
#include "ui/TextField.h"

namespace kep {
namespace {

using test::centerOf;
using test::findShown;

// request builds a DialogRequest whose onConfirm logs the text and whether the store still held a
// dialog at that moment; raise sets it on the store and settles.
class WindowDialog : public test::WindowTest {
protected:
  WindowDialog() { show(); }

  // The confirm and cancel labels are fixed; only kind and title vary.
  DialogRequest request(DialogRequest::Kind kind, std::string title = "Delete preset") {
    DialogRequest r;
    r.kind = kind;
    r.title = std::move(title);
    r.confirmLabel = "Delete";
    r.cancelLabel = "Keep";
    r.onConfirm = [this](const std::string& text) {
      confirmed.push_back(text);
      // This lets a test prove the request is cleared before onConfirm runs.
      dialogWhenConfirmed = store.dialog().has_value();
    };
    return r;
  }
  void raise(DialogRequest r) {
    store.dialog.set(std::move(r));
    settle();
  }
  StandardDialog* dialog() {
    // Null while no dialog is shown.
    DialogHost* host = rootView->standardDialogLayer()->host();
    return host ? host->dialog() : nullptr;
  }

  std::vector<std::string> confirmed;
  // It starts true, so a false value shows that onConfirm ran after the dialog was cleared.
  bool dialogWhenConfirmed = true;
};

TEST_F(WindowDialog, AlertShowsOnlyTheConfirmButtonAQuestionBoth) {
  DialogRequest alert = request(DialogRequest::Kind::alert, "Recording stopped");
  alert.message = "A slot holds at most 30 seconds.";
  raise(alert);
  ASSERT_NE(dialog(), nullptr);
  EXPECT_TRUE(hasText("Recording stopped"));
  EXPECT_TRUE(hasText("A slot holds at most 30 seconds."));
  EXPECT_EQ(dialog()->cancelButton(), nullptr);
  ASSERT_NE(dialog()->confirmButton(), nullptr);
  // The confirm button sits at the panel's trailing end.
  const ui::Rect panel = dialog()->panel()->frameIn(nullptr);
  // The button ends 18 points inside the panel's right edge, within half a point.
  EXPECT_NEAR(dialog()->confirmButton()->frameIn(nullptr).maxX(), panel.maxX() - 18, 0.5);
  save("dialog-alert");

  raise(request(DialogRequest::Kind::confirm));
  ASSERT_NE(dialog()->cancelButton(), nullptr);
  // Cancel comes before confirm in a panel 360 points wide.
  EXPECT_LT(dialog()->cancelButton()->frameIn(nullptr).x, dialog()->confirmButton()->frameIn(nullptr).x);
  EXPECT_EQ(dialog()->panel()->frameIn(nullptr).width, 360);
  // Centred in the window.
  EXPECT_NEAR(dialog()->panel()->frameIn(nullptr).center().x, 512, 0.5);
  // The panel's centre lands at x 512 and y 167.5.
  EXPECT_NEAR(dialog()->panel()->frameIn(nullptr).center().y, 335 / 2.0, 0.5);
}

TEST_F(WindowDialog, ConfirmClearsTheRequestBeforeOnConfirmAndCancelOnlyClears) {
  raise(request(DialogRequest::Kind::confirm));
  clickView(dialog()->cancelButton());
  EXPECT_FALSE(store.dialog());
  // Cancel clears the request without running onConfirm.
  EXPECT_TRUE(confirmed.empty());

  raise(request(DialogRequest::Kind::confirm));
  clickView(dialog()->confirmButton());
  EXPECT_FALSE(store.dialog());
  // A confirm dialog has no text field, so onConfirm gets an empty string.
  ASSERT_EQ(confirmed, std::vector<std::string>{""});
  EXPECT_FALSE(dialogWhenConfirmed);

  // The header's close button dismisses too.
  raise(request(DialogRequest::Kind::alert));
  clickView(shown("close"));
  EXPECT_FALSE(store.dialog());
  // The count stays at 1 from the confirm above, so closing does not confirm.
  EXPECT_EQ(confirmed.size(), 1u);
}

TEST_F(WindowDialog, BackdropTapDismissesAndBlocksTheCanvas) {
  store.copySourceSlotIndex.set(2);
  raise(request(DialogRequest::Kind::confirm));
  click(onCanvas({420, 95}));  // outside the panel, over the canvas
  EXPECT_FALSE(store.dialog());
  EXPECT_TRUE(confirmed.empty());
  // The copy source is still 2, so the backdrop took the press.
  EXPECT_EQ(store.copySourceSlotIndex(), 2) << "the press must not reach the canvas";
}

TEST_F(WindowDialog, RequiredInputEnablesConfirmAndReturnInTheField) {
  DialogRequest prompt = request(DialogRequest::Kind::prompt, "New folder");
  prompt.promptRequiresNonEmptyInput = true;
  // Whitespace-only text counts as empty: OK starts disabled, and Return confirms nothing.
  prompt.initialText = "   ";
  raise(prompt);
  ASSERT_NE(dialog()->textField(), nullptr);
  EXPECT_TRUE(dialog()->textField()->isFocused());  // focused once on screen
  EXPECT_FALSE(dialog()->confirmButton()->config().enabled);
  window.pressKey(ui::Keys::Return);
  settle();
  EXPECT_TRUE(store.dialog());
  EXPECT_TRUE(confirmed.empty());

  // One character enables OK, and Return then confirms with "a".
  window.type("a");
  settle();
  EXPECT_TRUE(dialog()->confirmButton()->config().enabled);
  window.pressKey(ui::Keys::Return);
  settle();
  EXPECT_EQ(confirmed, std::vector<std::string>{"a"});
}

TEST_F(WindowDialog, StandardDialogTrimsTheFullscreenPromptDoesNot) {
  DialogRequest prompt = request(DialogRequest::Kind::prompt, "Rename");
  raise(prompt);
  window.type(" word ");
  settle();
  clickView(dialog()->confirmButton());
  ASSERT_EQ(confirmed.size(), 1u);
  // The standard dialog trims " word " to "word"; the fullscreen prompt below passes it on
  // unchanged.
  EXPECT_EQ(confirmed[0], "word");

  prompt.id = platform::newUuidString();
  prompt.prefersFullscreen = true;
  raise(prompt);
  ASSERT_NE(rootView->samplerPrompt(), nullptr);
  EXPECT_TRUE(rootView->samplerPrompt()->textField()->isFocused());
  window.type(" word ");
  settle();
  clickView(rootView->samplerPrompt()->confirmButton());
  ASSERT_EQ(confirmed.size(), 2u);
  EXPECT_EQ(confirmed[1], " word ");
}

TEST_F(WindowDialog, FullscreenPromptBackdropIgnoresTaps) {
  DialogRequest prompt = request(DialogRequest::Kind::prompt, "Scene name");
  prompt.prefersFullscreen = true;
  prompt.message = "Up to 12 characters";
  raise(prompt);
  EXPECT_TRUE(hasText("Scene name"));
  EXPECT_TRUE(hasText("Up to 12 characters"));
  // A tap on the fullscreen backdrop leaves the prompt up; only its cancel button dismisses it.
  click({1000, 320});
  EXPECT_TRUE(store.dialog());
  save("dialog-fullscreen-prompt");
  clickView(rootView->samplerPrompt()->cancelButton());
  EXPECT_FALSE(store.dialog());
  EXPECT_TRUE(confirmed.empty());
}

TEST_F(WindowDialog, InitialTextAndTheClearButton) {
  DialogRequest prompt = request(DialogRequest::Kind::prompt, "Rename");
  prompt.initialText = "Kick 01";
  raise(prompt);
  ui::TextField* field = dialog()->textField();
  EXPECT_EQ(field->text(), "Kick 01");
  EXPECT_TRUE(field->isFocused());
  ui::View* clear = shown("clear");
  ASSERT_NE(clear, nullptr);
  save("dialog-prompt");
  // Clear empties the field and keeps its focus, and the clear button hides while the field is
  // empty.
  clickView(clear);
  EXPECT_EQ(dialog()->text(), "");
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(shown("clear"), nullptr);
}

TEST_F(WindowDialog, AccentColour) {
  struct Case {
    std::optional<uint32_t> override;
    bool global;
    uint32_t expected;
  };
  // The override wins unless prefersGlobalAccent is set; without an override the global accent is
  // used. Both buttons get the same accent.
  for (const Case& c : {Case{0xCB585B, false, 0xCB585B}, Case{0xCB585B, true, 0xBCB6A3}, Case{std::nullopt, false, 0xBCB6A3}}) {
    DialogRequest r = request(DialogRequest::Kind::confirm);
    r.accentColorHexOverride = c.override;
    r.prefersGlobalAccent = c.global;
    raise(r);
    EXPECT_EQ(dialog()->confirmButton()->config().accent, ui::Color::fromRGB24(c.expected));
    EXPECT_EQ(dialog()->cancelButton()->config().accent, ui::Color::fromRGB24(c.expected));
  }
}

TEST_F(WindowDialog, OnConfirmMayRaiseTheNextDialog) {
  DialogRequest first = request(DialogRequest::Kind::confirm, "First");
  // Since the first request is cleared before onConfirm, the dialog set here stays and replaces
  // the first on screen.
  first.onConfirm = [this](const std::string&) {
    store.dialog.set(request(DialogRequest::Kind::alert, "Second"));
  };
  raise(first);
  clickView(dialog()->confirmButton());
  ASSERT_TRUE(store.dialog());
  EXPECT_EQ(store.dialog()->title, "Second");
  EXPECT_TRUE(hasText("Second"));
  EXPECT_FALSE(hasText("First"));
}

TEST_F(WindowDialog, ReturnPressesTheDefaultButton) {
  raise(request(DialogRequest::Kind::alert));
  EXPECT_TRUE(dialog()->confirmButton()->isDefaultAction());
  window.pressKey(ui::Keys::Return);
  settle();
  EXPECT_EQ(confirmed.size(), 1u);
  EXPECT_FALSE(store.dialog());
  // Nothing is left listening once the dialog is gone.
  window.pressKey(ui::Keys::Return);
  settle();
  EXPECT_EQ(confirmed.size(), 1u);
}

TEST(WindowDialogOffset, KeyboardOffsetRule) {
  EXPECT_DOUBLE_EQ(keyboardAwareDialogOffset(335, 260, 100), -25.5);
  EXPECT_DOUBLE_EQ(keyboardAwareDialogOffset(335, 220, 50), -24);
  // With a keyboard height of zero the dialog is not moved.
  EXPECT_DOUBLE_EQ(keyboardAwareDialogOffset(335, 220, 0), 0);
  EXPECT_DOUBLE_EQ(keyboardAwareDialogOffset(100, 80, 30), 12 - 10);
}

class ModalKit : public test::WindowTest {
protected:
  // A bare content view replaces the canvas, so the modal parts are tested alone.
  ModalKit() { canvasView = window.root().setContentView(std::make_unique<ui::View>()); }
  template <class T>
  T* place(std::unique_ptr<T> view, ui::Rect frame) {
    // canvasView owns the child; the raw pointer stays valid while the fixture lives.
    T* raw = static_cast<T*>(canvasView->addChild(std::move(view)));
    raw->setFrame(frame);
    settle();
    return raw;
  }
  ui::View* canvasView = nullptr;
  int runs = 0;
};

TEST_F(ModalKit, DisabledDefaultButtonNeitherLightsNorAnswers) {
  auto* button = place(std::make_unique<ModalActionButtonLabeled>(ModalActionButtonLabeled::Config{
                           "Save", modalColors::sand, true, false, false, [this] { ++runs; }}),
                       {20, 20, 80, 30});
  // The disabled button is not lit and is not the default action, so neither the click nor Return
  // runs it.
  EXPECT_FALSE(button->isLit());
  EXPECT_FALSE(button->isDefaultAction());
  click(centerOf(button));
  window.pressKey(ui::Keys::Return);
  EXPECT_EQ(runs, 0);
  // 24,35 lies inside the button's frame 20,20,80,30, near its left edge.
  const ui::Color fill = window.pixelAt({24, 35});
  EXPECT_NEAR(fill.red, 0x16 / 255.0, 0.02);  // dark fill, not the accent

  auto config = button->config();
  config.enabled = true;
  // Once updated to enabled, the button lights and Return runs it once.
  button->update(config);
  settle();
  EXPECT_TRUE(button->isLit());
  window.pressKey(ui::Keys::Return);
  EXPECT_EQ(runs, 1);
  EXPECT_GT(window.pixelAt({24, 35}).red, 0.5);  // sand at 85 %
}

TEST_F(ModalKit, PressHighlightLightsOnlyWhileHeld) {
  auto* button = place(std::make_unique<ModalActionButtonLabeled>(ModalActionButtonLabeled::Config{
                           "Cancel", modalColors::sand, false, true, true, [this] { ++runs; }}),
                       {20, 20, 80, 30});
  EXPECT_FALSE(button->isLit());
  // The button is lit only between pointerDown and pointerUp, and its action runs on release.
  window.pointerDown(centerOf(button));
  EXPECT_TRUE(button->isLit());
  window.pointerUp(centerOf(button));
  EXPECT_FALSE(button->isLit());
  EXPECT_EQ(runs, 1);

  auto* close = place(std::make_unique<ModalCloseButton>([this] { ++runs; }), {120, 20, 80, 30});
  window.pointerDown(centerOf(close));
  window.renderAll();
  // 124,24 lies inside the close button's frame 120,20,80,30.
  const ui::Color pressed = window.pixelAt({124, 24});
  EXPECT_NEAR(pressed.red, 0xBC / 255.0, 0.02);  // sand at 75 % over nothing
  EXPECT_NEAR(pressed.alpha, 0.75, 0.02);
  window.pointerUp(centerOf(close));
  EXPECT_EQ(runs, 2);
}

TEST_F(ModalKit, HeaderWithoutCloseHasNoCloseButton) {
  auto* plain = place(std::make_unique<ModalHeader>("About"), {0, 0, 300, 30});
  // A header built without a close action has no close button; with one, the button ends at the
  // header's right edge, 300.
  EXPECT_EQ(plain->closeButton(), nullptr);
  auto* closable = place(std::make_unique<ModalHeader>("About", [] {}), {0, 40, 300, 30});
  ASSERT_NE(closable->closeButton(), nullptr);
  EXPECT_NEAR(closable->closeButton()->frameIn(nullptr).maxX(), 300, 0.5);
}

}  // namespace
}  // namespace kep
