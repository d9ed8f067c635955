#pragma once
// The drawn editor: a plug-in view whose whole surface is drawn by the editor's own widgets. It
// owns the editor's document (through EditorModel), its theme state, the learned MIDI mappings
// and the sizing: content laid out in 1024-unit-wide content units and shown at a zoom that the
// host's width chooses. It reaches the engine through its own copy of the hook table and, for the
// editor size, the resize callback and the sequencer's state, through the engine itself (only
// while the engine is still registered).
//
// open builds the frame in a window inside the host's window, loads the document from the engine's
// preset blob and registers the blob provider; close pushes the preset back into the engine.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Observable.h"
#include "platform/RunLoop.h"
#include "ui/Events.h"
#include "vst3/support/CPluginView.h"
#include "vst3/winui/Document/EditorModel.h"
#include "vst3/winui/Document/EditorPreferences.h"
#include "vst3/winui/Editor/EditorGeometry.h"
#include "vst3/winui/Editor/DropdownMenuProxy.h"
#include "vst3/winui/Editor/EditorWindow.h"
#include "vst3/winui/Editor/FileChooserProxy.h"
#include "vst3/winui/Files/EditorDialogs.h"
#include "vst3/winui/Theme/EditorThemes.h"
#include "vst3/winui/Widgets/Control.h"

namespace kep {
class Engine;
}
namespace kep::ui {
class FileChooser;
class View;
}

namespace kep::vst3 {

namespace winui {
class AboutDialog;
class Background;
class Caption;
class ChordMemoryPanel;
class Chip;
class DropdownList;
class HSlider;
class InputToggle;
class Knob;
class Led;
class LoadSampleDialog;
class LoadSampleDialogModel;
class ModelTitle;
class RecMeter;
class Rule;
class SegDisplay;
class EditorFrame;
class LastChangedLabel;
class MiniKnob;
class ModalDialog;
class PadButton;
class PresetBrowser;
class PresetLibrary;
class PresetTransfer;
class SampleExport;
class SlotAudio;
class SettingsDialog;
class TextButton;
class TextEdit;
class TextLabel;
class TopBarChip;
class WaveformDialog;
} // namespace winui

class KepSampleEditorViewWin : public CPluginView, public winui::ControlListener, public winui::EditorDialogs {
public:
    // Makes the window the frame is shown in: parent is the host's window, the size in device
    // pixels, zoom in pixels per content unit. Null when none can be made.
    using WindowFactory =
        std::function<std::unique_ptr<winui::EditorWindow>(void* parent, int width, int height, double zoom)>;

    // The controller is kept referenced while the view exists; the engine may be null.
    KepSampleEditorViewWin(FObject* controller, Engine* engine);
    ~KepSampleEditorViewWin() override;

    const char* isA() const override { return "KepSampleEditorViewWin"; }

    // ---- Plug-in view ---------------------------------------------------------------------------
    void attachedToParent() override;
    void removedFromParent() override;
    tresult onSize(ViewRect* newSize) override;
    tresult canResize() override { return kResultTrue; }
    tresult checkSizeConstraint(ViewRect* rect) override;
    tresult setContentScaleFactor(float factor) override;

    // ---- Lifecycle ------------------------------------------------------------------------------
    // True at once when a frame exists; false when no window can be opened on the parent.
    bool open(void* parent, const char* platformType);
    void close();
    bool isOpen() const { return frame_ != nullptr; }
    // Tests and tools show the editor somewhere else than in an X11 window of the host.
    void setWindowFactory(WindowFactory factory) { windowFactory_ = std::move(factory); }
    winui::EditorWindow* window() const { return window_.get(); }
    winui::EditorFrame* frame() const { return frame_; }

    // Builds every view of the frame in its fixed order.
    void BuildUi();
    void LoadDocumentFromEngine();
    void ReloadThemeFile(bool force);
    void RefreshThemePalette();
    void ResetUndoHistory();
    void ApplyMidiMappingsToEngine();
    std::string SerializePresetJson(bool withThemeId) const { return model.SerializePresetJson(withThemeId); }
    void OnUiTimer();

