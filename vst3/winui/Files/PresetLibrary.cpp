/*
 * Holds the preset browser's state and carries out its loads, saves and folder edits in the user
 * presets folder. Folder row 0 is Home and row i+1 is presetFolderNames[i], the on-disk name of
 * one of Home's sub-folders. presetListing holds the current folder's files in file-row order, and
 * RefreshPresetBrowser rebuilds both. currentPresetFolder is an escaped folder name relative to
 * Home, or empty for Home itself. Loading applies a file's sampler and sequencer parts under undo
 * suppression, then commits a single undo step.
 */
#include "vst3/winui/Files/PresetLibrary.h"

#include <algorithm>
#include <system_error>

#include "platform/Json.h"
#include "Shared/Library/PresetStorage.h"
#include "Shared/SamplePresetJson.h"
#include "engine/ProcessorState.h"
#include "vst3/winui/Document/EditorModel.h"
#include "vst3/winui/Document/EditorPresetJson.h"
#include "vst3/winui/Document/EditorStorage.h"
#include "vst3/winui/Files/EditorDialogs.h"
#include "vst3/winui/Files/FolderPaths.h"
#include "vst3/winui/Files/LibraryNames.h"
#include "vst3/winui/Files/PresetBrowserView.h"

namespace kep::vst3::winui {

namespace fs = std::filesystem;

namespace {

template <typename F, typename... Args>
void callHost(const F& f, Args&&... args) {
    // A hook the host left unset is skipped, so every host callback here is optional.
    if (f) f(std::forward<Args>(args)...);
}

// ":" and "/" (and "\" where asked) become "-", white space goes at both ends, a leading "."
// becomes "-".
std::string sanitizedName(std::string_view text, bool backslashToo) {
    std::string replaced(text);
    for (char& c : replaced) {
        if (c == ':' || c == '/' || (backslashToo && c == '\\')) c = '-';
    }
    std::string name(trimAsciiSpace(replaced));
    // This is tested after trimming, so "  .cfg" becomes "-cfg". Example: " a:b/c " becomes
    // "a-b-c".
    if (!name.empty() && name.front() == '.') name.front() = '-';
    return name;
}

} // namespace

PresetLibrary::PresetLibrary(EditorModel& model, PresetBrowserView* browser, PresetNameField* nameField,
                             EditorDialogs* dialogs, PresetLibraryHost host)
    : model_(model), browser_(browser), nameField_(nameField), dialogs_(dialogs), host_(std::move(host)),
      alive_(std::make_shared<int>(0)) {}

PresetLibrary::~PresetLibrary() = default;

double PresetLibrary::now() const { return model_.nowMs ? model_.nowMs() : 0.0; }

void PresetLibrary::layoutNameField() { callHost(host_.layoutPresetNameField); }

void PresetLibrary::alert(const std::string& message) {
    if (dialogs_ != nullptr) dialogs_->ShowAlert("Save preset", message);
}

fs::path PresetLibrary::CurrentPresetFolderPath() const {
    const fs::path home = userPresetsFolder();
    // SavePresetToLibrary treats an empty result as having no storage folder.
    if (home.empty() || currentPresetFolder.empty()) return home;
    return home / currentPresetFolder;
}

std::string PresetLibrary::PresetNameFromBrowser() const {
    // Without a name field, the document's name is returned as it is, neither sanitised nor cut.
    // With a field, the typed text is sanitised with backslashes kept, then cut to 30 bytes.
    if (nameField_ == nullptr) return model_.document.preset_name;
    return cutToBytes(sanitizedName(nameField_->Text(), false), kPresetNameMaxBytes);
}

void PresetLibrary::TogglePresetBrowser(int mode) {
    if (browser_ == nullptr) return;
    if (browser_->IsShown()) {
        // Pressing the button of the open mode closes the browser. The other mode's button closes
        // it and reopens it in that mode.
        const bool sameMode = presetBrowserMode == mode;
        ClosePresetBrowser();
        if (sameMode) return;
    }
    presetBrowserMode = mode;
    presetOverwriteAsked = false;
    lastActivatedPresetName.clear();
    if (mode == kSaveMode && nameField_ != nullptr) {
        // The field is filled before the refresh because, in save mode, the refresh reads the name
        // text back from it.
        nameField_->SetText(cutToBytes(model_.document.preset_name, kPresetNameMaxBytes));
    }
    RefreshPresetBrowser(true);
    if (mode == kSaveMode && nameField_ != nullptr) nameField_->Focus();
}

void PresetLibrary::RefreshPresetBrowser(bool open) {
    if (browser_ == nullptr) return;
    const fs::path home = userPresetsFolder();
    std::error_code error;
    // Home is created on demand; a failure here is ignored.
    if (!home.empty() && !fs::exists(home, error)) fs::create_directories(home, error);

    std::vector<PresetBrowserRow> folderRows{{"Home", "", true, false}};
    presetFolderNames.clear();
    for (const LibraryEntry& entry : listLibraryFolder(home)) {
        if (!entry.isFolder) continue;
        folderRows.push_back({entry.name, "", true, true});
        // Labels come from the entry's name, while presetFolderNames keeps the on-disk file name
        // that currentPresetFolder stores.
        presetFolderNames.push_back(entry.path.filename().string());
    }
    int selectedRow = 0;
    // A current folder that is no longer listed leaves Home's row selected, though
    // currentPresetFolder itself is kept.
    if (const auto found = std::find(presetFolderNames.begin(), presetFolderNames.end(), currentPresetFolder);
        !currentPresetFolder.empty() && found != presetFolderNames.end()) {
        selectedRow = 1 + static_cast<int>(found - presetFolderNames.begin());
    }

    presetListing.clear();
    for (LibraryEntry& entry : listLibraryFolder(CurrentPresetFolderPath())) {
        if (!entry.isFolder) presetListing.push_back(std::move(entry));
    }
    std::vector<PresetBrowserRow> fileRows;
    for (const LibraryEntry& entry : presetListing) fileRows.push_back({entry.name, formatFileSize(entry.size), false, true});

    const std::string nameText =
        presetBrowserMode == kSaveMode ? PresetNameFromBrowser() : model_.document.preset_name;
    // open resets the mode, scroll offsets and overwrite question. Otherwise only the rows and the
    // highlight change.
    if (open) browser_->Open(presetBrowserMode, std::move(folderRows), std::move(fileRows), selectedRow, nameText);
    else browser_->SetRows(std::move(folderRows), std::move(fileRows), selectedRow, nameText);
    layoutNameField();
}

void PresetLibrary::ClosePresetBrowser() {
    if (browser_ == nullptr) return;
    if (browser_->IsShown()) browser_->Close();
    // The field is laid out even when the browser was already hidden.
    layoutNameField();
}

void PresetLibrary::SelectPresetFolder(int row) {
    // Row 0 is Home and row n is presetFolderNames[n-1]. Any other row returns without a refresh.
    if (row == 0) currentPresetFolder.clear();
    else if (row >= 1 && static_cast<size_t>(row) <= presetFolderNames.size())
        currentPresetFolder = presetFolderNames[static_cast<size_t>(row - 1)];
    else return;
    RefreshPresetBrowser(false);
}

void PresetLibrary::ActivatePresetEntry(int row) {
    if (row < 0 || static_cast<size_t>(row) >= presetListing.size()) return;
    const LibraryEntry entry = presetListing[static_cast<size_t>(row)];
    // In save mode, a click only copies the preset's name into the field and withdraws the
    // overwrite question; nothing is loaded.
    if (presetBrowserMode == kSaveMode && browser_ != nullptr) {
        presetOverwriteAsked = false;
        if (nameField_ != nullptr) nameField_->SetText(entry.name);
        if (browser_->OverwriteLook()) browser_->SetOverwriteLook(false);
        RefreshPresetBrowser(false);
        return;
    }
    const std::string name = entry.path.filename().string();
    const double at = now();
    // The same file name within kRepeatedActivationMs of the previous activation closes the
    // browser instead of loading again.
    const bool repeated = name == lastActivatedPresetName && at - lastActivationMs < kRepeatedActivationMs;
    lastActivatedPresetName = name;
    lastActivationMs = at;
    if (repeated) {
        ClosePresetBrowser();
        return;
    }
    LoadPresetFile(entry.path);
    // The browser is refreshed whatever LoadPresetFile returned, so the highlight follows the
    // document's preset name.
    RefreshPresetBrowser(false);
}

void PresetLibrary::StepPresetSelection(int step) {
    const std::string current = presetBrowserMode == kSaveMode ? PresetNameFromBrowser() : model_.document.preset_name;
    const auto count = static_cast<int64_t>(presetListing.size());
    const auto match = std::find_if(presetListing.begin(), presetListing.end(),
                                    [&](const LibraryEntry& e) { return e.name == current; });
    // Example: with four presets and none matching, Down selects index 0 and Up selects index 3.
    // From index 0, Up gives -1 and nothing happens.
    const int64_t target = match == presetListing.end() ? (step > 0 ? 0 : count - 1)
                                                        : (match - presetListing.begin()) + step;
    if (target < 0 || target >= count) return;
    // The name and time are cleared on both sides of the activation, so a key press is never a
    // repeat and never makes the next click one.
    lastActivatedPresetName.clear();
    lastActivationMs = 0;
    ActivatePresetEntry(static_cast<int>(target));
    lastActivatedPresetName.clear();
    lastActivationMs = 0;
    if (browser_ != nullptr) browser_->ScrollFileRowIntoView(static_cast<int>(target));
}

void PresetLibrary::PresetNameEdited() {
    // Any edit withdraws the overwrite question, so the next save press asks again about the new
    // name.
    presetOverwriteAsked = false;
    if (browser_ != nullptr && browser_->IsShown()) {
        browser_->SetOverwriteLook(false);
        RefreshPresetBrowser(false);
    }
}

bool PresetLibrary::LoadPresetFile(const fs::path& file) {
    // Files that are too large, unreadable or not regular give false before anything in the model
    // changes.
    const auto bytes = readWholeFile(file, kMaxPresetFileBytes);
    if (!bytes) return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());

