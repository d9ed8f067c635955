#pragma once
// The model behind the drawn editor's load-sample dialog: the folder roots (the Recordings folder
// and the user's sample folders from the preferences), the content of the current folder (its
// sub-folders, then its ".wav" and ".wave" files with their sizes), importing a chosen file into
// the current slot, auditioning it, and the channel, auto-audition and monitor settings.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kep::ui {
class FileChooser;
}

namespace kep::vst3::winui {

class EditorDialogs;
class EditorModel;
class LoadSampleDialogView;
class SlotAudio;

struct LoadSampleDialogHost {
    std::function<bool()> frameExists;
    // Closes the waveform dialog (its audition stops first).
    std::function<void()> closeWaveformDialog;
};

class LoadSampleDialogModel {
public:
    static constexpr double kQuickRepeatMs = 350.0;

    // view, dialogs and chooser may be null; what needs them then does nothing.
    LoadSampleDialogModel(EditorModel& model, SlotAudio& audio, LoadSampleDialogView* view, EditorDialogs* dialogs,
                          ui::FileChooser* chooser, LoadSampleDialogHost host = {});
    ~LoadSampleDialogModel();

    std::vector<std::filesystem::path> sampleFolderRoots;
    int selectedSampleRoot = -1;
    // Folder names below the selected root, outermost first.
    std::vector<std::string> sampleSubfolders;
    // One path per row of the file column.
    std::vector<std::filesystem::path> sampleEntries;
    std::string loadedSampleName;
    std::string lastClickedSampleName;
    double lastClickedSampleMs = 0;
    bool autoAudition = false;
    int sampleChannelChoice = 0;  // 0 "LEFT", 1 "RIGHT"

    std::filesystem::path currentSampleFolderPath() const;

    void RefreshLoadSampleDialog();
    void SelectSampleFolder(int rootIndex);
    void LeaveSampleSubfolder();
    void ActivateLoadSampleEntry(int row);
    // Opens the folder chooser "Add sample folder"; the chosen folder goes to AddSampleFolderPath.
    void AddSampleFolder();
    void AddSampleFolderPath(const std::filesystem::path& folder);
    void RemoveLoadDialogFolder(int rootIndex);
    // Asks before deleting; only a regular file inside the Recordings folder is ever removed.
    void DeleteRecording(int row);
    void ToggleChannelChoice();
    void ToggleAutoAudition();
    void SetMonitorLevel(int level);
    // Up (-1) and Down (+1); false when there are no file rows (the key is not consumed).
    bool StepFileSelection(int step);
    void ToggleLoadSampleDialog();
    void CloseLoadSampleDialog();

    // ImportSampleFile of the slot audio, followed by the dialog's own updates.
    void ImportSampleFile(const std::filesystem::path& file);

private:
    double now() const;

    EditorModel& model_;
    SlotAudio& audio_;
    LoadSampleDialogView* view_;
    EditorDialogs* dialogs_;
    ui::FileChooser* chooser_;
    LoadSampleDialogHost host_;
    std::shared_ptr<int> alive_;
};

} // namespace kep::vst3::winui
