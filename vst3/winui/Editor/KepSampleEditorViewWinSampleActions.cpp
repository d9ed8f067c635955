// The drawn editor's side of the load-sample dialog: folders, sub-folders, importing a file into
// the current slot, deleting recordings, the channel choice and the audition controls. The
// listing and the import are the load-sample model's; the audition is the slot audio's.

#include "vst3/winui/Editor/KepSampleEditorViewWinDialogActions.h"

namespace kep::vst3 {

using namespace winui;

void KepSampleEditorViewWin::ToggleLoadSampleDialog() { loadSampleModel().ToggleLoadSampleDialog(); }

void KepSampleEditorViewWin::CloseLoadSampleDialog() { loadSampleModel().CloseLoadSampleDialog(); }

void KepSampleEditorViewWin::RefreshLoadSampleDialog() { loadSampleModel().RefreshLoadSampleDialog(); }

void KepSampleEditorViewWin::SelectSampleFolder(int row) { loadSampleModel().SelectSampleFolder(row); }

void KepSampleEditorViewWin::RemoveLoadDialogFolder(int row) { loadSampleModel().RemoveLoadDialogFolder(row); }

void KepSampleEditorViewWin::AddSampleFolder() { loadSampleModel().AddSampleFolder(); }

void KepSampleEditorViewWin::ActivateLoadSampleEntry(int row) { loadSampleModel().ActivateLoadSampleEntry(row); }

void KepSampleEditorViewWin::DeleteRecording(int row) { loadSampleModel().DeleteRecording(row); }

void KepSampleEditorViewWin::LoadSampleDialogUp() { loadSampleModel().LeaveSampleSubfolder(); }

void KepSampleEditorViewWin::ToggleSampleChannel() { loadSampleModel().ToggleChannelChoice(); }

void KepSampleEditorViewWin::ToggleSampleAudition() { loadSampleModel().ToggleAutoAudition(); }

void KepSampleEditorViewWin::SetLoadDialogMonitorLevel(int level) { loadSampleModel().SetMonitorLevel(level); }

void KepSampleEditorViewWin::LoadSampleDialogClosed() { StopAudition(); }

void KepSampleEditorViewWin::ToggleAudition() { slotAudio().RestartAudition(); }

} // namespace kep::vst3