    // Suppression is raised while the parts are applied, so the pushes below record no undo steps
    // of their own. It is lowered again before the next return.
    ++model_.undo.suppression;
    bool samplerLoaded = false;
    std::vector<int> unreadSlots;
    if (const auto samplerText = extractSamplerJson(text)) {
        EditorDocument read;
        std::string error;
        const std::optional<nlohmann::json> sampler = platform::json::parse(*samplerText);
        // The document is replaced only when the sampler JSON parses and reads as
        // kEditorDocumentRead; otherwise it keeps its content.
        if (sampler && readEditorDocumentObject(*sampler, read, error) == kEditorDocumentRead) {
            unreadSlots = unreadableSlotPositions(*sampler);
            model_.document = std::move(read);
            samplerLoaded = true;
            callHost(model_.delegate.invalidatePresetSizeText);
            model_.PushAllSlotAudio();
            model_.PushEngineConfig();
            callHost(model_.delegate.reportParameterEdits, false);
            model_.PushInputCaptureConfig();
            callHost(model_.delegate.syncSamplerPanel);
        }
    }
    bool sequencerFound = false;
    // The steps document is looked for in the raw bytes, independently of the sampler part, so a
    // file may carry either part or both.
    if (auto steps = extractStepsDocument(bytes->data(), static_cast<int64_t>(bytes->size()))) {
        model_.rawSequencerJson = std::move(*steps);
        model_.LoadSequencerDocument();
        sequencerFound = true;
        if (model_.sequencerPresent) {
            model_.RebuildSequencerConfig();
            model_.PushSequencerConfig();
            callHost(model_.delegate.syncSequencerPanel);
        }
    }
    // This is applied even when neither part was found, before the false return below.
    if (const auto useSequencer = readUseSequencer(text)) {
        model_.useSequencer = *useSequencer;
        model_.SetSequencerEnabled(*useSequencer);
        callHost(host_.applySequencerVisibility);
    }
    --model_.undo.suppression;
    if (!samplerLoaded && !sequencerFound) return false;

