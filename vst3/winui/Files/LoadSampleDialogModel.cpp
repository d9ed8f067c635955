/*
 * Drives the load-sample dialog. Each refresh rebuilds the folder roots and the current folder's
 * rows; the file a row names is imported and auditioned through SlotAudio; and the user's sample
 * folders are edited in the preferences. The position is selectedSampleRoot plus the
 * sampleSubfolders path below it. sampleEntries is rebuilt in file-column order, so a row index
 * from the view maps straight to a path. Refreshing does nothing while the view is hidden.
 * Confirmations and the folder chooser answer later, guarded by weak pointers to alive_.
 */
#include "vst3/winui/Files/LoadSampleDialogModel.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "ui/FileChooser.h"
#include "vst3/winui/Document/EditorModel.h"
#include "vst3/winui/Document/EditorPreferences.h"
#include "vst3/winui/Files/EditorDialogs.h"
#include "vst3/winui/Files/FolderPaths.h"
#include "vst3/winui/Files/LibraryNames.h"
#include "vst3/winui/Files/LoadSampleDialogView.h"
#include "vst3/winui/Files/SampleImport.h"
#include "vst3/winui/Files/SlotAudio.h"

namespace kep::vst3::winui {

namespace fs = std::filesystem;

namespace {

// Case is folded by hand, so "KICK.WAV" and "kick.Wave" both count. A file without an extension
// gives an empty string and is left out.
bool isWaveExtension(const fs::path& file) {
    std::string extension = file.extension().string();
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension == ".wav" || extension == ".wave";
}

bool isFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

} // namespace

LoadSampleDialogModel::LoadSampleDialogModel(EditorModel& model, SlotAudio& audio, LoadSampleDialogView* view,
                                             EditorDialogs* dialogs, ui::FileChooser* chooser,
                                             LoadSampleDialogHost host)
    : model_(model), audio_(audio), view_(view), dialogs_(dialogs), chooser_(chooser), host_(std::move(host)),
      alive_(std::make_shared<int>(0)) {}

LoadSampleDialogModel::~LoadSampleDialogModel() = default;

// Without a clock every time reads 0, so two clicks on the same file always fall within
// kQuickRepeatMs.
double LoadSampleDialogModel::now() const { return model_.nowMs ? model_.nowMs() : 0.0; }

fs::path LoadSampleDialogModel::currentSampleFolderPath() const {
    // A negative or stale root index yields an empty path, which the refresh lists as nothing.
    // Example: root "Samples" with sub-folders {"Drums", "Kicks"} gives "Samples/Drums/Kicks".
    if (selectedSampleRoot < 0 || static_cast<size_t>(selectedSampleRoot) >= sampleFolderRoots.size()) return {};
    fs::path folder = sampleFolderRoots[static_cast<size_t>(selectedSampleRoot)];
    for (const std::string& name : sampleSubfolders) folder /= name;
    return folder;
}

void LoadSampleDialogModel::RefreshLoadSampleDialog() {
    if (view_ == nullptr || !view_->IsShown()) return;

    sampleFolderRoots.clear();
    std::vector<LoadSampleRow> folderRows;
    const fs::path recordings = RecordingsFolder();
    std::error_code error;
    // symlink_status still counts the Recordings entry when it is a link whose target is missing.
    // Its row is marked as not removable.
    if (!recordings.empty() && fs::exists(fs::symlink_status(recordings, error))) {
        sampleFolderRoots.push_back(recordings);
        folderRows.push_back({"Recordings", "", true, false});
    }
    for (const std::string& folder : loadPreferences().sample_folders) {
        // Roots and folder rows are appended together, so folder row i is sampleFolderRoots[i].
        sampleFolderRoots.emplace_back(folder);
        folderRows.push_back({fs::path(folder).filename().string(), "", true, true});
    }

    // The root list can shrink between refreshes. Example: with 3 roots and root 2 selected,
    // removing one leaves 2 roots, so the index becomes -1 and then 0, with no sub-folders.
    if (selectedSampleRoot >= static_cast<int>(sampleFolderRoots.size())) selectedSampleRoot = -1;
    if (!sampleFolderRoots.empty() && selectedSampleRoot < 0) {
        selectedSampleRoot = 0;
        sampleSubfolders.clear();
    }

    sampleEntries.clear();
    std::vector<fs::path> folders;
    std::vector<fs::path> files;
    const fs::path current = currentSampleFolderPath();
    if (!current.empty()) {
        fs::directory_iterator it(current, error);
        // The listing stops at the first iteration error and keeps what was read before it. An
        // entry whose kind cannot be read falls through to the extension test.
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            std::error_code kindError;
            if (it->is_directory(kindError)) folders.push_back(it->path());
            else if (isWaveExtension(it->path())) files.push_back(it->path());
        }
    }
    std::sort(folders.begin(), folders.end(), CompareFileNames);
    std::sort(files.begin(), files.end(), CompareFileNames);

