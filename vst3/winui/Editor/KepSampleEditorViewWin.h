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
#include "vst3/EngineEditorView.h"
#include "vst3/HostSizeCorrection.h"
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

namespace winui {
class BarLane;
class ChordMemoryPanel;
class LoadSampleDialog;
class MidiLearnOverlay;
class PresetBrowser;
class SceneEditorDialog;
class SwingKnob;
class ToggleLane;
class WaveformDialog;
class AboutDialog;
struct TextEditLook;
} // namespace winui

// The settings menu's zoom levels, in percent.
inline constexpr int kEditorZoomLevels[] = {100, 125, 150, 175, 200};
// The control tag of the prompt's text field.
inline constexpr int32_t kEditorPromptFieldTag = 5011;

class KepSampleEditorViewWin : public CPluginView,
                               public winui::ControlListener,
                               public winui::EditorDialogs,
                               public EngineEditorView {
public:
    // Makes the window the frame is shown in: parent is the host's window, the size in device
    // pixels, zoom in pixels per content unit. Null when none can be made.
    using WindowFactory =
        std::function<std::unique_ptr<winui::EditorWindow>(void* parent, int width, int height, double zoom)>;

    // The controller is kept referenced while the view exists; the engine may be null.
    KepSampleEditorViewWin(FObject* controller, Engine* engine);
    ~KepSampleEditorViewWin() override;

    const char* isA() const override { return "KepSampleEditorViewWin"; }

    // Runs once when the view goes: the controller that made it stops watching it then.
    void setGoneCallback(std::function<void()> callback) { goneCallback_ = std::move(callback); }
    // The processor withdraws the engine: the editor closes (its preset still goes to the engine)
    // and the view stays empty.
    void dropEngine() override;

    // ---- Plug-in view ---------------------------------------------------------------------------
    void attachedToParent() override;
    void removedFromParent() override;
    // A size the content does not fit (one checkSizeConstraint would change) takes effect, and the
    // host is then asked once for the size checkSizeConstraint gives it.
    tresult onSize(ViewRect* newSize) override;
    tresult canResize() override { return kResultTrue; }
    // Only the width chooses: the content's size at the zoom the width gives (0.85..MaxZoom), at
    // a narrower one where that is higher than the usable part of the screen; left and top stay.
    tresult checkSizeConstraint(ViewRect* rect) override;
    tresult setContentScaleFactor(float factor) override;
    // Keys the host keeps for itself and hands over go through the window's key dispatch, as the
    // window's own keys do: the editor's key handling first, then the text field being edited.
    tresult onKeyDown(char16_t key, int16 keyCode, int16 modifiers) override;
    tresult onKeyUp(char16_t key, int16 keyCode, int16 modifiers) override;

    // ---- Lifecycle ------------------------------------------------------------------------------
    // True at once when a frame exists; false when no window can be opened on the parent. The
    // window opens at the height of the engine's document, and the host is asked once, at the end,
    // for the size the loaded document needs.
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
    // A confirmation whose other button is not "Cancel".
    void AskChoice(const std::string& title, const std::string& message, const std::string& confirmLabel,
                   const std::string& cancelLabel, std::function<void()> onConfirm);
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

    // ---- Notices about the document ----------------------------------------------------------------
    // A message the user must see: shown when no dialog is up (or the window is built), else once
    // the one up is closed; a request that replaces it brings it back once that one is closed. A
    // newer notice takes the place of an earlier one, waiting or shown.
    void ShowNotice(const std::string& title, const std::string& message);
    // The document the notice tells of was replaced: it is neither shown nor waiting any more.
    void WithdrawNotice();
    // The document just loaded read these entries of its slot list as empty slots (none: all read).
    void TellOfUnreadSlots(const std::vector<int>& positions);

    // ---- A project the engine keeps --------------------------------------------------------------
    // A state the processor refused, or a restored preset this editor cannot load. Each newly kept
    // state shows the notice; "Replace" makes the current document and its pattern what the host
    // saves, "Keep" leaves the kept project to be saved.
    void FollowKeptState();
    void ShowKeptStateNotice();
    void ReplaceKeptState();
    // After the document was replaced whole (a preset loaded, the document reset): the user is told
    // again that the project still saves what the engine keeps.
    void RemindOfKeptState();
    // The engine's number for the kept project (0: none) and whether the processor refused it.
    uint64_t keptStateNumber = 0;
    bool keptStateRefused = false;
    // What the last read of the engine's blob gave; the notice tells of a newer version by it.
    PresetLoadOutcome lastLoadOutcome = PresetLoadOutcome::success();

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
    bool CloseTopDialog();
    bool ConfirmTopDialog();
    bool MoveListSelection(int delta);
    bool MoveLoadSampleSelection(int delta);
    bool MovePresetSelection(int delta);
    // A text field being edited ends its editing and reports its text.
    bool EndTextEditing();

    // ---- Size and zoom --------------------------------------------------------------------------
    double ContentHeight() const;
    double MaxZoom() const;
    // The height in pixels of the part of the screen windows may use; none before the window
    // opens or when it cannot tell.
    std::optional<double> UsableScreenHeight() const;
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
    bool midiLearnActive = false;
    int midiLearnTarget = -1;

    // The views of the sequencer panel, shown only while the sequencer is.
    std::vector<ui::View*> sequencerViews;
    // The overlays that span the whole content area; they follow its height.
    std::vector<ui::View*> fullFrameDialogs;
    // Text fields that sit on dialogs; re-placed when the content height changes.
    std::function<void()> layoutDialogFields;

    // ---- Views built by BuildUi --------------------------------------------------------------------
    // A one-line text field over a dialog, hidden until its dialog places it.
    winui::TextEdit* AddDialogTextField(int32_t tag, const winui::TextEditLook& look);
    // Every stored view pointer forgotten (the views went with the frame).
    void clearViewPointers();
    winui::MidiLearnOverlay* samplerLearnOverlay = nullptr;
    winui::MidiLearnOverlay* sceneLearnOverlay = nullptr;
    winui::SceneEditorDialog* sceneEditorDialog = nullptr;
    winui::TextEdit* sceneNameField = nullptr;
    bool PresetBrowserOpen() const;
    bool WaveformDialogOpen() const;

    // ---- Sequencer panel -----------------------------------------------------------------------------
    // The lane kind of each lane-kind chip, top to bottom (tags 3100..3106).
    static const std::array<int, 7> kLaneKindButtons;
    void BuildSequencerPanel();
    void AddSequencerRowCaption(double y, const std::string& text);
    void SyncLaneValueCaptions();
    void SyncContentMarks();

    winui::Chip* resyncChip = nullptr;
    winui::SwingKnob* swingKnob = nullptr;
    std::array<winui::Chip*, 8> sceneChips{};
    winui::Chip* launchResolutionChip = nullptr;
    winui::Chip* sceneCopyChip = nullptr;
    winui::Chip* sceneSwapChip = nullptr;
    winui::ToggleLane* gateLane = nullptr;
    winui::ToggleLane* tieLane = nullptr;
    std::array<winui::Caption*, 16> valueCaptions{};
    winui::BarLane* barLane = nullptr;
    std::array<winui::Chip*, 7> laneKindChips{};
    std::array<winui::Chip*, 4> pageChips{};
    winui::Chip* lastAllChip = nullptr;
    winui::Chip* lastLaneChip = nullptr;
    winui::Chip* resolutionChip = nullptr;
    winui::Chip* playModeChip = nullptr;
    std::array<winui::Chip*, 8> patternChips{};
    winui::Chip* patternCopyChip = nullptr;
    winui::Chip* patternSwapChip = nullptr;
    winui::Chip* clearPatternChip = nullptr;
    winui::Chip* chordMemoryChip = nullptr;
    int selectedLaneKind = 5;
    int currentPage = 0;
    // 0 off, 1 the next lane click sets every lane's last step, 2 only that lane's.
    int lastStepMode = 0;

    // ---- Sequencer panel refresh ---------------------------------------------------------------
    void SyncSequencerPanel();
    void SyncBeatCounter();
    std::string SceneLabel(int scene) const;
    // The current track's pattern at its pattern index; null without a sequencer or track.
    const SequencerPattern* CurrentPattern() const;
    SequencerPattern* CurrentPattern();
    ui::Color CurrentTrackAccentColour() const;
    int32_t CurrentControlTarget(int kind) const;
    // The 64 values of the selected lane kind as the value lane shows them.
    std::array<int32_t, 64> BarLaneValues() const;

    // ---- Lane and step editing ------------------------------------------------------------------
    void SelectLaneKind(int kind);
    void SelectPage(int page);
    void SetLaneStep(int kind, int step, int value);
    void ClearLane();
    void SetLastStepMode(int mode);
    void SetLastStep(int kind, int column);
    void DoubleLength();
    void HalveLength();
    void Transpose(int delta);
    void Rotate(bool left);
    void ResetPattern();
    void ShowResolutionMenu();
    void ShowPlayModeMenu();
    void ShowControlTargetMenu(int kind);
    void ApplyResolutionChoice(int row);
    void ApplyPlayModeChoice(int row);
    void ApplyControlTargetChoice(int row);
    void SetSwingFromKnob();
    int controlTargetLane = 0;

    // ---- Patterns, scenes and launches ----------------------------------------------------------
    struct PendingLaunch {
        bool present = false;
        int scene = -1;
        int pattern = -1;
        int track = 0;
        int targetStep = 0;  // in sixteenths of the transport
        int span = 1;        // sixteenths of one launch-grid unit
    };
    int CurrentSceneIndex() const;
    std::vector<int32_t> ScenePatternIndices(int scene) const;
    void SetTrackPattern(int track, int pattern, bool immediate);
    void SelectPattern(int column);
    void ApplyScene(int scene, bool immediate);
    void LaunchScene(int scene);
    void PressPatternChip(int column);
    void PressSceneChip(int scene);
    void CopyScene();
    void CopyPattern();
    void PasteScene(int scene);
    void SwapScene(int scene);
    void PastePattern(int column);
    void SwapPattern(int column);
    void OpenSceneEditor(int scene);
    void LayoutSceneNameField();
    void SelectSceneEditorPattern(int pattern);
    void CloseSceneEditor();
    void ConfirmSceneEditor();
    void ShowLaunchResolutionMenu();
    void ApplyLaunchResolutionChoice(int row);
    PendingLaunch pendingSceneLaunch;
    PendingLaunch pendingPatternLaunch;
    double lastTransportPosition = 0;
    bool lastPositionValid = false;
    bool sceneCopyMode = false;
    bool sceneSwapMode = false;
    bool patternCopyMode = false;
    bool patternSwapMode = false;
    int blinkCounter = 0;
    struct SceneClick {
        int scene = -1;
        double timeMs = 0;
    };
    SceneClick lastSceneClick;
    std::optional<SequencerChordPreset> sceneClipboard;
    std::optional<SequencerPattern> patternClipboard;
    int editingScene = -1;
    int scenePatternChoice = 0;

    // ---- Sampler panel refresh ----------------------------------------------------------------------
    void SyncSamplerPanel();
    void SyncModulationReadouts();
    std::string CurrentSlotDisplayName() const;
    std::string PresetSizeText();
    void LayoutTopBar();
    bool AnySlotSoloed() const;
    void ClearAllSolo();
    std::string presetSizeText;
    // The engine's modulation of the current slot's control targets 1..11.
    std::array<int32_t, 11> controlModulation{};

    // ---- Control dispatch ---------------------------------------------------------------------------
    // The last-changed label shows the pair for 3000 ms.
    void ShowLastChanged(const std::string& name, const std::string& value);
    void ShowValueText(int32_t tag, int32_t value);
    void RenameCurrentSlot(const std::string& text);
    // The VOLUME knob's 0..1000 as master dB: −48 at 0, 0 at 500, +12 at 1000.
    static int32_t VolumeDbFromKnob(int32_t value);
    // The steady clock in whole milliseconds (the model's clock, which tests replace).
    double NowMs() const;
    double lastChangedDeadline = 0;
    uint32_t recMask = 0;
    bool midiToCurrentSlot = false;

    // ---- Host parameters ------------------------------------------------------------------------------
    static constexpr int kHostParameterKinds = 27;
    static int32_t HostParameterValue(const winui::EditorSlot& slot, int kind);
    // Compares the slot parameters with the values last reported; sends one or two changes as
    // edits, more as the parameters' values without edits, and none when priming.
    void ReportParameterEdits(bool prime);
    // After a restore: what the editor now shows counts as reported; when it loaded the restored
    // document, the host's parameters take what changed without edits.
    void ReportRestoredParameterValues();
    // Settings the engine changed itself count as what the host has; those a learned controller
    // moved (controller-change entries) reach it as values, told once, never as the user's edits.
    void FollowEngineSettingChanges(const std::vector<int32_t>& learnedChanges);
    // The scene the document shows; the one the host has when the editor opens on it or restores it.
    int ShownScene() const;
    void TakeShownSceneAsReported() { lastReportedScene = ShownScene(); }
    struct ParameterChange {
        int32_t slot, kind, value;
    };
    // The values that differ from those last reported, now recorded as reported.
    std::vector<ParameterChange> RecordReportedParameters();
    void SendParameterValues();
    std::array<std::array<int32_t, kHostParameterKinds>, 6> reportedParameters{};

    // ---- Slots ---------------------------------------------------------------------------------------
    void SelectSlot(int slot);
    void ToggleCopySlotMode();
    void CopySlotInto(int target);
    void CopyTrackInto(int source, int target);
    void ClearCurrentSlot();
    void ClearTrackPatterns(int track);

    // ---- Menus -----------------------------------------------------------------------------------------
    static constexpr int kLaunchResolutionMenu_ = 1;
    static constexpr int kStepResolutionMenu = 2;
    static constexpr int kPlayModeMenu = 3;
    static constexpr int kControlTargetMenu_ = 4;
    static constexpr int kEditorMenu = 5;
    void ShowContextMenu();
    void RunEditorMenuAction(int32_t action);
    void ToggleBypassIndividualOutputs();
    void OpenSettingsDialog();
    void ShowAboutDialog();
    int32_t CurrentSequencerColour() const;
    std::vector<int32_t> menuActions;
    bool bypassIndividualOutputs = false;

    // ---- MIDI learn ----------------------------------------------------------------------------------
    static std::string MidiLearnLabel(int id);
    void ToggleMidiLearn();
    void LeaveMidiLearn();
    void SelectMidiLearnTarget(int id);
    void AssignMidiLearnController(int controller);
    void ClearMidiMapping(int id);
    bool SaveMidiMappings(const std::vector<int32_t>& list);
    void SyncMidiLearnViews();

    // ---- UI timer -------------------------------------------------------------------------------------
    void RebuildUi();
    void SyncAllViews();
    void SyncTopBar();
    void SyncSoloChip();
    void SyncPlayhead();
    void UpdateMidiInCaptureChannel();
    void PollFinishedRecordings();
    // The waveform dialog's audition playhead and monitor hold.
    void SyncWaveformDisplays();
    // The current slot's selection, limited to its audio: (start, end) frames; empty without audio.
    std::pair<int32_t, int32_t> CurrentSelectionRange() const;
    void PollIncomingMidi();
    void PollControllerChanges();
    void PollLastControllerSeen();
    void PollSceneLaunchNotices();
    void ReportSceneChange();
    void PollControlModulation();
    void UpdatePendingLaunches();
    void SyncLaunchProgress();
    void SyncModeBlink();
    void SyncPadBlink();
    void ClearLastChangedLabel();
    double lastThemeCheckMs = 0;
    double inputMeterDb = -96.0;
    uint32_t activityMask = 0;
    int lastCaptureChannel = -1;
    int32_t lastControllerSeen = 0;
    int lastReportedScene = -1;
    // The scene the host's "Scene" parameter launched last, until the editor shows it: no edit then.
    int hostSetScene = -1;

    // ---- Step recording --------------------------------------------------------------------------
    struct RecordedStepNote {
        int track = 0;
        int pattern = 0;
        int step = 0;
        int semitone = 0;
        int octave = 0;
        int velocity = 0;
        double beat = 0;  // quantised, in quarter notes of the host's timeline
    };
    void ToggleStepRecord();
    void StepRecordNote(int note, int velocity, int channel, double beat);
    void StepRecordSlotNote(int slot, int note, int channel);
    void FlushPendingStepNotes(bool force);
    void WriteRecordedStep(const RecordedStepNote& entry);
    bool stepRecordEnabled = false;
    std::vector<RecordedStepNote> pendingStepNotes;
    double lastFlushBeat = 0;

private:
    // Sequencer edits end alike: the play configuration rebuilt and sent, an undo step.
    void CommitSequencerEdit();
    void syncLastStepViews();
    // A switch carried out now is sent to the engine; one the engine already made only rebuilds.
    void RebuildOrCommit(bool immediate);
    // Arming a Copy or Swap mode disarms its partner.
    void ToggleMode(bool& mode, bool& partner, const std::function<void()>& onArm);
    // What every slot chip does after its change.
    void slotTail();
    void sendLearnedMappings();
    // The dialogs follow a change of the current slot.
    void SlotSelectionChanging();
    void SlotSelectionChanged();
    // The tags and editor-menu rows whose actions live with the dialogs.
    void DispatchDialogTag(int32_t tag, bool pressed);
    void RunDialogMenuAction(int32_t action);
    Engine* liveEngine() const;
    // Whether the document the engine holds shows the sequencer, decided as LoadDocumentFromEngine
    // decides it: the engine's switch when it holds a preset, else off. Without an engine the
    // current choice stays.
    bool SequencerShownForEngine() const;
    // Passes (0, 0, width x s, height x s), s = contentScale x zoom, through checkSizeConstraint
    // to the host frame's resizeView; nothing without a host frame.
    void askHostForSize(double width, double height);
    static void SetChipDimmed(winui::TopBarChip* chip, bool dimmed);
    static void SetPadDimmed(winui::PadButton* pad, bool dimmed);
    winui::EditorThemesHost makeThemesHost();
    // The modal dialog takes a new request (its notice put aside); closed, it puts the prompt field
    // away, runs `onAccept` when accepted, then shows a waiting notice.
    void SetModalContinuations(std::function<void(const std::string&)> onAccept);
    // The modal dialog takes a new request: a notice it showed waits to come back.
    void PutNoticeAside();
    // The modal dialog closed and its continuation ran: a waiting notice shows when none is up.
    void ShowWaitingNotice();
    struct Notice {
        std::string title;
        std::string message;
    };
    std::optional<Notice> waitingNotice_;
    std::optional<Notice> shownNotice_;  // while the modal dialog shows it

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
    std::function<void()> goneCallback_;
    Engine* engine_;
    bool engineDropped_ = false;
    WindowFactory windowFactory_;
    std::unique_ptr<winui::EditorWindow> window_;
    winui::EditorFrame* frame_ = nullptr;  // owned by the window's view tree
    platform::RunLoopHandle uiTimer_;
    platform::Subscription keyHook_;
    bool documentLoaded_ = false;
    // The last document loaded from the engine was the engine's own, not the reset one.
    bool documentFromEngine_ = false;
    // Opening asks the host for its size once, at its end.
    bool opening_ = false;
    HostSizeCorrection sizeCorrection_;
    platform::RunLoopHandle sizeCorrectionRequest_;
};

} // namespace kep::vst3