    // The name is the unescaped file stem: "Bass%2FLead" becomes "Bass/Lead".
    model_.document.preset_name = unescapeFileName(file.stem().string());
    callHost(model_.delegate.syncTopBar);
    // A loaded preset is a step of its own, never merged into the edit before it.
    model_.undo.clearLastCommitTime();
    model_.CommitUndoSnapshot();
    callHost(host_.presetLoaded);
    // unreadSlots is filled only when the sampler part loaded.
    if (samplerLoaded) callHost(host_.samplerHalfLoaded, unreadSlots);
    return true;
}

void PresetLibrary::SavePresetToLibrary() {
    if (browser_ == nullptr) return;
    const std::string name = PresetNameFromBrowser();
    // A name that sanitises to nothing, such as a field of only spaces, does nothing.
    if (name.empty()) return;
    const auto match = std::find_if(presetListing.begin(), presetListing.end(),
                                    [&](const LibraryEntry& e) { return equalsIgnoringAsciiCase(e.name, name); });
    // Example: saving "pad" while "Pad" is listed turns the button into the overwrite question. A
    // second press, with presetOverwriteAsked set, goes on to write.
    if (match != presetListing.end() && !presetOverwriteAsked) {
        presetOverwriteAsked = true;
        browser_->SetOverwriteLook(true);
        return;
    }
    // A save that fails says why; the browser stays open and the old file stays as it was.
    const std::string action = "save the preset \"" + name + "\"";
    const fs::path folder = CurrentPresetFolderPath();
    if (folder.empty()) {
        alert(writeFailureText(action, kNoStorageFolderReason));
        return;
    }
    std::error_code error;
    // An error from exists also leads to create_directories, whose error is the one reported.
    if (!fs::exists(folder, error) && !fs::create_directories(folder, error)) {
        alert(writeFailureText(action, error));
        return;
    }
    // The same name in another letter case is the preset being overwritten: its old file goes.
    if (!writePresetKeepingOneSpelling(folder, name, model_.SerializePresetJson(false), error)) {
        alert(writeFailureText(action, error));
        return;
    }
    // Only a successful write reaches here: the typed name becomes the document's name and the
    // browser closes.
    presetOverwriteAsked = false;
    model_.document.preset_name = name;
    callHost(model_.delegate.syncTopBar);
    ClosePresetBrowser();
}

