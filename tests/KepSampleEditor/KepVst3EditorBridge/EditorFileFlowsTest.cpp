// Every file flow of the sampler window as a user runs it: the editor the plug-in opens (holder,
// stores and the root view it builds) in a window, the menus and buttons clicked, and a scripted
// file chooser standing in for the desktop's. Each row checks the files afterwards, the store's
// state and the alert.

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "EditorWindowFixture.h"
#include "KepSampleEditor/Theme/KepKnobTheme.h"
#include "KepSampleEditor/Theme/KepStoreTheme.h"
#include "KepSampleEditor/Window/DrumsSamplerStandardDialogLayer.h"
#include "Shared/Library/PresetStorage.h"
#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"

namespace kep::testing {
namespace {

namespace fs = std::filesystem;

// While alive, this thread no longer overrides file permissions (capabilities are per thread), so
// a read-only folder refuses writes even when the tests run as root.
class FilePermissionsEnforced {
public:
    // Reads this thread's capabilities into saved_; if that fails, nothing changes and the
    // destructor does nothing. Capability number n sits in word n/32 at bit n%32 of the two-word
    // version 3 layout. Only the effective bit is cleared, so the permitted set still allows
    // putting it back.
    FilePermissionsEnforced() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, saved_, sizeof reduced);
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        }
        // dropped_ is set only when capset succeeded, so the destructor restores only what really
        // changed.
        dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~FilePermissionsEnforced() {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }
    // Copying is deleted so that exactly one object restores saved_.
    FilePermissionsEnforced(const FilePermissionsEnforced&) = delete;
    FilePermissionsEnforced& operator=(const FilePermissionsEnforced&) = delete;

private:
    // A version 3 header describes two 32-bit data words; pid 0 addresses the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

// Returns a default preset under the given name. withSample puts a 64-frame ramp WAV into slot 0,
// sets length and end to 64, and sets the display name "Kick", which the sample save flow proposes
// as "Kick.wav".
SamplePreset flowPreset(const std::string& name, bool withSample = false) {
    SamplePreset preset = makeDefaultSamplePreset();
    preset.presetName = name;
    if (withSample) {
        SampleSlot& slot = preset.slots[0];
        slot.sampleData = SampleBytes(wavOf(rampFrames(64)));
        slot.sampleLengthSmpl = 64;
        slot.sampleEndSmpl = 64;
        slot.displayFileName = "Kick";
    }
    return preset;
}

// The text's bytes, in the form writePresetFile takes.
std::vector<uint8_t> flowBytes(const std::string& text) { return {text.begin(), text.end()}; }

// One file flow: what is there before, what the user does, and what must hold afterwards.
struct FileFlow {
    const char* name;
    std::function<void()> arrange;  // files and the document before the user starts
    std::function<void()> run;      // what the user clicks and picks
    // An empty alertTitle means the flow must end with no dialog at all. Otherwise the dialog must
    // be an alert with this title, and its message, read as "" when absent, must equal
    // alertMessage.
    std::optional<std::string> alertTitle;
    std::string alertMessage;
    std::function<void()> check;    // files and store state afterwards
};

class EditorFileFlows : public EditorWindowTest {
protected:
    // Ocean differs from the built-in default by name and background colour; the theme flows read
    // that colour back from the root view.
    EditorFileFlows() {
        ocean.name = "Ocean";
        ocean.colors[KepThemeColor::bg] = 0x102A44FF;
    }

    SampleStore& store() { return editor->store(); }
    KepDrumsRootView& root() { return editor->root(); }
    // Clicks in whichever instance the current flow opened, optionally searching only inside the
    // given view.
    void click(const std::string& id, ui::View* within = nullptr) { EditorWindowTest::click(*editor, id, within); }
    // The main menu, then its Export/Import submenu, then the item.
    void exportImportItem(const std::string& item) {
        // "line.3.horizontal" is the id of the main menu button; the submenu and item are then
        // clicked by their titles.
        click("line.3.horizontal");
        click("Export/Import");
        click(item);
    }

