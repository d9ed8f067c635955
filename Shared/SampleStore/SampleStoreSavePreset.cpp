// The top bar's Save button: the preset dialog in save mode, filled with the preset's name.

#include "Shared/SampleStore/SampleStore.h"

#include <algorithm>

#include "platform/Text.h"
#include "Shared/Library/LibraryNames.h"
#include "Shared/Library/PresetStorage.h"

namespace kep {

void SampleStore::openSavePresetDialog() {
    openPresetDialog(PresetDialogMode::save);
    const std::string name = platform::prefixGraphemes(preset().presetName, kLibraryNameMaxCharacters);
    presetDialogSaveName.set(name);
    const auto& folders = presetDialogFolders();
    const auto folder = std::find_if(folders.begin(), folders.end(),
                                     [&](const PresetDialogFolder& f) { return f.id == presetDialogFolderID(); });
    const PresetFolderName folderName = folder != folders.end() ? folder->folderName : std::nullopt;
    presetDialogSelectedFile.set(existingPresetName(name, folderName));
}

} // namespace kep
