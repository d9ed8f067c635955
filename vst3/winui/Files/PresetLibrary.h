#pragma once
// The drawn editor's preset library behind its preset browser: choosing a library folder, loading
// a preset file (LoadPresetFile, also used by the import), saving under a typed name with a
// one-time overwrite question, the "Default" name, creating and deleting library folders and
// deleting presets. Runs on the editor's thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vst3/winui/Files/PresetLibraryFiles.h"

namespace kep::vst3::winui {

class EditorDialogs;
class EditorModel;
class PresetBrowserView;
class PresetNameField;

struct PresetLibraryHost {
    // Places and shows the name field over the browser in save mode while it is shown, hides it otherwise.
    std::function<void()> layoutPresetNameField;
    // Shows or hides the sequencer views after use_sequencer changed.
    std::function<void()> applySequencerVisibility;
    // A preset file replaced the document.
    std::function<void()> presetLoaded;
    // Its sampler half replaced the sampler document; the entries of its slot list at these
    // positions were no slots and are empty slots now (none: every slot was read).
    std::function<void(const std::vector<int>& unreadSlots)> samplerHalfLoaded;
};

class PresetLibrary {
public:
    static constexpr int kLoadMode = 0;
    static constexpr int kSaveMode = 1;
    static constexpr double kRepeatedActivationMs = 350.0;

    // browser, nameField and dialogs may be null; what needs them then does nothing.
    PresetLibrary(EditorModel& model, PresetBrowserView* browser, PresetNameField* nameField, EditorDialogs* dialogs,
                  PresetLibraryHost host = {});
    ~PresetLibrary();

    int presetBrowserMode = kLoadMode;
    // The overwrite question was shown for the current name: the next save overwrites.
    bool presetOverwriteAsked = false;
    // On-disk (escaped) name of the selected library folder; empty is Home.
    std::string currentPresetFolder;
    // On-disk names of the library folders, for folder rows 1..n.
    std::vector<std::string> presetFolderNames;
    // The preset files of the current folder; file row i is entry i.
    std::vector<LibraryEntry> presetListing;
    std::string lastActivatedPresetName;
    double lastActivationMs = 0;

    std::filesystem::path CurrentPresetFolderPath() const;
    // The name field's text as a preset name: ":" and "/" to "-", trimmed, a leading "." to "-",
    // at most 30 bytes.
    std::string PresetNameFromBrowser() const;

    // Opens the browser in a mode, or closes it when it is shown (and stays closed when it was
    // open in that mode).
    void TogglePresetBrowser(int mode);
    void RefreshPresetBrowser(bool open);
    void ClosePresetBrowser();
    void SelectPresetFolder(int row);
    void ActivatePresetEntry(int row);
    // Up (-1) and Down (+1) through the file rows.
    void StepPresetSelection(int step);
    // The name field's text changed.
    void PresetNameEdited();

    // Loads a preset file into the editor; true when a half of it was loaded.
    bool LoadPresetFile(const std::filesystem::path& file);

    // Writes the preset under the typed name; a failed write is reported in an alert with its
    // reason and leaves the browser open and the old file as it was.
    void SavePresetToLibrary();
    void UseDefaultPresetName();
    void CreatePresetFolder();
    // The folder name typed into the "New folder" prompt.
    void CreatePresetFolderNamed(const std::string& typed);
    void DeletePresetFolder(int row);
    void DeletePresetFromBrowser(int row);

private:
    double now() const;
    void layoutNameField();
    // The alert of a failed save, with its reason.
    void alert(const std::string& message);

    EditorModel& model_;
    PresetBrowserView* browser_;
    PresetNameField* nameField_;
    EditorDialogs* dialogs_;
    PresetLibraryHost host_;
    std::shared_ptr<int> alive_;
};

} // namespace kep::vst3::winui
