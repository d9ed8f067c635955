/*
 * Tests for the whole steps top bar, placed full width over the store in a 1280-wide window. Each
 * test works through the bar's accessors to its children and reads the results back from the
 * store: shown controls, modals, dropdowns, dialogs, undo history and preset files. Taps on the
 * same control are separated by pause() so that they are not read as a double tap. The two "Save
 * as Default" tests use the real preset folder, and the failure test makes writes to it fail.
 */
#include "KepSampleEditor/Sequencer/AppPlayToggleButton.h"
#include "KepSampleEditor/Sequencer/IconButton.h"
#include "KepSampleEditor/Sequencer/MIDIRecordPill.h"
#include "KepSampleEditor/Sequencer/NotePoolPreview.h"
#include "KepSampleEditor/Sequencer/PillButton.h"
#include "KepSampleEditor/Sequencer/StepsTopBar.h"
#include "KepSampleEditor/Sequencer/TapButton.h"
#include "KepSampleEditor/Sequencer/TopBarSwingKnob.h"
#include "SequencerStoreViewTestSupport.h"
#include "tests/support/WriteFailures.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace kep::test {
namespace {

class TopBarTest : public SequencerStoreViewTest {
protected:
  TopBarTest() : SequencerStoreViewTest({1280, 120}) {
    // sharpSemitones makes the preview spell black keys with sharps, for example 61 as "C#3".
    bar = place(std::make_unique<StepsTopBar>(store, StepsTopBar::sharpSemitones()), {0, 20, 1280, 41});
  }
  void setPool(std::vector<int64_t> notes) {
    // The pool is changed on a copy and set back as a whole document. settle() then lets the
    // preview measure the new pool.
    Preset document = store.preset();
    document.notesPool = std::move(notes);
    store.preset.set(document);
    settle();
  }
  StepsTopBar* bar = nullptr;
};

TEST_F(TopBarTest, HostedAndStandaloneShowTheirOwnControls) {
  EXPECT_TRUE(bar->appPlayButton()->isShown());
  EXPECT_FALSE(bar->stepRecordPill()->isShown());
  EXPECT_FALSE(bar->midiRecordPill()->isShown());
  store.setHostedUI(true);
  settle();
  EXPECT_FALSE(bar->appPlayButton()->isShown());
  EXPECT_TRUE(bar->stepRecordPill()->isShown());
  EXPECT_TRUE(bar->midiRecordPill()->isShown());
  // When the host reports no MIDI recording, the pill stays hidden even while the mode says
  // recording.
  store.hostedMIDIRecordAvailable = false;
  store.hostedMIDIRecordMode.set(HostedMIDIRecordMode::recording);
  settle();
  EXPECT_FALSE(bar->midiRecordPill()->isShown());
}

TEST_F(TopBarTest, MIDIRecordPillCountsBarsFromOne) {
  store.setHostedUI(true);
  store.hostedMIDIRecordMode.set(HostedMIDIRecordMode::recording);
  settle();
  EXPECT_EQ(bar->midiRecordPill()->pill()->config().text, "recording... 1");
  EXPECT_TRUE(bar->midiRecordPill()->lineRect().has_value());
  // The store counts bars from 0 and the pill shows the count plus one, so 3 reads "recording...
  // 4". No settle() is needed: the text follows the store at once.
  store.hostedMIDIRecordBarCount.set(3);
  EXPECT_EQ(bar->midiRecordPill()->pill()->config().text, "recording... 4");
  store.hostedMIDIRecordMode.set(HostedMIDIRecordMode::idle);
  EXPECT_EQ(bar->midiRecordPill()->pill()->config().text, "record");
  // The line is drawn only while recording.
  EXPECT_FALSE(bar->midiRecordPill()->lineRect().has_value());
}

TEST_F(TopBarTest, NotePoolPreviewNamesTheFirstEightNotes) {
  NotePoolPreview* preview = bar->notePoolPreview();
  EXPECT_EQ(preview->noteName(60), "C3");
  EXPECT_EQ(preview->noteName(62), "D3");
  // 60 is C3, so note 0, five octaves lower, is C-2.
  EXPECT_EQ(preview->noteName(0), "C-2");
  EXPECT_EQ(preview->noteName(61), "C#3");
  setPool({});
  const double empty = preview->measure(ui::ProposedSize::unspecified()).width;
  setPool({60, 62, 64, 65, 67, 69, 71, 72});
  const double eight = preview->measure(ui::ProposedSize::unspecified()).width;
  setPool({60, 62, 64, 65, 67, 69, 71, 72, 74});
  const double nine = preview->measure(ui::ProposedSize::unspecified()).width;
  EXPECT_LT(empty, 34);
  // Each name is 34 wide with a 4-point gap between names, so eight notes take 8 × 34 + 7 × 4 =
  // 300.
  EXPECT_DOUBLE_EQ(eight, 8 * 34 + 7 * 4);
  // A ninth note adds a gap and an 18-wide ellipsis instead of a ninth name.
  EXPECT_DOUBLE_EQ(nine, eight + 4 + 18);  // "..." in both rows
}

TEST_F(TopBarTest, NotePoolButtonTogglesItsDialog) {
  const ui::Point at = bar->notePoolButton()->frameIn(nullptr).center();
  // An open About modal is replaced rather than closed by the first tap.
  store.activeModal.set(KepModal::about);
  click(at);
  EXPECT_EQ(store.activeModal(), KepModal::notesPool);
  pause();
  click(at);
  EXPECT_FALSE(store.activeModal().has_value());
}

TEST_F(TopBarTest, SwingDragIsOneUndoStepAndAStillDragNone) {
  const ui::Point at = bar->swingKnob()->frameIn(nullptr).center();
  const size_t before = store.history().snapshots.size();
  window.pointerDown(at);
  // A 3-point sideways move changes nothing and records no snapshot.
  window.pointerMove({at.x + 3, at.y});
  window.pointerUp({at.x + 3, at.y});
  settle();
  EXPECT_EQ(store.history().snapshots.size(), before);
  pause();
  window.pointerDown(at);
  // Ten 5-point steps move the pointer 50 points up, which raises the swing.
  for (int i = 1; i <= 10; ++i) window.pointerMove({at.x, at.y - 5.0 * i});
  window.pointerUp({at.x, at.y - 50});
  settle();
  EXPECT_GT(store.preset().swingPercent, 50);
  // The whole drag is a single snapshot, and its transaction is closed by the time the pointer is
  // released.
  EXPECT_EQ(store.history().snapshots.size(), before + 1);
  EXPECT_EQ(store.history().labels.back(), "Swing");
  EXPECT_EQ(store.txnDepth(), 0);
  EXPECT_EQ(bar->swingKnob()->value(), store.preset().swingPercent);
  EXPECT_TRUE(bar->undoButton()->isButtonEnabled());
  // One undo brings the swing back to its starting 50.
  click(bar->undoButton()->frameIn(nullptr).center());
  EXPECT_EQ(store.preset().swingPercent, 50);
}

TEST_F(TopBarTest, MainMenuItemsAndTheirEffects) {
  click(bar->menuButton()->frameIn(nullptr).center());
  ASSERT_TRUE(store.dropdown().has_value());
  const StepsDropdownRequest menu = *store.dropdown();
  EXPECT_EQ(menu.anchorID, bar->menuAnchor());
  EXPECT_TRUE(menu.vertical);
  EXPECT_TRUE(menu.presetStyle);
  EXPECT_EQ(menu.width, 200);
  std::vector<std::string> labels;
  // Separators appear as "-" in the list, and they still take an index, so Export is item 3 and
  // About is item 8.
  for (const auto& i : menu.items) labels.push_back(i.isSeparator ? "-" : i.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Initialize", "Save as Default", "-", "Export all presets",
                                              "Import all presets", "Import one preset", "-", "Midi setup help",
                                              "About"}));
  menu.items[3].action();
  EXPECT_TRUE(store.isBackupFolderPickerPresented());
  menu.items[8].action();
  EXPECT_EQ(store.activeModal(), KepModal::about);

  // Saving the default twice overwrites one file.
  menu.items[1].action();
  menu.items[1].action();
  const auto file = store.presetFiles().presetFileURL("Default", false);
  ASSERT_TRUE(file.has_value());
  EXPECT_TRUE(std::filesystem::exists(*file));
  // Only one preset named "Default" exists after the two saves.
  EXPECT_EQ(store.presetFiles().storedFileNames(SequencerFileKind::presets), (std::vector<std::string>{"Default"}));

  // Initialize starts a new history: undo cannot bring the old document back.
  Preset changed = store.preset();
  changed.swingPercent = 60;
  store.replaceDocument(changed, false, true, "Swing");
  // Item 0 is Initialize.
  menu.items[0].action();
  EXPECT_EQ(store.preset().swingPercent, 50);
  EXPECT_FALSE(store.canUndo());
}