    // ---- Alerts, confirmations and prompts ---------------------------------------------------------
    // Each returns at once; the continuation runs later, only when the user accepts. A new request
    // replaces an open one, whose continuations are dropped without running.
    void ShowAlert(const std::string& title, const std::string& message) override;
    void AskConfirm(const std::string& title, const std::string& message, const std::string& buttonLabel,
                    std::function<void()> onConfirm) override;
    void AskPrompt(const std::string& title, const std::string& message, const std::string& buttonLabel,
                   const std::string& initialText, std::function<void(const std::string&)> onOk, bool requireText);
    // The document code's form of the prompt.
    void AskPrompt(const std::string& title, const std::string& message, const std::string& confirmLabel,
                   const std::string& initialText, bool requireText,
                   std::function<void(const std::string& text)> onConfirm) override {
        AskPrompt(title, message, confirmLabel, initialText, std::move(onConfirm), requireText);
    }
    void LayoutModalPromptField();
    // Creates the modal dialog over the content area and the prompt field above it.
    void BuildModalDialog();

    winui::ModalDialog* modalDialog = nullptr;
    winui::TextEdit* promptField = nullptr;
    bool promptRequiresText = false;

    // ---- Top bar ------------------------------------------------------------------------------------
    void BuildTopBar();
    // The logo's menu: the zoom levels, a separator, then every installed theme.
    void ShowSettingsMenu();
    // The zoom level (100 to 200 in steps of 25) nearest to the zoom; the lower one on a tie.
    int NearestZoomLevel() const;
    void SyncSettingsTheme();
    void Undo();
    void Redo();
    // A slot copy waiting for its target is given up.
    void CancelSlotCopyMode();

    static constexpr int kZoomMenuPurpose = 8;
    winui::Background* background = nullptr;
    winui::LastChangedLabel* lastChangedLabel = nullptr;
    winui::TopBarChip* midiToSlotChip = nullptr;
    winui::TextButton* presetNameButton = nullptr;
    winui::TextLabel* presetSizeLabel = nullptr;
    winui::MiniKnob* masterVolumeKnob = nullptr;
    winui::TopBarChip* undoChip = nullptr;
    winui::TopBarChip* redoChip = nullptr;
    winui::TopBarChip* soloClearChip = nullptr;
    winui::TopBarChip* midiLearnExitChip = nullptr;
    winui::TopBarChip* stepRecordChip = nullptr;
    winui::TopBarChip* sequencerChip = nullptr;
    winui::TopBarChip* presetLibraryChip = nullptr;
    winui::TopBarChip* saveChip = nullptr;
    winui::TopBarChip* contextMenuChip = nullptr;
    winui::DropdownList* dropdownList = nullptr;
    winui::SettingsDialog* settingsDialog = nullptr;
    // The sampler panel's COPY chip and slot pads.
    winui::Chip* copyChip = nullptr;
    std::array<winui::PadButton*, 6> slotPads{};
    int copySourceSlot = -1;
    int menuPurpose = 0;
    // The themes the settings menu was last opened with; a pick indexes it.
    std::vector<winui::ThemeRecord> settingsMenuThemes;
    // A pick in the dropdown list, by the purpose it was opened for.
    void OnMenuChoice(int row);

    // ---- Sampler panel --------------------------------------------------------------------------------
    void BuildSamplerPanel();
    // The mute chips' drag: the press toggles the slot under the pointer, the drag writes the same
    // state into each further chip once.
    void PaintMute(const winui::CPoint& point, bool start);