void PresetLibrary::UseDefaultPresetName() {
    if (nameField_ == nullptr) return;
    nameField_->SetText("Default");
    // This also returns to Home, so the default name is saved at the top of the library.
    currentPresetFolder.clear();
    if (browser_ != nullptr && browser_->OverwriteLook()) browser_->SetOverwriteLook(false);
    RefreshPresetBrowser(false);
}

void PresetLibrary::CreatePresetFolder() {
    if (dialogs_ == nullptr) return;
    std::weak_ptr<int> alive = alive_;
    dialogs_->AskPrompt("New folder", "Folder name:", "Create", "", true, [this, alive](const std::string& text) {
        if (!alive.expired()) CreatePresetFolderNamed(text);
    });
}

void PresetLibrary::CreatePresetFolderNamed(const std::string& typed) {
    std::string name = sanitizedName(typed, true);
    // The folder's file name must fit the file system: cut whole characters until it does.
    while (!name.empty() && escapeFileName(name).size() > kMaxFileNameBytes) {
        name = cutToBytes(name, name.size() - 1);
    }
    // Trimmed again because cutting can leave a space at the end.
    name = std::string(trimAsciiSpace(name));
    const fs::path home = userPresetsFolder();
    if (name.empty() || home.empty()) return;
    const std::string stored = escapeFileName(name);
    const fs::path folder = home / stored;
    std::error_code error;
    // An existing folder of that name is simply selected. A failed creation returns without a
    // message.
    if (!fs::is_directory(folder, error) && !fs::create_directories(folder, error)) return;
    currentPresetFolder = stored;
    RefreshPresetBrowser(false);
}

void PresetLibrary::DeletePresetFolder(int row) {
    // Row 0, Home, can never be deleted.
    if (row < 1 || static_cast<size_t>(row) > presetFolderNames.size() || dialogs_ == nullptr) return;
    const std::string name = presetFolderNames[static_cast<size_t>(row - 1)];
    std::weak_ptr<int> alive = alive_;
    dialogs_->AskConfirm("Delete folder", "Delete folder \"" + unescapeFileName(name) + "\" ?", "Delete",
                         [this, alive, name] {
                             if (alive.expired()) return;
                             const fs::path home = userPresetsFolder();
                             // Only a folder that Home lists right now, and whose content lists completely.
                             const auto entries = listFolderCompletely(home);
                             if (!entries) return;
                             const bool listed = std::any_of(entries->begin(), entries->end(), [&](const auto& e) {
                                 std::error_code kindError;
                                 return e.path().filename() == name && e.is_directory(kindError);
                             });
                             if (!listed || !removeListedFolder(home / name)) return;
                             // Otherwise the browser would keep listing a folder that is gone.
                             if (currentPresetFolder == name) currentPresetFolder.clear();
                             RefreshPresetBrowser(false);
                         });
}

void PresetLibrary::DeletePresetFromBrowser(int row) {
    if (row < 0 || static_cast<size_t>(row) >= presetListing.size() || dialogs_ == nullptr) return;
    const LibraryEntry entry = presetListing[static_cast<size_t>(row)];
    std::weak_ptr<int> alive = alive_;
    // The entry is copied at ask time. The refresh runs whether or not the file could be removed.
    dialogs_->AskConfirm("Delete preset", "Delete \"" + entry.name + "\" ?", "Delete", [this, alive, entry] {
        if (alive.expired()) return;
        removeFileQuietly(entry.path);
        RefreshPresetBrowser(false);
    });
}

} // namespace kep::vst3::winui