// "Save as Default" that cannot be written says why in the sequencer's alert and keeps the
// earlier default file.
TEST_F(TopBarTest, SaveAsDefaultThatCannotBeWrittenSaysWhyAndKeepsTheOldFile) {
  click(bar->menuButton()->frameIn(nullptr).center());
  ASSERT_TRUE(store.dropdown().has_value());
  // The action is copied so that it can run once for each case without reopening the menu.
  const auto saveAsDefault = store.dropdown()->items[1].action;
  const auto file = store.presetFiles().presetFileURL("Default", true);
  ASSERT_TRUE(file.has_value());
  struct Case {
    bool fullDisk;  // else a read-only folder
    std::string reason;
  };
  for (const Case& c : {Case{false, "Permission denied"}, Case{true, "File too large"}}) {
    // The file is reset to "old" before each case, so the later read shows whether the failed save
    // touched it.
    std::ofstream(*file) << "old";
    // The dialog is cleared so that each case sees only its own alert.
    store.dialog.set(std::nullopt);
    {
      std::optional<ReadOnlyFolder> readOnly;
      // write(2) fails part way, as on a full disk.
      std::optional<FileSizeLimit> full;
      if (c.fullDisk) {
        full.emplace(64);
      } else {
        readOnly.emplace(file->parent_path());
        ASSERT_TRUE(readOnly->refusesWrites()) << "the test cannot make a folder refuse writes here";
      }
      saveAsDefault();
    }
    ASSERT_TRUE(store.dialog().has_value()) << c.reason;
    EXPECT_EQ(store.dialog()->title, "Save as Default");
    // The alert quotes the system reason for the failure inside a fixed sentence.
    EXPECT_EQ(store.dialog()->message, "Could not save the default preset: " + c.reason + ".");
    std::ifstream in(*file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old") << c.reason;
    // The failed save leaves no other preset name behind.
    EXPECT_EQ(store.presetFiles().storedFileNames(SequencerFileKind::presets), (std::vector<std::string>{"Default"}));
  }
}

TEST_F(TopBarTest, PresetsAndSaveGoToTheStore) {
  click(bar->presetsButton()->frameIn(nullptr).center());
  ASSERT_TRUE(store.dropdown().has_value());
  // The presets dropdown is anchored to its own button.
  EXPECT_EQ(store.dropdown()->anchorID, bar->presetsAnchor());
  // The dropdown is closed and the clicks are separated, so that the save click arrives as a fresh
  // single tap.
  store.dropdown.set(std::nullopt);
  pause();
  click(bar->saveButton()->frameIn(nullptr).center());
  ASSERT_TRUE(store.dialog().has_value());
  EXPECT_EQ(store.dialog()->title, "Save preset");
}

}  // namespace
}  // namespace kep::test
