#pragma once
// The drawn editor's preset import and export, the four actions of its Export/Import menu: export
// the current preset to a file, export the whole library into a folder (with every slot sample as
// a WAV file), import one preset file into the library and load it, and import every preset found
// under a folder. Files are copied byte for byte; imports validate each file, refuse presets of a
// newer format, rename on name clashes, never let the library grow past 1000 presets, and end with
// a summary.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Geometry.h"
#include "vst3/winui/Files/DropdownMenu.h"
#include "vst3/winui/Files/PresetTransferNames.h"

namespace kep::ui {
class FileChooser;
struct FileChooserResult;
}

namespace kep::vst3::winui {

class EditorDialogs;
class EditorModel;
class PresetLibrary;

// Appends an ordinary item (enabled, no separator) to a menu's items and its action to the list
// of actions, one per row.
void appendMenuItem(std::vector<DropdownItem>& items, std::vector<int32_t>& actionIds, const std::string& label,
                    int32_t actionId);

struct PresetTransferHost {
    std::function<bool()> frameExists;
};

class PresetTransfer {
public:
    enum Action : int32_t { kSeparator = 0, kExportCurrent = 1, kExportAll = 2, kImportOne = 3, kImportAll = 4 };

    // dialogs, menu and chooser may be null; what needs them then does nothing.
    PresetTransfer(EditorModel& model, PresetLibrary& library, EditorDialogs* dialogs, DropdownMenu* menu,
                   ui::FileChooser* chooser, PresetTransferHost host = {});
    ~PresetTransfer();

    // The action of each row of the last Export/Import menu.
    std::vector<int32_t> actionIds;

    // The Export/Import menu, opened next to a row: a cascaded list 220 points wide.
    void ShowPresetFileMenu(const ui::Rect& anchor);
    void RunPresetFileAction(int row);

    void ExportCurrentPreset();
    void ExportCurrentPresetTo(const std::filesystem::path& file);
    void ExportAllPresets();
    void ExportAllPresetsTo(const std::filesystem::path& folder);
    ExportAllResult exportLibraryTo(const std::filesystem::path& destination, std::string& error);
    static void copyPresetFiles(const std::filesystem::path& source, const std::filesystem::path& target,
                                ExportAllResult& result);
    static int32_t exportSlotSamples(const std::filesystem::path& source, const std::filesystem::path& samplesFolder);

    void ImportOnePreset();
    void ImportOnePresetFrom(const std::filesystem::path& file);
    // Validates one file and stores it in Home (empty destination) or a library folder.
    static bool ImportPresetFile(const std::filesystem::path& source, const std::string& destinationFolder,
                                 std::vector<std::string>& used, bool verbose, ImportedPreset& imported,
                                 std::string& error);
    // Display names of the presets in Home (empty name) or in a library folder.
    static std::vector<std::string> libraryPresetNames(const std::string& folderName);

    void RunImportAllPresetsDialog();
    // The destination typed into the prompt; a reserved name stops before the folder chooser.
    void ImportAllDestinationChosen(const std::string& typed);
    void ImportAllPresetsFromFolder(const std::filesystem::path& source, const std::string& destination);
    static ImportAllSummary ImportAllPresetsFrom(const std::filesystem::path& source, const std::string& destination,
                                                 std::string& error);
    static void importPresetBatch(const std::vector<std::filesystem::path>& files, const std::string& folderName,
                                  int32_t& remaining, std::vector<std::string>& used, ImportAllSummary& summary);

private:
    bool canChoose() const;
    void writePresetText(const std::filesystem::path& file, const std::string& text);
    void alert(const std::string& title, const std::string& message);
    // Whether the chooser gave a path; one that could not be shown is said in an alert.
    bool chosen(const ui::FileChooserResult& result);

    EditorModel& model_;
    PresetLibrary& library_;
    EditorDialogs* dialogs_;
    DropdownMenu* menu_;
    ui::FileChooser* chooser_;
    PresetTransferHost host_;
    std::shared_ptr<int> alive_;
};

} // namespace kep::vst3::winui