    std::vector<LoadSampleRow> fileRows;
    // Folders go before files, so sampleEntries[i] and file row i are the same entry.
    for (const fs::path& folder : folders) {
        sampleEntries.push_back(folder);
        fileRows.push_back({folder.filename().string(), "", true, false});
    }
    // This is decided once for the whole folder: files are removable only below Recordings, and an
    // empty Recordings path makes this false.
    const bool inRecordings = isWithinFolder(recordings, current);
    for (const fs::path& file : files) {
        sampleEntries.push_back(file);
        std::error_code sizeError;
        const uintmax_t size = fs::file_size(file, sizeError);
        // A size that cannot be read leaves the detail text empty instead of dropping the row.
        fileRows.push_back({file.filename().string(), sizeError ? std::string() : formatFileSize(size), false,
                            inRecordings});
    }

    std::string subtitle;
    for (const std::string& name : sampleSubfolders) {
        if (!subtitle.empty()) subtitle += '/';
        subtitle += name;
    }
    view_->SetRows(std::move(folderRows), std::move(fileRows), selectedSampleRoot, loadedSampleName, subtitle,
                   !sampleSubfolders.empty());
    view_->SetStatusText(sampleChannelChoice == 0 ? "LEFT" : "RIGHT");
    view_->SetAutoAudition(autoAudition);
    view_->SetMonitorLevel(audio_.auditionMonitorLevel);
}

void LoadSampleDialogModel::SelectSampleFolder(int rootIndex) {
    if (rootIndex < 0 || static_cast<size_t>(rootIndex) >= sampleFolderRoots.size()) return;
    selectedSampleRoot = rootIndex;
    // The old sub-folder path and highlight belonged to the previous root.
    sampleSubfolders.clear();
    loadedSampleName.clear();
    RefreshLoadSampleDialog();
}

void LoadSampleDialogModel::LeaveSampleSubfolder() {
    if (sampleSubfolders.empty()) return;
    sampleSubfolders.pop_back();
    loadedSampleName.clear();
    RefreshLoadSampleDialog();
}

void LoadSampleDialogModel::ActivateLoadSampleEntry(int row) {
    if (row < 0 || static_cast<size_t>(row) >= sampleEntries.size()) return;
    const fs::path entry = sampleEntries[static_cast<size_t>(row)];
    // The kind is read from the disk at click time, not from the listing.
    if (isFolder(entry)) {
        sampleSubfolders.push_back(entry.filename().string());
        loadedSampleName.clear();
        lastClickedSampleName.clear();
        RefreshLoadSampleDialog();
        return;
    }
    const std::string name = entry.filename().string();
    const double at = now();
    // Example: clicks on the same name at 1000 ms and 1200 ms are 200 ms apart, which is under
    // 350, so the second click closes the dialog. The time is stored before branching, so a third
    // click is timed against the second.
    const bool quickRepeat = name == lastClickedSampleName && at - lastClickedSampleMs < kQuickRepeatMs;
    lastClickedSampleName = name;
    lastClickedSampleMs = at;
    if (quickRepeat) {
        CloseLoadSampleDialog();
    } else if (name == loadedSampleName) {
        if (autoAudition) audio_.RestartAudition();
    } else {
        ImportSampleFile(entry);
    }
}