    winui::RecMeter* inputMeter = nullptr;
    winui::InputToggle* inputModeToggle = nullptr;
    winui::Knob* inputKnob = nullptr;
    winui::Knob* monitorKnob = nullptr;
    std::array<winui::Led*, 6> slotLights{};
    std::array<winui::Rule*, 6> slotActivityBars{};
    std::array<winui::Led*, 6> recLights{};
    std::array<winui::PadButton*, 6> recPads{};
    std::array<winui::Chip*, 6> slotMuteChips{};
    winui::ModelTitle* slotTitle = nullptr;
    winui::TextLabel* sampleNameLabel = nullptr;
    winui::Chip* editChip = nullptr;
    winui::Chip* clearChip = nullptr;
    winui::Chip* loadChip = nullptr;
    winui::Chip* saveSampleChip = nullptr;
    winui::HSlider* startSlider = nullptr;
    winui::HSlider* endSlider = nullptr;
    winui::HSlider* loopSlider = nullptr;
    winui::MiniKnob* randomStartKnob = nullptr;
    winui::MiniKnob* crossfadeKnob = nullptr;
    winui::Chip* loopModeChip = nullptr;
    winui::Caption* loopCaption = nullptr;
    winui::Caption* crossfadeCaption = nullptr;
    winui::SegDisplay* midiChannelDisplay = nullptr;
    winui::SegDisplay* rootKeyDisplay = nullptr;
    winui::Chip* muteChip = nullptr;
    winui::Chip* soloChip = nullptr;
    winui::Chip* voiceModeChip = nullptr;
    winui::MiniKnob* portamentoKnob = nullptr;
    winui::Chip* lfoPhaseChip = nullptr;
    winui::Chip* lfoTargetChip = nullptr;
    winui::MiniKnob* velToLpfKnob = nullptr;
    winui::Chip* outputChip = nullptr;
    winui::MiniKnob* velToLevelKnob = nullptr;
    std::array<winui::Knob*, 14> samplerKnobs{};
    uint32_t muteMask = 0;
    bool mutePaintValue = false;

    // ---- Dialog actions -------------------------------------------------------------------------
    // The views the actions below drive, created with the other views (null until then). The
    // actions reach them only through these pointers, so each does nothing while its view is missing.
    winui::ChordMemoryPanel* chordMemoryPanel = nullptr;
    winui::PresetBrowser* presetBrowser = nullptr;
    winui::TextEdit* presetNameField = nullptr;
    winui::WaveformDialog* waveformDialog = nullptr;
    winui::TextEdit* waveformNameField = nullptr;
    winui::LoadSampleDialog* loadSampleDialog = nullptr;
    winui::AboutDialog* aboutDialog = nullptr;

    // The editor's file and library code, kept for the editor's life (its state survives a close).
    winui::PresetLibrary& presetLibrary();
    winui::PresetTransfer& presetTransfer();
    winui::SlotAudio& slotAudio();
    winui::SampleExport& sampleExport();
    winui::LoadSampleDialogModel& loadSampleModel();
    // File choosers: by default the desktop's, on the window's loop; a test puts its own in.
    void setFileChooser(ui::FileChooser* chooser);
    // Web addresses: by default xdg-open on the window's loop; a test puts its own in.
    void setUrlOpener(std::function<bool(std::string_view url)> opener);

    // Settings and About.
    void ShowThemeMenu(const winui::CRect& anchor);
    void AddThemeFromFile();
    void RequestDeleteTheme();
    void OpenUrl(const char* url);
    void OpenWebsite();
    void OpenManual();

    // Preset library.
    void TogglePresetBrowser(int mode);
    void RefreshPresetBrowser(bool open);
    std::string PresetNameFromBrowser() const;
    void SelectPresetFolder(int row);
    void ActivatePresetEntry(int row);
    bool LoadPresetFile(const std::filesystem::path& file);
    void SavePresetToLibrary();
    void UseDefaultPresetName();
    void CreatePresetFolder();
    void DeletePresetFolder(int row);
    void DeletePresetFromBrowser(int row);
    void PresetBrowserUp();
    // The preset-name field's text changed: a pending overwrite question is withdrawn.
    void PresetNameEdited();
    void LayoutPresetNameField();
    // The Export/Import submenu beside the editor menu's row exportImportRow, and its choice.
    void ShowExportImportMenu();
    void OnExportImportChoice(int row);
    void ExportCurrentPreset();
    void ExportAllPresets();
    void ImportOnePreset();
    void RunImportAllPresetsDialog();
    int exportImportRow = -1;
    std::vector<int32_t> presetMenuActions;

    // Sample browsing and audition.
    void ToggleLoadSampleDialog();
    void CloseLoadSampleDialog();
    void RefreshLoadSampleDialog();
    void SelectSampleFolder(int row);
    void RemoveLoadDialogFolder(int row);
    void AddSampleFolder();
    void ActivateLoadSampleEntry(int row);
    void DeleteRecording(int row);
    void LoadSampleDialogUp();
    void ToggleSampleChannel();
    void ToggleSampleAudition();
    void SetLoadDialogMonitorLevel(int level);
    // The dialog closed itself: a running audition ends.
    void LoadSampleDialogClosed();
    void ToggleAudition();

