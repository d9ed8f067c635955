// The sampler's dialog layer in the whole window: the file dialogs come and go with the store's
// flags, stack in their order, and their backdrops close them.

#include "KepSampleEditor/Dialogs/KepLoadDialogHost.h"
#include "KepSampleEditor/Dialogs/KepPresetDialogHost.h"
#include "KepSampleEditor/Dialogs/KepWaveformDialogHost.h"
#include "KepSampleEditor/Controls/KepWrappedText.h"
#include "KepSampleEditor/Window/DrumsSamplerDialogLayer.h"
#include "KepSampleEditor/Window/ImportDestinationDialog.h"
#include "KepSampleEditor/Window/ImportDestinationDialogHost.h"
#include "KepSampleEditor/Window/KepPalette.h"
#include "KepSampleEditor/Window/ModalActionButtonLabeled.h"
#include "Shared/Library/PresetStorage.h"
#include "ui/Keys.h"
#include "ui/ScriptedFileChooser.h"
#include "ui/TextField.h"
#include "tests/KepSampleEditor/WindowTestSupport.h"

namespace kep {
namespace {

using Host = DrumsSamplerDialogLayer::Host;

class WindowDialogLayer : public test::WindowTest {
protected:
  // The window is 1024 by 600, so 512,300 is its centre and 20,580 and 20,20 lie near its left
  // corners.
  WindowDialogLayer() : WindowTest({1024, 600}) { show(); }
  // Null while that host is not shown.
  ui::View* host(Host which) { return rootView->samplerDialogLayer()->host(which); }
  // The host that a click at this window point reaches, if any.
  Host hostAt(ui::Point p) {
    ui::View* hit = window.root().viewAt(p);
    // Walking from the last host down makes the first match the one on top; hostCount means the
    // press reached no host.
    for (int i = Host::hostCount - 1; i >= 0; --i) {
      if (host(static_cast<Host>(i)) && hit && hit->isDescendantOf(host(static_cast<Host>(i)))) return static_cast<Host>(i);
    }
    return Host::hostCount;
  }
};

TEST_F(WindowDialogLayer, EachFileDialogFollowsItsFlag) {
  // Each case ties a host to the store flag that shows it and to a check of the host's concrete
  // type.
  struct Case {
    Host which;
    platform::Observable<bool>* flag;
    bool (*isRightHost)(ui::View*);
  };
  const Case cases[] = {
      {Host::waveform, &store.isWaveformDialogPresented,
       [](ui::View* v) { return dynamic_cast<KepWaveformDialogHost*>(v) != nullptr; }},
      {Host::load, &store.isLoadDialogPresented,
       [](ui::View* v) { return dynamic_cast<KepLoadDialogHost*>(v) != nullptr; }},
      {Host::preset, &store.isPresetDialogPresented,
       [](ui::View* v) { return dynamic_cast<KepPresetDialogHost*>(v) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.which);
    EXPECT_EQ(host(c.which), nullptr);
    // Each host starts absent, appears once its flag is set and settle runs, and goes when the
    // flag is cleared.
    c.flag->set(true);
    settle();
    ASSERT_NE(host(c.which), nullptr);
    EXPECT_TRUE(c.isRightHost(host(c.which)));
    // Laid out over the whole window at the canvas' scale: the panel is centred on it.
    EXPECT_EQ(hostAt({512, 300}), c.which);
    c.flag->set(false);
    settle();
    EXPECT_EQ(host(c.which), nullptr);
  }
}

TEST_F(WindowDialogLayer, PresetsButtonOpensThePresetDialogAndItsBackdropClosesIt) {
  // The Presets button sets the store flag, which brings in the preset host.
  clickView(shown("Presets"));
  EXPECT_TRUE(store.isPresetDialogPresented());
  ASSERT_NE(host(Host::preset), nullptr);
  save("preset-dialog-in-window");
  click({20, 580});  // the dimmed area below the panel
  // The backdrop press clears the flag, and the host goes with it.
  EXPECT_FALSE(store.isPresetDialogPresented());
  EXPECT_EQ(host(Host::preset), nullptr);
}

TEST_F(WindowDialogLayer, LaterHostsCoverEarlierOnes) {
  store.isWaveformDialogPresented.set(true);
  store.isLoadDialogPresented.set(true);
  settle();
  // With waveform and load both up, the load host is the one hit at the centre.
  EXPECT_EQ(hostAt({512, 300}), Host::load);
  store.isPresetDialogPresented.set(true);
  // An empty DropdownRequest is enough to show the dropdown host above the three dialogs.
  store.dropdown.set(DropdownRequest{});
  settle();
  EXPECT_EQ(hostAt({512, 300}), Host::dropdown);
  // A tap on the menu's dimmed area closes only the menu; the dialogs stay beneath.
  click({512, 300});
  EXPECT_FALSE(store.dropdown().has_value());
  EXPECT_TRUE(store.isPresetDialogPresented());
  EXPECT_EQ(hostAt({512, 300}), Host::preset);
}

TEST_F(WindowDialogLayer, LoadDialogBackdropClosesItAndEndsTheAudition) {
  int ended = 0;
  // Counts audition ends, so the test can require exactly one.
  store.hostedEndAudition = [&] { ++ended; };
  store.openLoadDialog();
  settle();
  ASSERT_NE(host(Host::load), nullptr);
  // 20,20 lies on the backdrop, outside the load panel.
  click({20, 20});
  EXPECT_FALSE(store.isLoadDialogPresented());
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(host(Host::load), nullptr);
}

TEST_F(WindowDialogLayer, ImportDestinationAsksHomeOrANewFolderAndTheStoreJudgesTheName) {
  store.requestImportAll();
  settle();
  auto* host = dynamic_cast<ImportDestinationDialogHost*>(this->host(Host::importDestination));
  ASSERT_NE(host, nullptr);
  ImportDestinationDialog& dialog = *host->dialog();
  EXPECT_TRUE(hasText("Import all presets"));
  EXPECT_EQ(hostAt({512, 300}), Host::importDestination);
  save("import-destination-home");

  // Home: OK can be pressed, the name field takes no input.
  EXPECT_TRUE(dialog.okButton()->config().enabled);
  // The disabled field ignores the click and does not take focus.
  EXPECT_FALSE(dialog.nameField()->isEffectivelyEnabled());
  clickView(dialog.nameField());
  EXPECT_FALSE(dialog.nameField()->isFocused());

  // New folder: the field is focused on the next turn; an empty name cannot be confirmed.
  clickView(dialog.newFolderChoice());
  EXPECT_TRUE(store.importAllDestinationIsNewFolder());
  EXPECT_TRUE(dialog.nameField()->isFocused());
  EXPECT_FALSE(dialog.okButton()->config().enabled);
  EXPECT_FALSE(dialog.note()->isShown());

  struct Case {
    std::string typed;
    std::optional<std::string> note;
    bool accent;
    bool canConfirm;
  };
  // DRUMS-KIT exists before the cases run, so the second case meets an existing folder.
  ASSERT_TRUE(createUserFolder("DRUMS-KIT"));
  // Each case gives the typed text, the expected note, whether it uses the accent colour and
  // whether OK is enabled: a reserved name blocks OK, an existing folder allows it with a muted
  // note, a new name shows no note.
  const Case cases[] = {
      {"home", "\"home\" is a reserved name.", true, false},
      {" drums/kit ", "\"DRUMS-KIT\" already exists \u2014 presets will be added to it.", false, true},
      {"Brand new", std::nullopt, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // selectAll makes the typed text replace the previous case's text.
    dialog.nameField()->selectAll();
    window.type(c.typed);
    settle();
    // The store keeps the name as typed, spaces and slash included; its verdict shows only in the
    // note and the OK button.
    EXPECT_EQ(store.importAllNewFolderName(), c.typed);
    EXPECT_EQ(dialog.okButton()->config().enabled, c.canConfirm);
    EXPECT_EQ(dialog.note()->isShown(), c.note.has_value());
    if (c.note) {
      EXPECT_EQ(dialog.note()->config().text, *c.note);
      EXPECT_EQ(dialog.note()->config().color, c.accent ? KepPalette::buttonAccent : KepPalette::textMuted);
      if (c.accent) save("import-destination-reserved-name");
    }
  }
  save("import-destination-new-folder");

  // Return in the field confirms as OK does: the folder picker comes next.
  auto chooser = std::make_shared<ui::ScriptedFileChooser>(loop);
  rootView->setEnvironment(KepFileChooserKey, std::shared_ptr<ui::FileChooser>(chooser));
  window.pressKey(ui::Keys::Return);
  EXPECT_FALSE(store.isImportAllDestinationPresented());
  EXPECT_TRUE(store.isImportAllFolderPickerPresented());
  // Confirming keeps the last typed name as the destination folder name.
  EXPECT_EQ(store.importAllDestinationFolderName, std::optional<std::string>("Brand new"));
  ASSERT_EQ(chooser->requests().size(), 1u);
  EXPECT_EQ(chooser->requests()[0].mode, ui::FileChooserRequest::Mode::openFolder);
  settle();
  EXPECT_EQ(this->host(Host::importDestination), nullptr);
  // The picker was cancelled: no destination is left behind.
  EXPECT_FALSE(store.isImportAllFolderPickerPresented());
  EXPECT_FALSE(store.importAllDestinationFolderName);
}

TEST_F(WindowDialogLayer, ImportDestinationClosesWithoutImportingAndStartsAtHomeAgain) {
  using Close = std::function<void(ImportDestinationDialog&)>;
  // Three ways to close: the Cancel button, the header's close button and a backdrop press.
  const std::pair<const char*, Close> closers[] = {
      {"Cancel", [this](ImportDestinationDialog& d) { clickView(d.cancelButton()); }},
      {"close button", [this](ImportDestinationDialog&) { clickView(shown("close")); }},
      {"backdrop", [this](ImportDestinationDialog&) { click({20, 580}); }},
  };
  for (const auto& [name, close] : closers) {
    SCOPED_TRACE(name);
    store.requestImportAll();
    settle();
    auto* host = dynamic_cast<ImportDestinationDialogHost*>(this->host(Host::importDestination));
    ASSERT_NE(host, nullptr);
    // A press on the panel itself keeps the dialog.
    click(host->dialog()->frameIn(nullptr).center());
    ASSERT_TRUE(store.isImportAllDestinationPresented());
    // Choosing a new folder and typing a name first shows that closing resets both, so the next
    // request starts at home.
    clickView(host->dialog()->newFolderChoice());
    window.type("Kit");
    settle();
    close(*host->dialog());
    EXPECT_FALSE(store.isImportAllDestinationPresented());
    EXPECT_FALSE(store.isImportAllFolderPickerPresented());
    EXPECT_FALSE(store.importAllDestinationIsNewFolder());
    EXPECT_EQ(store.importAllNewFolderName(), "");
    EXPECT_EQ(this->host(Host::importDestination), nullptr);
  }
}

}  // namespace
}  // namespace kep
