// The sample load dialog drawn headless over a store whose library closures are fakes: its
// placement, the folder and file columns' rows, and what clicks on them ask of the store.

#include "DialogsTestSupport.h"
#include "ControlsTestSupport.h"
#include "KepSampleEditor/Dialogs/KepFileDialogStyle.h"

#include "KepSampleEditor/Controls/KepAuditionMonitorBar.h"
#include "KepSampleEditor/Dialogs/KepDialogHeaderButton.h"
#include "KepSampleEditor/Dialogs/KepDimmedBackdrop.h"
#include "KepSampleEditor/Dialogs/KepFileDialogColumns.h"
#include "KepSampleEditor/Dialogs/KepFileDialogHost.h"
#include "KepSampleEditor/Dialogs/KepLoadDialog.h"
#include "KepSampleEditor/Dialogs/KepLoadDialogFileColumn.h"
#include "KepSampleEditor/Dialogs/KepLoadDialogFolderColumn.h"
#include "KepSampleEditor/Dialogs/KepLoadDialogHost.h"
#include "KepSampleEditor/Dialogs/KepSmallButton.h"
#include "KepSampleEditor/Dialogs/LoadDialogColumnHeader.h"
#include "KepSampleEditor/Window/KepPalette.h"
#include "ui/ScriptedFileChooser.h"
#include "ui/ScrollView.h"

#include <algorithm>

namespace kep {
namespace {

using test::DialogsTest;

LoadDialogFileEntry file(const std::string& path, std::optional<int64_t> size = 1000, bool downloaded = true) {
  // The name is what follows the last slash, so "Drums/deep.wav" gives "deep.wav", while "a.wav"
  // has no slash and is its own name.
  const auto slash = path.rfind('/');
  return {path, slash == std::string::npos ? path : path.substr(slash + 1), false, size, downloaded};
}
// Unlike file, the size defaults to none, and the entry is marked as a directory.
LoadDialogFileEntry folder(const std::string& path, std::optional<int64_t> size = std::nullopt) {
  auto entry = file(path, size);
  entry.isDirectory = true;
  return entry;
}

// The store's library closures are fakes that read the fixture's members through this on every
// call. A test can therefore change purge, bookmarks or topLevel before open, or afterwards
// followed by a refresh. Each call with a side effect is logged in calls_ as a short string.
class LoadDialogTest : public DialogsTest {
protected:
  explicit LoadDialogTest(ui::Size size = {1024, 400}) : DialogsTest(size) {
    // 1572864 is 1.5 × 1048576, so the factory row reads "Factory (1.5 MB)". The negative
    // recordings size reads "0.0 MB", as the folder row test expects.
    store_.hostedListPrivateFolderSizes = [] { return std::map<std::string, int64_t>{{"factory", 1572864}, {"recordings", -5}}; };
    store_.hostedRecordingsPurgePreview = [this] { return purge; };
    store_.hostedListBookmarkedFolders = [this] { return bookmarks; };
    // Erasing the bookmark makes the next listing omit it, so its row disappears after removal.
    store_.hostedRemoveBookmarkedFolder = [this](const std::string& id) {
      calls_.push_back("remove " + id);
      bookmarks.erase(std::remove_if(bookmarks.begin(), bookmarks.end(), [&](const auto& f) { return f.id == id; }),
                      bookmarks.end());
    };
    // A non-empty path yields one file under its last component: {"Drums"} gives "Drums/deep.wav",
    // named "deep.wav". The recordings folder lists two takes, and every other folder lists
    // topLevel.
    store_.hostedListFolderFiles = [this](const std::string& id, const std::vector<std::string>& path)
        -> std::optional<std::vector<LoadDialogFileEntry>> {
      if (!path.empty()) return std::vector<LoadDialogFileEntry>{file(path.back() + "/deep.wav")};
      if (id == "recordings") return std::vector<LoadDialogFileEntry>{file("take1.wav"), file("take2.wav")};
      return topLevel;
    };
    store_.hostedImportSample = [this](const std::string& id, const std::string& path, SampleImportChannel channel)
        -> std::optional<ImportedSample> {
      // Logs folder id, path and channel; for example, a pick of a.wav in factory logs "import
      // factory a.wav left". The 64-sample result is what later shows as slot 0's sample length.
      calls_.push_back("import " + id + " " + path + (channel == SampleImportChannel::right ? " right" : " left"));
      return ImportedSample{test::wavBytes(64), 64, false};
    };
    store_.hostedDeleteLoadDialogFile = [this](const std::string& id, const std::string& path) {
      calls_.push_back("delete " + id + " " + path);
      return true;
    };
    // The new bookmark takes the id "new" and the folder's last path element as its name, so
    // "/somewhere/Loops" becomes "Loops".
    store_.hostedAddBookmarkedFolder = [this](const std::filesystem::path& path) -> std::optional<LoadDialogFolder> {
      calls_.push_back("add " + path.string());
      bookmarks.push_back({"new", path.filename().string(), true, std::nullopt});
      return bookmarks.back();
    };
    store_.hostedBeginAudition = [this](int slot) { calls_.push_back("audition " + std::to_string(slot)); };
    store_.hostedEndAudition = [this] { calls_.push_back("end audition"); };
  }