void LoadSampleDialogModel::ImportSampleFile(const fs::path& file) {
    // sampleChannelChoice is read here, so toggling the channel affects only the next import. An
    // empty outcome leaves the highlight and the audition untouched.
    const auto outcome = audio_.ImportSampleFile(file, sampleChannelChoice);
    if (!outcome) return;
    loadedSampleName = outcome->fileName;
    // The dialog is refreshed before auditioning, so the highlight already names the new file. The
    // truncation alert comes last.
    RefreshLoadSampleDialog();
    if (model_.delegate.showLastChanged) model_.delegate.showLastChanged("LOAD", outcome->fileName);
    if (autoAudition) audio_.RestartAudition();
    if (outcome->truncated) SlotAudio::ShowTruncatedAlert(dialogs_);
}

void LoadSampleDialogModel::AddSampleFolder() {
    if (!(host_.frameExists && host_.frameExists()) || chooser_ == nullptr) return;
    ui::FileChooserRequest request;
    request.mode = ui::FileChooserRequest::Mode::openFolder;
    request.title = "Add sample folder";
    std::weak_ptr<int> alive = alive_;
    chooser_->choose(request, [this, alive](ui::FileChooserResult result) {
        if (alive.expired()) return;
        // When chosenOrTell reports a choice, the first chosen path is added. Otherwise, whatever
        // title and message it hands over go to an alert when there is a dialog host.
        if (result.chosenOrTell([this](std::string title, std::string message) {
            if (dialogs_ != nullptr) dialogs_->ShowAlert(title, message);
        }))
            AddSampleFolderPath(result.paths.front());
    });
}

void LoadSampleDialogModel::AddSampleFolderPath(const fs::path& folder) {
    EditorPreferences preferences = loadPreferences();
    const std::string text = folder.string();
    auto& folders = preferences.sample_folders;
    // Paths are compared as exact strings, so a folder is saved only once. A folder already listed
    // is still selected below.
    if (std::find(folders.begin(), folders.end(), text) == folders.end()) {
        folders.push_back(text);
        savePreferences(preferences);
    }
    // These are reset first so the refresh selects root 0. SelectSampleFolder then moves to the
    // added folder when a root compares equal to it.
    selectedSampleRoot = -1;
    sampleSubfolders.clear();
    RefreshLoadSampleDialog();
    for (size_t i = 0; i < sampleFolderRoots.size(); ++i) {
        if (sampleFolderRoots[i] == folder) {
            SelectSampleFolder(static_cast<int>(i));
            break;
        }
    }
}

void LoadSampleDialogModel::RemoveLoadDialogFolder(int rootIndex) {
    if (rootIndex < 0 || static_cast<size_t>(rootIndex) >= sampleFolderRoots.size() || dialogs_ == nullptr) return;
    const fs::path root = sampleFolderRoots[static_cast<size_t>(rootIndex)];
    std::weak_ptr<int> alive = alive_;
    dialogs_->AskConfirm("Remove folder", "Remove \"" + root.filename().string() + "\" from the list ?", "Remove",
                         [this, alive, text = root.string()] {
                             if (alive.expired()) return;
                             EditorPreferences preferences = loadPreferences();
                             std::erase(preferences.sample_folders, text);
                             savePreferences(preferences);
                             selectedSampleRoot = -1;
                             sampleSubfolders.clear();
                             loadedSampleName.clear();
                             RefreshLoadSampleDialog();
                         });
}