    // Runs one flow in a new instance over an empty library and checks what every flow must leave.
    void runFlow(const FileFlow& flow);

    KepKnobTheme ocean = KepKnobTheme::builtInDefault();
    EditorInstance* editor = nullptr;
};

// Each flow gets a fresh instance, so nothing from the last flow's window or store carries over.
void EditorFileFlows::runFlow(const FileFlow& flow) {
    SCOPED_TRACE(flow.name);
    editor = &openInstance();
    flow.arrange();
    // The dialog is cleared after arrange, so only what run raises is judged.
    store().dialog.set(std::nullopt);
    flow.run();
    // settle lets the scripted chooser's answer and the work it starts finish before anything is
    // checked.
    settle();

    if (flow.alertTitle) {
        EXPECT_TRUE(store().dialog());
        if (store().dialog()) {
            EXPECT_EQ(store().dialog()->kind, DialogRequest::Kind::alert);
            EXPECT_EQ(store().dialog()->title, *flow.alertTitle);
            EXPECT_EQ(store().dialog()->message.value_or(""), flow.alertMessage);
        }
    } else if (store().dialog()) {
        ADD_FAILURE() << "unexpected alert " << store().dialog()->title << ": " << store().dialog()->message.value_or("");
    }
    // Every panel closed, its flag cleared and its temporary file gone.
    SampleStore& s = store();
    // Each picker flag of the store must be back to false once the flow ends, whether it was
    // completed or cancelled.
    for (auto* flag : {&s.isExportFolderPickerPresented, &s.isPresetExportPickerPresented,
                       &s.isImportAllFolderPickerPresented, &s.isImportOnePresetPickerPresented,
                       &s.isThemeFilePickerPresented, &s.isSlotSampleSavePickerPresented,
                       &s.isImportAllDestinationPresented}) {
        EXPECT_FALSE((*flag)());
    }
    EXPECT_FALSE(s.presetExportTempURL());
    EXPECT_FALSE(s.slotSampleSaveTempURL());
    // The canvas keeps its own record of open panels, so it is checked separately from the store's
    // flags.
    const KepAppView::PanelState& panels = editor->canvas().panelState();
    EXPECT_FALSE(panels.exportFolderPanelActive || panels.presetExportPanelActive ||
                 panels.importAllFolderPanelActive || panels.importOnePresetPanelActive ||
                 panels.slotSampleSavePanelActive || panels.themeFilePanelActive);
    // No temporary folder may outlive the flow.
    EXPECT_EQ(temporaryFolders(), std::vector<std::string>{});
    flow.check();
    closeInstance(*editor);

    // A clean slate for the next flow.
    std::error_code ignored;
    // The locked folder is made writable again first, or remove_all could not empty it. "tmp"
    // under outside_ is kept, and the storage root is removed so the next flow starts with an
    // empty library.
    fs::permissions(outside_ / "locked", fs::perms::owner_all, ignored);
    for (const std::string& name : namesIn(outside_)) {
        if (name != "tmp") fs::remove_all(outside_ / name, ignored);
    }
    fs::remove_all(storage.storageRoot(), ignored);
}

TEST_F(EditorFileFlows, EveryFlowCompletesThroughTheStore) {
    // Two presets, one a level down, and a file that is no preset.
    const auto writeFolderToImport = [&] {
        writeAll(outside("many/A.json"), encodeSamplePreset(flowPreset("A")));
        writeAll(outside("many/deeper/B.json"), encodeSamplePreset(flowPreset("B")));
        // notes.json is the one invalid file the import messages count as skipped.
        writeAll(outside("many/notes.json"), "not a preset");
    };
    const std::vector<FileFlow> flows = {
        {"export current preset",
         [&] {
             // The chosen file already holds "old", so the export must replace it.
             writeAll(outside("chosen/Bass.json"), "old");
             store().loadDocument(encodeSamplePreset(flowPreset("Bass")), false, false);
         },
         [&] {
             editor->chooser->answer({outside("chosen/Bass.json")});
             exportImportItem("Export current preset");
         },
         std::nullopt, "",
         [&] {
             // The chooser proposes the preset's name with .json, and the file written is a
             // combined document whose sampler member names Bass, with nothing left beside it.
             EXPECT_EQ(editor->chooser->requests().back().proposedName, "Bass.json");
             const std::string saved = readAll(outside("chosen/Bass.json"));
             ASSERT_EQ(classifyPresetDocument(saved), PresetDocumentKind::combined);
             const auto sampler = extractPresetMember("kep_sample", saved);
             ASSERT_TRUE(sampler);
             EXPECT_EQ(parseSamplePreset(*sampler).presetName, "Bass");
             EXPECT_EQ(namesIn(outside("chosen")), std::vector<std::string>{"Bass.json"});
         }},
        {"export current preset, cancelled",
         [] {},
         [&] {
             // The chooser is told to cancel before the menu item opens it.
             editor->chooser->answerCancelled();
             exportImportItem("Export current preset");
         },
         std::nullopt, "",
         [&] { EXPECT_FALSE(fs::exists(outside("chosen"))); }},
        {"export all presets",
         [&] {
             // Kick sits at the library's top level with a sample and Snare sits in Kits, so the
             // alert counts two presets and one sample.
             ASSERT_TRUE(writePresetFile("Kick", std::nullopt, flowBytes(encodeSamplePreset(flowPreset("Kick", true)))));
             ASSERT_TRUE(writePresetFile("Snare", "Kits", flowBytes(encodeSamplePreset(flowPreset("Snare")))));
             fs::create_directories(outside("export"));
         },
         [&] {
             editor->chooser->answer({outside("export")});
             exportImportItem("Export all presets");
         },
         "Export presets", "Exported 2 presets and 1 sample as WAV in \"samples\".",
         [&] {
             // The export lands in a "Kep Sample Presets" folder inside the chosen one, copies
             // Snare's file byte for byte, and writes Kick's sample as exactly the WAV bytes put
             // in.
             EXPECT_EQ(editor->chooser->requests().back().mode, ui::FileChooserRequest::Mode::openFolder);
             const fs::path out = outside("export") / "Kep Sample Presets";
             EXPECT_EQ(namesIn(out), (std::vector<std::string>{"Kick.json", "Kits", "samples"}));
             EXPECT_EQ(readAll(out / "Kits" / "Snare.json"), readAll(library() / "Kits" / "Snare.json"));
             const std::vector<uint8_t> wav = wavOf(rampFrames(64));
             EXPECT_EQ(readAll(out / "samples" / "Kick" / "Kick.wav"), std::string(wav.begin(), wav.end()));
         }},
        {"export all presets, cancelled",
         [] {},
         [&] {
             // A cancelled export leaves nothing but tmp in the outside folder.
             editor->chooser->answerCancelled();
             exportImportItem("Export all presets");
         },
         std::nullopt, "",
         [&] { EXPECT_EQ(namesIn(outside_), std::vector<std::string>{"tmp"}); }},
        {"import one preset",
         [&] { writeAll(outside("in/Lead.json"), encodeSamplePreset(flowPreset("Lead"))); },
         [&] {
             // Importing one preset copies it into the library and loads it at once, as the checks
             // on the current preset name show.
             editor->chooser->answer({outside("in/Lead.json")});
             exportImportItem("Import one preset");
         },
         "Import preset", "Preset \"Lead\" imported.\nLoaded now.",
         [&] {
             EXPECT_EQ(editor->chooser->requests().back().mode, ui::FileChooserRequest::Mode::openFile);
             EXPECT_EQ(namesIn(library()), std::vector<std::string>{"Lead.json"});
             EXPECT_EQ(store().currentPresetName(), "Lead");
             EXPECT_EQ(store().preset().presetName, "Lead");
         }},
        {"import one preset, cancelled",
         [] {},
         [&] {
             editor->chooser->answerCancelled();
             exportImportItem("Import one preset");
         },
         std::nullopt, "",
         [&] {
             EXPECT_TRUE(namesIn(library()).empty());
             EXPECT_EQ(store().currentPresetName(), "");
         }},
        {"import all presets into a new folder",
         writeFolderToImport,
         [&] {
             // The destination dialog opens before any file chooser. "Kits 2" is typed as the new
             // folder's name, and both presets land flat in it, B from its lower level too.
             editor->chooser->answer({outside("many")});
             exportImportItem("Import all presets");
             ASSERT_TRUE(store().isImportAllDestinationPresented());
             EXPECT_TRUE(editor->chooser->requests().empty()) << "the destination comes first";
             click("New folder");
             editor->window->type("Kits 2");
             settle();
             snapshot(*editor, "import-destination-new-folder");
             click("OK");
         },
         "Import presets", "Imported 2 presets.\nCreated 1 folder.\nSkipped 1 invalid file.",
         [&] {
             EXPECT_EQ(namesIn(library() / "Kits 2"), (std::vector<std::string>{"A.json", "B.json"}));
             EXPECT_FALSE(store().importAllDestinationFolderName);
         }},
        {"import all presets into Home",
         writeFolderToImport,
         [&] {
             // Pressing OK without naming a new folder imports into Home.
             editor->chooser->answer({outside("many")});
             exportImportItem("Import all presets");
             click("OK");
         },
         "Import presets", "Imported 2 presets.\nCreated 1 folder.\nSkipped 1 invalid file.",
         [&] {
             // Home keeps the first level of sub-folders as library folders.
             EXPECT_EQ(namesIn(library()), (std::vector<std::string>{"A.json", "deeper"}));
             EXPECT_EQ(namesIn(library() / "deeper"), std::vector<std::string>{"B.json"});
         }},
        {"import all presets, destination cancelled",
         [] {},
         [&] {
             // No chooser answer is scripted, since cancelling the destination ends the flow
             // before any chooser opens; the typed folder name is reset too.
             exportImportItem("Import all presets");
             click("New folder");
             editor->window->type("Never");
             settle();
             click("Cancel");
         },
         std::nullopt, "",
         [&] {
             EXPECT_TRUE(editor->chooser->requests().empty());
             EXPECT_FALSE(fs::exists(library() / "Never"));
             EXPECT_EQ(store().importAllNewFolderName(), "");
         }},
        {"import all presets, folder picker cancelled",
         [] {},
         [&] {
             // Here the destination is confirmed and the folder chooser then cancelled, so exactly
             // one request was made and the chosen destination is cleared.
             editor->chooser->answerCancelled();
             exportImportItem("Import all presets");
             click("OK");
         },
         std::nullopt, "",
         [&] {
             ASSERT_EQ(editor->chooser->requests().size(), 1u);
             EXPECT_FALSE(store().importAllDestinationFolderName);
             EXPECT_TRUE(namesIn(library()).empty());
         }},
        {"save the slot's sample",
         [&] { store().loadDocument(encodeSamplePreset(flowPreset("Kit", true)), false, false); },
         [&] {
             // SAVE writes slot 0's sample, and the chooser proposes the slot's display name with
             // .wav.
             editor->chooser->answer({outside("Kick.wav")});
             click("SAVE");
         },
         std::nullopt, "",
         [&] {
             EXPECT_EQ(editor->chooser->requests().back().proposedName, "Kick.wav");
             // The slot's sample as the engine plays it, written as a WAV file.
             const std::string saved = readAll(outside("Kick.wav"));
             // The written bytes must decode as a WAV file that has samples in it.
             const auto decoded = decodeWAV(std::span(reinterpret_cast<const uint8_t*>(saved.data()), saved.size()));
             ASSERT_TRUE(decoded);
             EXPECT_FALSE(decoded->samples.empty());
         }},
        {"save the slot's sample, cancelled",
         [&] { store().loadDocument(encodeSamplePreset(flowPreset("Kit", true)), false, false); },
         [&] {
             editor->chooser->answerCancelled();
             click("SAVE");
         },
         std::nullopt, "",
         [&] { EXPECT_FALSE(fs::exists(outside("Kick.wav"))); }},
        {"add a theme in the settings",
         [&] { writeAll(outside("Ocean.json"), KepKnobTheme::exportJSON(ocean)); },
         [&] {
             // Add... copies the chosen file into the themes folder, makes it the active user
             // theme, stores it in the theme file, and names THEME in the top bar.
             editor->chooser->answer({outside("Ocean.json")});
             click("line.3.horizontal");
             click("Settings");
             click("Add...");
         },
         std::nullopt, "",
         [&] {
             EXPECT_EQ(namesIn(themes()), std::vector<std::string>{"Ocean.json"});
             const KepKnobTheme& active = KepStoreTheme::knobTheme(store().activeTheme().theme);
             EXPECT_EQ(active.name, "Ocean");
             EXPECT_TRUE(active.isUserTheme);
             EXPECT_EQ(root().backgroundColor(), ui::Color::fromRGBA32(0x102A44FF));
             EXPECT_TRUE(KepKnobTheme::parse(readAll(themeFile()), KepKnobTheme::builtInDefault()).theme.hasSameLook(ocean));
             EXPECT_FALSE(store().settingsThemeErrorText());
             ASSERT_TRUE(store().lastChangedControlInfo());
             EXPECT_EQ(store().lastChangedControlInfo()->name, "THEME");
         }},
        {"add a theme, cancelled",
         [&] { store().settingsThemeErrorText.set("An earlier error."); },
         [&] {
             // Arrange put an earlier error in place, so the check can see that Add... clears it.
             editor->chooser->answerCancelled();
             click("line.3.horizontal");
             click("Settings");
             click("Add...");
         },
         std::nullopt, "",
         [&] {
             EXPECT_TRUE(namesIn(themes()).empty());
             EXPECT_FALSE(store().settingsThemeErrorText()) << "Add... clears the old error; a cancel adds none";
             EXPECT_FALSE(fs::exists(themeFile()));
         }},
        {"delete the active user theme",
         [&] {
             const KepKnobTheme saved =
                 KepKnobTheme::saveUserTheme(KepKnobTheme::exportJSON(ocean), ocean, outside("Ocean.json"));
             store().useTheme(KepStoreTheme::make(saved));
             ASSERT_EQ(root().backgroundColor(), ui::Color::fromRGBA32(0x102A44FF));
         },
         [&] {
             click("line.3.horizontal");
             click("Settings");
             snapshot(*editor, "settings-user-theme");
             // The first Delete only asks; the confirming Delete is looked up within the standard
             // dialog layer.
             click("Delete");
             ASSERT_TRUE(store().dialog());
             EXPECT_EQ(store().dialog()->title, "Delete theme \"Ocean\"?");
             click("Delete", root().standardDialogLayer());
         },
         std::nullopt, "",
         [&] {
             EXPECT_TRUE(namesIn(themes()).empty());
             const KepKnobTheme& active = KepStoreTheme::knobTheme(store().activeTheme().theme);
             // Deleting the active user theme falls back to the first resource theme, both in the
             // store and in the theme file.
             EXPECT_TRUE(active.hasSameLook(KepKnobTheme::resourceThemes().front()));
             EXPECT_TRUE(KepKnobTheme::parse(readAll(themeFile()), KepKnobTheme::builtInDefault())
                             .theme.hasSameLook(KepKnobTheme::resourceThemes().front()));
         }},
        {"delete the active user theme, cancelled",
         [&] {
             const KepKnobTheme saved =
                 KepKnobTheme::saveUserTheme(KepKnobTheme::exportJSON(ocean), ocean, outside("Ocean.json"));
             store().useTheme(KepStoreTheme::make(saved));
         },
         [&] {
             click("line.3.horizontal");
             click("Settings");
             click("Delete");
             // Cancelling the confirmation keeps the theme file, the active theme and the
             // background.
             click("Cancel", root().standardDialogLayer());
         },
         std::nullopt, "",
         [&] {
             EXPECT_EQ(namesIn(themes()), std::vector<std::string>{"Ocean.json"});
             EXPECT_EQ(KepStoreTheme::knobTheme(store().activeTheme().theme).name, "Ocean");
             EXPECT_EQ(root().backgroundColor(), ui::Color::fromRGBA32(0x102A44FF));
         }},
        {"add a file that is not a theme",
         [&] { writeAll(outside("notes.json"), "{\"shopping\": [\"milk\"]}"); },
         [&] {
             // A JSON file that is not a theme gives an error text in the settings dialog, not an
             // alert, so alertTitle stays empty.
             editor->chooser->answer({outside("notes.json")});
             click("line.3.horizontal");
             click("Settings");
             click("Add...");
         },
         std::nullopt, "",
         [&] {
             // Told in the settings dialog, which stays open; nothing is stored.
             EXPECT_EQ(store().settingsThemeErrorText(), "This file is not a valid Kep theme.");
             EXPECT_TRUE(findShownLabel(&editor->window->root(), "This file is not a valid Kep theme."));
             snapshot(*editor, "settings-theme-error");
             EXPECT_TRUE(namesIn(themes()).empty());
             EXPECT_FALSE(fs::exists(themeFile()));
         }},
    };

    // Flows run one after another, each in its own instance, with runFlow clearing files between
    // them.
    for (const FileFlow& flow : flows) runFlow(flow);
}

// The failure path: the chosen place is in a folder the user cannot write to. The old file there
// stays as it was, nothing is left beside it, and the alert says why.
TEST_F(EditorFileFlows, ASaveIntoAReadOnlyFolderKeepsTheOldFile) {
    // Mode 0555 grants read and search but no write to anyone.
    fs::create_directories(outside("locked"));
    ::chmod(outside("locked").c_str(), 0555);
    {
        // If this thread can still create a file in the locked folder with its override
        // capabilities dropped, the failure path cannot be shown, so the probe file is removed and
        // the test skipped.
        FilePermissionsEnforced enforced;
        const fs::path probe = outside("locked/probe");
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
            GTEST_SKIP() << "this process writes into read-only folders";
        }
    }
    runFlow({"export current preset into a read-only folder",
             [&] {
                 ::chmod(outside("locked").c_str(), 0755);
                 // Arrange lifts the lock only long enough to plant the old file, then locks the
                 // folder again.
                 writeAll(outside("locked/Bass.json"), "keep me");
                 ::chmod(outside("locked").c_str(), 0555);
                 store().loadDocument(encodeSamplePreset(flowPreset("Bass")), false, false);
             },
             [&] {
                 // Capabilities are per thread, so the guard is held while the click and its
                 // settle run, and the save meets the folder's permissions.
                 FilePermissionsEnforced enforced;
                 editor->chooser->answer({outside("locked/Bass.json")});
                 exportImportItem("Export current preset");
                 settle();
             },
             "Export preset", "Could not save the file. The file could not be written (Permission denied).",
             [&] {
                 // The old text stays, and no other file is left beside it in the locked folder.
                 snapshot(*editor, "export-into-read-only-folder");
                 EXPECT_EQ(readAll(outside("locked/Bass.json")), "keep me");
                 EXPECT_EQ(namesIn(outside("locked")), std::vector<std::string>{"Bass.json"});
             }});
}

} // namespace
} // namespace kep::testing