    // Waveform editing.
    void ToggleWaveformDialog();
    void CloseWaveformDialog();
    void RefreshWaveformDialog();
    void ReloadWaveformDialogAudio();
    void LayoutWaveformNameField();
    void MoveSelectionStart(int frame);
    void MoveSelectionEnd(int frame);
    void SetSlotSampleGain(int db);
    void SetAuditionMonitorLevel(int level);
    void StartAudition();
    void StopAudition();
    // PLAY pressed starts the audition, released stops it.
    void PlaySelection(bool pressed);
    void TrimSlotToSelection();
    void ResampleSlot(int rate);
    void ReduceSlotSampleRate();
    void ReplaceSlotAudio(std::vector<int16_t> samples, int rate, bool resetSelection, double scale);
    void SaveSelectionAsWav();
    void SaveSlotSampleAsWav();
    // The dialog's undo and redo buttons, and its history label (asks before clearing the history).
    void WaveformUndo();
    void WaveformRedo();
    void AskClearUndoHistory();

    // Document reset, each after a confirmation.
    void InitializeDocument();
    void InitializeSequencerDocument();

    // Chord memory of the current track.
    void ToggleChordMemoryPanel();
    void ApplyChordMemory(const std::array<int, 4>& offsets);
    // Offsets beyond the four shown, kept while the panel is open.
    std::vector<int32_t> chordExtraNotes;

    // ---- Controls -----------------------------------------------------------------------------------
    void valueChanged(winui::Control* control) override;
    // Keys while the editor's window has them; true when used.
    bool OnKeyboardEvent(const ui::KeyEvent& event);

    // ---- Size and zoom --------------------------------------------------------------------------
    double ContentHeight() const;
    double MaxZoom() const;
    void RequestContentResize(double width, double height);
    void ApplySequencerVisibility();
    // The zoom menu's choice: limited to 0.85..MaxZoom, applied to the frame, and the host asked
    // for the new size.
    void SetZoomLevel(double level);

    double contentScale = 1.0;
    double zoom = winui::kInitialZoom;
    int32_t uiMaxWidth = 2000;

    // ---- Document and settings ------------------------------------------------------------------
    winui::EditorModel model;
    winui::EditorThemes themes;
    winui::EditorPreferences preferences;
    std::vector<int32_t> midiMappings;
    bool useSequencer() const { return model.useSequencer; }
    void setUseSequencer(bool use) { model.useSequencer = use; }
    // The top bar measures the preset size again when this is empty.
    std::string presetSizeKey;
    bool firstTick = false;
    bool midiLearnActive = false;
    int midiLearnTarget = -1;

    // The views of the sequencer panel, shown only while the sequencer is.
    std::vector<ui::View*> sequencerViews;
    // The overlays that span the whole content area; they follow its height.
    std::vector<ui::View*> fullFrameDialogs;
    // Text fields that sit on dialogs; re-placed when the content height changes.
    std::function<void()> layoutDialogFields;

private:
    Engine* liveEngine() const;
    // Passes (0, 0, width x s, height x s), s = contentScale x zoom, through checkSizeConstraint
    // to the host frame's resizeView; nothing without a host frame.
    void askHostForSize(double width, double height);
    static void SetChipDimmed(winui::TopBarChip* chip, bool dimmed);
    static void SetPadDimmed(winui::PadButton* pad, bool dimmed);
    winui::EditorThemesHost makeThemesHost();

    // The dialog actions' helpers; the constructor makes them, close lets go of the window's parts.
    struct DialogActions;
    struct DialogActionsDeleter {
        void operator()(DialogActions* actions) const;
    };
    void SetUpDialogActions();
    void ReleaseDialogActions();
    ui::FileChooser* EnsureFileChooser();
    void CommitWaveformEdit();
    winui::DropdownMenuProxy menuProxy_{&dropdownList};
    winui::FileChooserProxy chooserProxy_;
    std::unique_ptr<DialogActions, DialogActionsDeleter> dialogActions_;

    FObject* controller_;
    Engine* engine_;
    WindowFactory windowFactory_;
    std::unique_ptr<winui::EditorWindow> window_;
    winui::EditorFrame* frame_ = nullptr;  // owned by the window's view tree
    platform::RunLoopHandle uiTimer_;
    platform::Subscription keyHook_;
    bool documentLoaded_ = false;
};

} // namespace kep::vst3