  KepLoadDialogHost* open(std::shared_ptr<ui::FileChooser> chooser = nullptr) {
    store_.openLoadDialog();
    // The store must be opened before the host is built. The keyboard observer is left null here.
    return show(std::make_unique<KepLoadDialogHost>(store_, nullptr, std::move(chooser)));
  }
  KepLoadDialogFolderColumn* folders() { return host()->dialog()->folderColumn(); }
  KepLoadDialogFileColumn* files() { return host()->dialog()->fileColumn(); }
  // The host is read back from the root's content view, where show placed it, so each accessor
  // reflects the current tree.
  KepLoadDialogHost* host() { return static_cast<KepLoadDialogHost*>(window_.root().contentView()); }

  // A non-zero purge count is what gives the recordings row its clean-up mark; setting it to {0,
  // 0} and refreshing removes the mark.
  RecordingsPurgeCount purge{1, 524288};
  std::vector<LoadDialogFolder> bookmarks{{"b1", "My Drums", true, std::nullopt}};
  // The sizes pick the texts the file-row test expects. 2 × 1048576 gives "Drums (2.0 MB)", 0
  // gives "0 KB" and 1536 gives "2 KB". 2000000 gives "1.9 MB", and c.wav is marked not
  // downloaded.
  std::vector<LoadDialogFileEntry> topLevel{folder("Drums", 2 * 1048576), file("a.wav", 0), file("b.wav", 1536),
                                            file("c.wav", 2000000, false)};
};

TEST_F(LoadDialogTest, PanelAndColumnsTakeTheirSizesFromTheHost) {
  open();
  KepLoadDialog* dialog = host()->dialog();
  // The width is 0.8 × 1024 = 819.2, and the 301.5 height is a floor above 0.75 × 400 = 300. The
  // panel is centred, so y is (400 − 301.5) / 2 = 49.25.
  EXPECT_DOUBLE_EQ(dialog->frame().height, 301.5);  // 0.75 x 400 is less
  EXPECT_DOUBLE_EQ(dialog->frame().width, 819.2);
  EXPECT_DOUBLE_EQ(dialog->frame().y, (400 - 301.5) / 2);
  const ui::Rect area = dialog->columns()->frame();
  // The columns take 16 less width and 60 less height than the panel, and split 803.2 into 321 for
  // folders and 482.2 for files.
  EXPECT_NEAR(area.width, 803.2, 1e-9);
  EXPECT_NEAR(area.height, 241.5, 1e-9);
  EXPECT_DOUBLE_EQ(folders()->frame().width, 321);
  EXPECT_NEAR(files()->frame().width, 482.2, 1e-9);

  window_.resize({1024, 600});
  render();
  // At 600 high, 0.75 × 600 = 450 exceeds the floor, so the height follows the window.
  EXPECT_DOUBLE_EQ(dialog->frame().height, 450);
  save("load-dialog");
}

TEST_F(LoadDialogTest, PanelMovesClearOfTheKeyboardItsObserverReports) {
  auto keyboard = std::make_shared<KepKeyboardObserver>();
  store_.openLoadDialog();
  auto* shown = show(std::make_unique<KepLoadDialogHost>(store_, keyboard));
  window_.resize({1024, 600});
  render();
  EXPECT_DOUBLE_EQ(shown->dialog()->frame().y, 75);  // centred: (600 - 450) / 2
  // Changing the observer's height moves the panel on the next render, and setting it back to 0
  // restores the centred position.
  keyboard->height.set(300);
  render();
  EXPECT_DOUBLE_EQ(shown->dialog()->frame().y, 12);  // as high as the rule allows
  keyboard->height.set(0);
  render();
  EXPECT_DOUBLE_EQ(shown->dialog()->frame().y, 75);
}

TEST_F(LoadDialogTest, HeaderShowsTheSlotAndTheMonitorBarOnlyWhileAuditioning) {
  store_.selectedSlotIndex.set(5);
  open();
  // The store's slot index is zero-based and the title shows it plus one, so index 5 reads "SAMPLE
  // 6".
  EXPECT_EQ(host()->dialog()->titleText(), "LOAD SAMPLE 6");
  EXPECT_EQ(host()->dialog()->monitorBar(), nullptr);
  const double closeX = host()->dialog()->closeButton()->frame().maxX();

  click(files()->auditionButton());
  EXPECT_TRUE(store_.loadDialogAudition());
  ASSERT_NE(host()->dialog()->monitorBar(), nullptr);
  // While auditioning, the bar starts at level 71 and follows the store's monitor level. The close
  // button keeps its right edge.
  EXPECT_EQ(host()->dialog()->monitorBar()->level(), 71);
  EXPECT_DOUBLE_EQ(host()->dialog()->closeButton()->frame().maxX(), closeX);
  store_.changeAuditionMonitorLevel(40);
  EXPECT_EQ(host()->dialog()->monitorBar()->level(), 40);
  EXPECT_EQ(files()->auditionButton()->config().fill, KepPalette::accent);
}

TEST_F(LoadDialogTest, BackdropAndCloseButtonCloseButThePanelDoesNot) {
  open();
  // Empty panel space between the title and the close button.
  window_.click(host()->dialog()->frameIn(nullptr).origin() + ui::Point{300, 20});
  EXPECT_TRUE(store_.isLoadDialogPresented());
  window_.click({5, 5});
  EXPECT_FALSE(store_.isLoadDialogPresented());
  // Closing through the backdrop also ends the audition in the store, even though none was
  // started.
  EXPECT_NE(std::find(calls_.begin(), calls_.end(), "end audition"), calls_.end());

  open();
  click(host()->dialog()->closeButton());
  EXPECT_FALSE(store_.isLoadDialogPresented());
}

TEST_F(LoadDialogTest, FolderRowsShowSizesCleanUpAndRemoveMarks) {
  open();
  EXPECT_EQ(names(folders()->rows()),
            (std::vector<std::string>{"Factory (1.5 MB)", "From My Presets", "Recordings (0.0 MB)", "My Drums"}));
  EXPECT_TRUE(folders()->row("factory")->isSelected());
  EXPECT_FALSE(folders()->row("b1")->isSelected());
  EXPECT_NE(child(folders()->row("recordings"), "clean up"), nullptr);
  EXPECT_EQ(child(folders()->row("factory"), "clean up"), nullptr);
  EXPECT_NE(child(folders()->row("b1"), "remove"), nullptr);
  EXPECT_EQ(child(folders()->row("presets"), "remove"), nullptr);
  // With no size known, the recordings title keeps a trailing space where the size would be.
  EXPECT_EQ(KepLoadDialogFolderColumn::rowTitle({"recordings", "Recordings", false, std::nullopt}), "Recordings ");

  click(folders()->row("b1"));
  EXPECT_EQ(store_.loadDialogFolderID(), "b1");
  EXPECT_TRUE(folders()->row("b1")->isSelected());

  click(child(folders()->row("recordings"), "clean up"));
  ASSERT_TRUE(store_.dialog());
  EXPECT_EQ(store_.dialog()->title, "Clean up recordings");
  EXPECT_EQ(store_.loadDialogFolderID(), "b1");  // the mark does not select its row

  click(child(folders()->row("b1"), "remove"));
  EXPECT_EQ(calls_.back(), "remove b1");
  EXPECT_EQ(folders()->row("b1"), nullptr);
  // Removing the selected bookmark falls back to the factory folder.
  EXPECT_EQ(store_.loadDialogFolderID(), "factory");

  purge = {0, 0};
  store_.refreshLoadDialogFolders();
  EXPECT_EQ(child(folders()->row("recordings"), "clean up"), nullptr);
}

TEST_F(LoadDialogTest, AddAsksForAFolderAndSelectsIt) {
  auto chooser = std::make_shared<ui::ScriptedFileChooser>(loop_);
  chooser->answer({"/somewhere/Loops"});
  open(chooser);
  click(child(folders()->header(), "ADD"));
  EXPECT_TRUE(host()->dialog()->isFolderPickerPresented());
  ASSERT_EQ(chooser->requests().size(), 1u);
  // The chooser's answer is delivered only when the run loop runs, so the picker stays presented
  // until runPending.
  EXPECT_EQ(chooser->requests()[0].mode, ui::FileChooserRequest::Mode::openFolder);
  loop_.runPending();
  EXPECT_FALSE(host()->dialog()->isFolderPickerPresented());
  EXPECT_EQ(calls_.back(), "add /somewhere/Loops");
  EXPECT_EQ(store_.loadDialogFolderID(), "new");
  ASSERT_NE(folders()->row("new"), nullptr);
  EXPECT_TRUE(folders()->row("new")->isSelected());

  click(child(folders()->header(), "ADD"));  // cancelled: nothing changes
  loop_.runPending();
  EXPECT_EQ(store_.loadDialogFolderID(), "new");
}

TEST_F(LoadDialogTest, FileRowsShowNamesSizesAndAvailability) {
  open();
  EXPECT_EQ(names(files()->rows()), (std::vector<std::string>{"Drums (2.0 MB)", "a.wav", "b.wav", "c.wav"}));
  EXPECT_EQ(files()->row("Drums")->sizeText(), "");
  EXPECT_EQ(files()->row("a.wav")->sizeText(), "0 KB");
  EXPECT_EQ(files()->row("b.wav")->sizeText(), "2 KB");
  EXPECT_EQ(files()->row("c.wav")->sizeText(), "1.9 MB");
  // A file that is not downloaded is dimmed to 0.55 and takes no clicks.
  EXPECT_DOUBLE_EQ(files()->row("c.wav")->opacity(), 0.55);
  EXPECT_FALSE(reaches(files()->row("c.wav")));
  EXPECT_TRUE(dynamic_cast<KepFileRow*>(files()->row("a.wav")) != nullptr);
  // No delete marks outside the recordings.
  EXPECT_EQ(child(files()->row("a.wav"), "delete"), nullptr);
  // At the top level the parent row is dimmed and takes no clicks; the header shows no path.
  EXPECT_DOUBLE_EQ(files()->parentRow()->opacity(), 0.55);
  EXPECT_FALSE(reaches(files()->parentRow()));
  EXPECT_EQ(files()->header()->pathButton(), nullptr);
}

TEST_F(LoadDialogTest, SubFoldersAreEnteredAndLeft) {
  open();
  click(files()->row("Drums"));
  EXPECT_EQ(store_.loadDialogPathComponents(), std::vector<std::string>{"Drums"});
  // Entering Drums asks the fake for path {"Drums"}, which returns only deep.wav. The parent row
  // is then at full opacity and clickable.
  EXPECT_EQ(names(files()->rows()), std::vector<std::string>{"deep.wav"});
  ASSERT_NE(files()->header()->pathButton(), nullptr);
  EXPECT_EQ(files()->header()->pathText(), "Drums");
  EXPECT_DOUBLE_EQ(files()->parentRow()->opacity(), 1);

  click(files()->parentRow());
  EXPECT_TRUE(store_.loadDialogPathComponents().empty());

  click(files()->row("Drums"));
  // The path button returns straight to the top level and disappears there.
  click(files()->header()->pathButton());
  EXPECT_TRUE(store_.loadDialogPathComponents().empty());
  EXPECT_EQ(files()->header()->pathButton(), nullptr);
}

TEST_F(LoadDialogTest, APickLoadsTheFileAndAQuickSecondPickCloses) {
  open();
  click(files()->row("a.wav"));
  // The folder id is factory because that folder is selected on open. The channel is left until
  // switched.
  EXPECT_EQ(calls_.back(), "import factory a.wav left");
  EXPECT_EQ(store_.loadDialogSelectedFile(), "a.wav");
  EXPECT_TRUE(files()->row("a.wav")->isSelected());
  EXPECT_EQ(store_.preset().slots[0].sampleLengthSmpl, 64);
  render();
  // A point 300 to the right inside the selected row is drawn in the accent colour.
  EXPECT_TRUE(test::near(window_.pixelAt(files()->row("a.wav")->frameIn(nullptr).origin() + ui::Point{300, 5}),
                         KepPalette::accent));

  loop_.advance(0.5);
  click(files()->row("b.wav"));
  loop_.advance(0.2);
  // This second click on b.wav comes 0.2 seconds after the first and counts as quick, so the
  // dialog closes.
  click(files()->row("b.wav"));
  EXPECT_FALSE(store_.isLoadDialogPresented());
}

TEST_F(LoadDialogTest, ChannelAndAuditionSwitches) {
  open();
  click(files()->channelButton());
  EXPECT_EQ(store_.loadDialogImportChannel(), SampleImportChannel::right);
  EXPECT_EQ(files()->channelButton()->config().text, "RIGHT");
  click(files()->row("a.wav"));
  EXPECT_EQ(calls_.back(), "import factory a.wav right");
  click(files()->auditionButton());
  // The audition starts for slot 0, the store's default selection. Switching audition does not
  // reset the channel.
  EXPECT_EQ(calls_.back(), "audition 0");
  click(files()->auditionButton());
  EXPECT_EQ(calls_.back(), "end audition");
  EXPECT_EQ(files()->channelButton()->config().text, "RIGHT");
}

TEST_F(LoadDialogTest, RecordingsHaveDeleteMarks) {
  open();
  click(folders()->row("recordings"));
  ASSERT_NE(child(files()->row("take2.wav"), "delete"), nullptr);
  click(child(files()->row("take2.wav"), "delete"));
  // The delete call carries the recordings folder id and the file path.
  EXPECT_EQ(calls_.back(), "delete recordings take2.wav");
  EXPECT_FALSE(store_.loadDialogSelectedFile());  // the mark does not pick its row
}

TEST_F(LoadDialogTest, ArrowStepsSelectAndRevealTheFile) {
  topLevel.clear();
  // Thirty files, f100.wav to f129.wav, make the list longer than its visible height.
  for (int i = 0; i < 30; ++i) topLevel.push_back(file("f" + std::to_string(100 + i) + ".wav"));
  open();
  ui::ScrollView* list = files()->list();
  EXPECT_DOUBLE_EQ(list->offset(), 0);
  EXPECT_TRUE(store_.stepLoadDialogSelection(-1));
  render();
  // Stepping back by one with nothing selected lands on the last file. The list scrolls so the row
  // lies wholly inside the visible frame, within 1e-6.
  EXPECT_EQ(store_.loadDialogSelectedFile(), "f129.wav");
  EXPECT_TRUE(files()->row("f129.wav")->isSelected());
  const ui::Rect visible = list->frameIn(nullptr);
  const ui::Rect row = files()->row("f129.wav")->frameIn(nullptr);
  EXPECT_GE(row.y, visible.y - 1e-6);
  EXPECT_LE(row.maxY(), visible.maxY() + 1e-6);

  // A click right after a key step loads nothing new and keeps the dialog open.
  click(files()->row("f129.wav"));
  EXPECT_TRUE(store_.isLoadDialogPresented());

  // Another folder starts at the top of its list.
  click(folders()->row("recordings"));
  EXPECT_DOUBLE_EQ(files()->list()->offset(), 0);
}

TEST_F(LoadDialogTest, OpensWithTheSelectedFileCentred) {
  topLevel.clear();
  for (int i = 0; i < 30; ++i) topLevel.push_back(file("f" + std::to_string(100 + i) + ".wav"));
  store_.openLoadDialog();
  // The selection is set before the host is built, so the list opens with f120.wav's row centred
  // to within one point.
  store_.loadDialogSelectedFile.set("f120.wav");
  show(std::make_unique<KepLoadDialogHost>(store_));
  render();
  const ui::Rect visible = files()->list()->frameIn(nullptr);
  const ui::Rect row = files()->row("f120.wav")->frameIn(nullptr);
  EXPECT_NEAR(row.midY(), visible.midY(), 1);
}

}  // namespace
}  // namespace kep