void LoadSampleDialogModel::DeleteRecording(int row) {
    if (row < 0 || static_cast<size_t>(row) >= sampleEntries.size() || dialogs_ == nullptr) return;
    const fs::path file = sampleEntries[static_cast<size_t>(row)];
    std::weak_ptr<int> alive = alive_;
    dialogs_->AskConfirm("Delete recording", "Delete \"" + file.filename().string() + "\" ?", "Delete",
                         [this, alive, file] {
                             if (alive.expired()) return;
                             removeRecordingFile(file);
                             RefreshLoadSampleDialog();
                         });
}

void LoadSampleDialogModel::ToggleChannelChoice() {
    sampleChannelChoice = sampleChannelChoice == 0 ? 1 : 0;
    RefreshLoadSampleDialog();
}

void LoadSampleDialogModel::ToggleAutoAudition() {
    const bool wasOn = autoAudition;
    autoAudition = !autoAudition;
    // Turning auditioning on restarts the audition. Turning it off stops the audition only when it
    // is running.
    if (!wasOn) audio_.RestartAudition();
    else if (audio_.auditionRunning) audio_.StopAudition();
    RefreshLoadSampleDialog();
}

void LoadSampleDialogModel::SetMonitorLevel(int level) {
    audio_.SetAuditionMonitorLevel(level);
    RefreshLoadSampleDialog();
}

bool LoadSampleDialogModel::StepFileSelection(int step) {
    std::vector<size_t> fileRows;
    for (size_t i = 0; i < sampleEntries.size(); ++i) {
        // File rows are found by asking the disk again, so steps move between files only.
        if (!isFolder(sampleEntries[i])) fileRows.push_back(i);
    }
    if (fileRows.empty()) return false;
    std::optional<size_t> position;
    for (size_t i = 0; i < fileRows.size(); ++i) {
        if (sampleEntries[fileRows[i]].filename().string() == loadedSampleName) {
            position = i;
            break;
        }
    }
    int64_t target;
    // With no loaded file among them, Up starts from the last file and Down from the first.
    // Example: with three files and the second loaded, +1 selects the third. A step past either
    // end returns true and changes nothing.
    if (!position) target = step < 0 ? static_cast<int64_t>(fileRows.size()) - 1 : 0;
    else target = static_cast<int64_t>(*position) + step;
    if (target < 0 || target >= static_cast<int64_t>(fileRows.size())) return true;
    const int row = static_cast<int>(fileRows[static_cast<size_t>(target)]);
    // A key press never counts as a quick repeat of a click.
    lastClickedSampleName.clear();
    lastClickedSampleMs = 0;
    ActivateLoadSampleEntry(row);
    // The name is cleared again, so a click on the same file right after the key press is not
    // taken as a quick repeat.
    lastClickedSampleName.clear();
    if (view_ != nullptr) view_->ScrollFileRowIntoView(row);
    return true;
}

void LoadSampleDialogModel::ToggleLoadSampleDialog() {
    if (view_ == nullptr) return;
    if (view_->IsShown()) {
        CloseLoadSampleDialog();
        return;
    }
    // Opening always starts at the top of the kept root with nothing highlighted. The root index
    // itself survives closing.
    if (host_.closeWaveformDialog) host_.closeWaveformDialog();
    sampleSubfolders.clear();
    loadedSampleName.clear();
    // The view is shown before the refresh because RefreshLoadSampleDialog returns early while the
    // view is hidden.
    view_->Show(model_.CurrentSlotIndexClamped());
    RefreshLoadSampleDialog();
}

void LoadSampleDialogModel::CloseLoadSampleDialog() {
    if (view_ == nullptr) return;
    // The audition stops before hiding, so nothing keeps playing after the dialog closes.
    if (audio_.auditionRunning) audio_.StopAudition();
    if (view_->IsShown()) view_->Hide();
}

} // namespace kep::vst3::winui
