/*
 * Implements the drawn plug-in view. The constructor points the model's delegate and the theme
 * host at this view, reads the preferences and the learned MIDI mappings, and sizes the first rect
 * from the editor size the engine remembers. attachedToParent opens the window, loads the document
 * from the engine's preset blob, builds the widgets and asks the host for a size once. close
 * pushes the document back only when one was loaded, and forgets every widget pointer before the
 * window and its view tree go. The zoom always follows the host's width, and checkSizeConstraint
 * derives the height from it; the engine is reached only through liveEngine, which answers null
 * once the engine leaves the registry.
 */
#include "vst3/winui/Editor/KepSampleEditorViewWin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <utility>

#include "engine/Engine.h"
#include "engine/SequencerConfig.h"
#include "ui/FontLibrary.h"
#include "ui/ViewHost.h"
#include "vst3/EngineRegistry.h"
#include "vst3/KepVst3EngineHookTable.h"
#include "vst3/winui/Document/MidiMappingsFile.h"
#include "vst3/winui/Editor/EditorFrame.h"
#include "vst3/winui/Dialogs/ChordMemoryPanel.h"
#include "vst3/winui/Dialogs/DropdownList.h"
#include "vst3/winui/Dialogs/SceneEditorDialog.h"
#include "vst3/winui/Dialogs/ModalDialog.h"
#include "vst3/winui/Dialogs/SettingsDialog.h"
#include "vst3/winui/Widgets/Background.h"
#include "vst3/winui/Widgets/Chip.h"
#include "vst3/winui/Widgets/TopBarChip.h"
#include "vst3/winui/Editor/TextEdit.h"
#include "vst3/winui/Widgets/Widget.h"
#include "vst3/winui/Editor/X11EditorWindow.h"

namespace kep::vst3 {

using namespace winui;

namespace {

// Period of the repeating timer that runs OnUiTimer, about 30 times a second (1 / 0.033 ≈ 30.3).
constexpr double kUiTimerSeconds = 0.033;

} // namespace

// The theme host's lambdas capture this, as do the model delegate's below; the model reaches the
// view only through these callbacks.
KepSampleEditorViewWin::KepSampleEditorViewWin(FObject* controller, Engine* engine)
    : CPluginView(nullptr), themes(makeThemesHost(), this, &menuProxy_, &chooserProxy_), controller_(controller), engine_(engine) {
    // The reference taken here is given back in the destructor, so the controller stays alive as
    // long as the view.
    if (controller_ != nullptr) controller_->addRef();
    // Starting value only: SequencerShownForEngine keeps it when no live engine exists, so an
    // editor without an engine is sized with the sequencer.
    model.useSequencer = true;
    model.delegate.currentThemeLibraryId = [this] { return themes.CurrentThemeLibraryId(); };
    model.delegate.setUndoButtonDimmed = [this](bool dimmed) { SetChipDimmed(undoChip, dimmed); };
    model.delegate.setRedoButtonDimmed = [this](bool dimmed) { SetChipDimmed(redoChip, dimmed); };
    model.delegate.reportParameterEdits = [this](bool prime) { ReportParameterEdits(prime); };
    model.delegate.syncTopBar = [this] { SyncTopBar(); };
    model.delegate.syncSamplerPanel = [this] { SyncSamplerPanel(); };
    model.delegate.syncSequencerPanel = [this] { SyncSequencerPanel(); };
    model.delegate.syncPlayhead = [this] { SyncPlayhead(); };
    model.delegate.invalidatePresetSizeText = [this] { presetSizeKey.clear(); };
    model.delegate.showAlert = [this](std::string_view title, std::string_view message) {
        ShowAlert(std::string(title), std::string(message));
    };
    model.delegate.showLastChanged = [this](std::string_view name, std::string_view value) {
        ShowLastChanged(std::string(name), std::string(value));
    };
    // Makes dialogActions_, which lives as long as the editor; close only releases its window
    // parts through ReleaseDialogActions.
    SetUpDialogActions();

    // The widest content allowed with the sequencer: a stored value below 2000 is raised to 2000
    // in the file too; a larger stored value stays in the file and the editor uses 2000.
    preferences = loadPreferences();
    // Whatever is stored, uiMaxWidth ends equal to kMaxUiMaxWidth: a value at or above it clamps
    // to it, and one below it takes it in the branch. The file is rewritten only in the second
    // case, so a stored 1500 is saved back as the maximum.
    uiMaxWidth = std::clamp(preferences.drums_ui_max_width, kMinUiMaxWidth, kMaxUiMaxWidth);
    if (preferences.drums_ui_max_width < kMaxUiMaxWidth) {
        uiMaxWidth = kMaxUiMaxWidth;
        preferences.drums_ui_max_width = kMaxUiMaxWidth;
        savePreferences(preferences);
    }
    // Only the low 24 bits (RGB) are kept: a stored 0xFF112233 becomes 0x112233.
    model.sharedSequencerColour = preferences.drums_shared_color_hex & 0xFFFFFF;

    // The learned mappings are copied into the flat int32 list the engine hook takes;
    // ApplyMidiMappingsToEngine sends them once the window opens.
    const MidiMappings mappings = loadMidiMappings();
    midiMappings.assign(mappings.begin(), mappings.end());

    Engine* live = liveEngine();
    // Without a live engine the hook table stays default, and each call through it in this file
    // checks its function pointer first.
    if (live != nullptr) model.hooks = buildEngineHooks(live);
    // The view is as high as the document it will show, so a host makes its window right at once.
    model.useSequencer = SequencerShownForEngine();

    // The zoom is restored from the editor size the engine remembers, which onSize stores as
    // content size times zoom without the content scale. A width of 1536 over the 1024-unit
    // content gives 1.5, which is then limited to kMinZoom..MaxZoom; std::max keeps the clamp's
    // lower bound from exceeding its upper one when MaxZoom is below kMinZoom.
    const double upper = MaxZoom();
    if (live != nullptr && live->editorWidth() > 0 && live->editorHeight() > 0)
        zoom = std::clamp(live->editorWidth() / kContentWidth, kMinZoom, std::max(upper, kMinZoom));
    // Clamped again so that the default kInitialZoom, used when the engine gave no size, obeys the
    // same range.
    zoom = std::clamp(zoom, kMinZoom, std::max(upper, kMinZoom));
    rect_ = ViewRect{0, 0, roundedSide(kContentWidth * zoom), roundedSide(ContentHeight() * zoom)};
    // The height as the rounded width's zoom gives it, so that opening asks for this very size.
    checkSizeConstraint(&rect_);
}

KepSampleEditorViewWin::~KepSampleEditorViewWin() {
    // A host that releases the view without removing it first must not leave a window whose timer
    // and events reach a destroyed editor.
    if (frame_ != nullptr || window_ || documentLoaded_) close();
    // std::exchange empties the callback before calling it, so it runs at most once.
    if (goneCallback_) std::exchange(goneCallback_, {})();
    if (controller_ != nullptr) controller_->release();
}

// close runs first, while engine_ and the hooks still reach the engine, so the document is pushed
// into it. Afterwards liveEngine answers null, the default hooks do nothing, and attachedToParent
// leaves the view empty.
void KepSampleEditorViewWin::dropEngine() {
    close();
    engineDropped_ = true;
    engine_ = nullptr;
    model.hooks = KepVst3EngineHooks{};
}

// Null after dropEngine and also once the engine has left the registry, so a view that outlives
// its engine never calls into it.
Engine* KepSampleEditorViewWin::liveEngine() const {
    return engine_ != nullptr && EngineRegistry::shared().contains(engine_) ? engine_ : nullptr;
}

bool KepSampleEditorViewWin::SequencerShownForEngine() const {
    Engine* engine = liveEngine();
    if (engine == nullptr) return model.useSequencer;
    const KepVst3EngineHooks& hooks = model.hooks;
    // The same test LoadDocumentFromEngine makes: with an empty preset blob the sequencer counts
    // as off, whatever the engine's switch says.
    const bool holdsPreset = hooks.presetBlobSize != nullptr && hooks.presetBlobSize(hooks.engine) > 0;
    return holdsPreset && engine->sequencer().isEnabled();
}

EditorThemesHost KepSampleEditorViewWin::makeThemesHost() {
    EditorThemesHost host;
    // Both answers depend only on frame_, so theme changes before open or after close touch no
    // widget.
    host.frameExists = [this] { return frame_ != nullptr; };
    host.mainContainerExists = [this] { return frame_ != nullptr; };
    host.setFrameBackground = [this](const ui::Color& color) {
        if (frame_ != nullptr) frame_->setBackgroundColor(color);
    };
    host.installThemeNow = [this] {
        if (frame_ != nullptr) frame_->setNeedsDisplay();
    };
    host.libraryIdChanged = [this] { model.RefreshBlobSnapshot(); };
    host.syncSettingsTheme = [this] { SyncSettingsTheme(); };
    host.showLastChanged = [this](std::string_view name, std::string_view value) {
        if (model.delegate.showLastChanged) model.delegate.showLastChanged(name, value);
    };
    return host;
}

// ---- Plug-in view -------------------------------------------------------------------------------

void KepSampleEditorViewWin::attachedToParent() {
    // Without the processor's engine there is nothing left to edit; the view stays empty.
    if (engineDropped_) return;
    // open ignores the platform type and takes systemWindow_ as the host's X11 window ID.
    open(systemWindow_, kPlatformTypeX11EmbedWindowID);
}

void KepSampleEditorViewWin::removedFromParent() { close(); }

tresult KepSampleEditorViewWin::onSize(ViewRect* newSize) {
    if (newSize == nullptr) return kInvalidArgument;
    rect_ = *newSize;
    // The zoom follows only the new width; the height the host chose is kept in rect_ and
    // corrected below when it does not fit.
    zoom = fitZoom(static_cast<double>(rect_.right) - rect_.left, contentScale, MaxZoom());
    // The engine remembers content units times zoom, without contentScale; the constructor divides
    // this by kContentWidth to get the zoom back.
    if (Engine* engine = liveEngine()) engine->setEditorSize(kContentWidth * zoom, ContentHeight() * zoom);
    if (window_) {
        window_->setPixelSize(rect_.right - rect_.left, rect_.bottom - rect_.top);
        window_->setZoom(contentScale * zoom);
        ViewRect fitted = rect_;
        checkSizeConstraint(&fitted);
        // Not from inside the host's own size call: hosts resize their window around it.
        if (sizeCorrection_.shouldAsk(rect_, fitted)) {
            // Deferred with delay 0 onto the window's loop and kept in sizeCorrectionRequest_,
            // which close resets. The lambda reads rect_ when it runs, so an onSize that arrives
            // in between decides the size it corrects.
            sizeCorrectionRequest_ = window_->runLoop().scheduleOnce(0, [this] {
                IPlugFrame* host = getFrame();
                if (host == nullptr) return;
                ViewRect rect = rect_;
                checkSizeConstraint(&rect);
                host->resizeView(plugView(), &rect);
            });
        }
    }
    return kResultOk;
}

tresult KepSampleEditorViewWin::checkSizeConstraint(ViewRect* rect) {
    if (rect == nullptr) return kInvalidArgument;
    // The width is taken in 64 bits so that right minus left cannot overflow; the height comes
    // from the width alone and from the usable screen height.
    const WindowSize size = windowSizeForWidth(int64_t{rect->right} - rect->left, contentScale, MaxZoom(),
                                               ContentHeight(), UsableScreenHeight());
    // Adds a side to an edge and saturates at INT32_MAX: a left of 2,147,483,000 with a width of
    // 1000 gives a right of 2,147,483,647.
    const auto edge = [](int32_t from, int32_t side) {
        return static_cast<int32_t>(std::min<int64_t>(int64_t{from} + side, std::numeric_limits<int32_t>::max()));
    };
    rect->right = edge(rect->left, size.width);
    rect->bottom = edge(rect->top, size.height);
    return kResultOk;
}

tresult KepSampleEditorViewWin::setContentScaleFactor(float factor) {
    // NaN, infinities, zero and negatives are refused; a factor equal to the current one changes
    // nothing.
    if (!std::isfinite(factor) || factor <= 0) return kInvalidArgument;
    const double previous = contentScale;
    if (static_cast<double>(factor) == previous) return kResultOk;
    contentScale = factor;
    contentScale_ = factor;
    // With a window, the new scale is shown at once and the host is asked for the content's new
    // pixel size; without one, only the stored rect is rescaled.
    if (frame_ != nullptr && window_) {
        window_->setZoom(contentScale * zoom);
        askHostForSize(kContentWidth, ContentHeight());
    } else {
        const auto rescale = [&](int32_t from, int32_t to) {
            // Scales each side by the new factor over the old one: a side from 0 to 1024 at a
            // previous 1.0 and a new 2.0 becomes 0 + 2048.
            return from + roundedSide((static_cast<double>(to) - from) / previous * contentScale);
        };
        rect_.right = rescale(rect_.left, rect_.right);
        rect_.bottom = rescale(rect_.top, rect_.bottom);
    }
    return kResultOk;
}

// ---- Lifecycle ----------------------------------------------------------------------------------

bool KepSampleEditorViewWin::open(void* parent, const char* platformType) {
    // A second open while a frame exists does nothing and reports success.
    if (frame_ != nullptr) return true;
    (void)platformType;
    // The faces the widgets ask for ship in the bundle; the desktop need not have them.
    ui::FontLibrary::shared().ensureBundleFontsRegistered();
    ReloadThemeFile(true);
    RefreshThemePalette();
    // The window opens as high as the engine's document needs at the host's width.
    model.useSequencer = SequencerShownForEngine();
    // As in onSize, the zoom comes from the host's current width; s is then device pixels per
    // content unit.
    zoom = fitZoom(static_cast<double>(rect_.right) - rect_.left, contentScale, MaxZoom());

    const double s = contentScale * zoom;
    ViewRect fitted = rect_;
    checkSizeConstraint(&fitted);
    const int width = fitted.right - fitted.left;
    const int height = fitted.bottom - fitted.top;
    if (windowFactory_) {
        window_ = windowFactory_(parent, width, height, s);
    } else {
        std::string error;
        IPtr<IRunLoop> hostLoop = getHostRunLoop();
        // The parent pointer carries the host's X11 window ID, cut to 32 bits.
        window_ = X11EditorWindow::create(hostLoop.get(), static_cast<uint32_t>(reinterpret_cast<uintptr_t>(parent)),
                                          width, height, s, &error);
        if (!window_) std::fprintf(stderr, "KepSampleVST3: the drawn editor's window could not be opened (%s)\n", error.c_str());
    }
    if (!window_) return false;

    // The frame is always made at the height with the sequencer; ApplySequencerVisibility hides
    // the sequencer views when it is off.
    auto frame = std::make_unique<EditorFrame>(kContentWidth, kContentHeightWithSequencer);
    frame->setBackgroundColor(themes.palette().color(PaletteKey::bg));
    // frame_ is a plain pointer into the window's view tree, so close must null it before window_
    // is reset.
    frame_ = static_cast<EditorFrame*>(window_->root().setContentView(std::move(frame)));
    window_->setZoom(s);

    // Lets the engine ask the host for a new size; close clears the callback again.
    if (Engine* engine = liveEngine())
        engine->setResizeCallback([this](double w, double h) { RequestContentResize(w, h); });
    // Order matters: the document is loaded before the blob provider registers and before BuildUi
    // and SyncAllViews, so the widgets first show the loaded document and the undo history starts
    // from it.
    LoadDocumentFromEngine();
    model.RegisterBlobProvider();
    themes.RebuildThemeBitmap();
    BuildUi();
    keyHook_ = window_->root().addKeyMonitor([this](const ui::KeyEvent& event) { return OnKeyboardEvent(event); });
    SyncAllViews();
    ApplyMidiMappingsToEngine();
    ResetUndoHistory();
    // What the host already has is not reported again, whether the editor loaded it or not.
    ReportParameterEdits(true);
    TakeShownSceneAsReported();
    // opening_ stops ApplySequencerVisibility from asking the host for a size, so the request at
    // the end of open is the only one.
    opening_ = true;
    ApplySequencerVisibility();
    opening_ = false;
    // Reset so that any state the engine keeps counts as newly kept for this window, which lets
    // FollowKeptState show its notice.
    keptStateNumber = 0;
    FollowKeptState();
    // The window is there now; a notice about the loaded document waits behind any kept notice.
    ShowWaitingNotice();

    uiTimer_ = window_->runLoop().scheduleRepeating(kUiTimerSeconds, [this] { OnUiTimer(); });
    // The one size request of an opening: the loaded document's height at the fitted zoom.
    rect_ = ViewRect{0, 0, roundedSide(kContentWidth * s), roundedSide(ContentHeight() * s)};
    checkSizeConstraint(&rect_);
    askHostForSize(kContentWidth, ContentHeight());
    return true;
}

void KepSampleEditorViewWin::close() {
    // Teardown order: learn mode, the timer and the pending size request go first. The document
    // goes back to the engine while the blob provider is still registered, and every widget
    // pointer is forgotten before window_.reset destroys the views.
    midiLearnActive = false;
    midiLearnTarget = -1;
    uiTimer_ = {};
    sizeCorrectionRequest_ = {};
    sizeCorrection_.reset();
    // Only a document that came from the engine goes back: an editor whose window never opened
    // would otherwise replace the project's preset with an empty one.
    if (std::exchange(documentLoaded_, false)) model.PushPresetBlobToEngine();
    model.UnregisterBlobProvider();
    if (Engine* engine = liveEngine()) engine->setResizeCallback({});
    keyHook_ = {};
    frame_ = nullptr;
    clearViewPointers();
    ReleaseDialogActions();
    window_.reset();
    themes.themeRebuildPending = false;
}

// Each pointer here names a view owned by the window's tree. A newly stored view pointer must be
// added to this list, or it points at a destroyed view once close resets the window.
void KepSampleEditorViewWin::clearViewPointers() {
    background = nullptr;
    lastChangedLabel = nullptr;
    midiToSlotChip = nullptr;
    presetNameButton = nullptr;
    presetSizeLabel = nullptr;
    masterVolumeKnob = nullptr;
    undoChip = redoChip = soloClearChip = midiLearnExitChip = stepRecordChip = sequencerChip = nullptr;
    presetLibraryChip = saveChip = contextMenuChip = nullptr;
    dropdownList = nullptr;
    settingsDialog = nullptr;
    modalDialog = nullptr;
    promptField = nullptr;
    copyChip = editChip = clearChip = loadChip = saveSampleChip = nullptr;
    slotPads = {};
    inputMeter = nullptr;
    inputModeToggle = nullptr;
    inputKnob = monitorKnob = nullptr;
    slotLights = {};
    slotActivityBars = {};
    recLights = {};
    recPads = {};
    slotMuteChips = {};
    slotTitle = nullptr;
    sampleNameLabel = nullptr;
    startSlider = endSlider = loopSlider = nullptr;
    randomStartKnob = crossfadeKnob = portamentoKnob = velToLpfKnob = velToLevelKnob = nullptr;
    loopModeChip = muteChip = soloChip = voiceModeChip = lfoPhaseChip = lfoTargetChip = outputChip = nullptr;
    loopCaption = crossfadeCaption = nullptr;
    midiChannelDisplay = rootKeyDisplay = nullptr;
    samplerKnobs = {};
    samplerLearnOverlay = sceneLearnOverlay = nullptr;
    sceneEditorDialog = nullptr;
    sceneNameField = presetNameField = waveformNameField = nullptr;
    chordMemoryPanel = nullptr;
    presetBrowser = nullptr;
    waveformDialog = nullptr;
    loadSampleDialog = nullptr;
    aboutDialog = nullptr;
    resyncChip = launchResolutionChip = sceneCopyChip = sceneSwapChip = nullptr;
    swingKnob = nullptr;
    sceneChips = {};
    gateLane = tieLane = nullptr;
    valueCaptions = {};
    barLane = nullptr;
    laneKindChips = {};
    pageChips = {};
    lastAllChip = lastLaneChip = resolutionChip = playModeChip = nullptr;
    patternChips = {};
    patternCopyChip = patternSwapChip = clearPatternChip = chordMemoryChip = nullptr;
    sequencerViews.clear();
    fullFrameDialogs.clear();
}

void KepSampleEditorViewWin::LoadDocumentFromEngine() {
    model.ResetDocument();
    const KepVst3EngineHooks& hooks = model.hooks;
    // The generation read here is the one presetBlobRead reports below, together with whether the
    // load succeeded.
    if (hooks.restoredBlobGeneration != nullptr) model.restoredBlobGeneration = hooks.restoredBlobGeneration(hooks.engine);

    std::string blob;
    if (hooks.presetBlobSize != nullptr && hooks.copyPresetBlob != nullptr) {
        const int32_t size = hooks.presetBlobSize(hooks.engine);
        if (size > 0) {
            // The buffer is filled up to size and then trimmed to the copied count. Of 500, a
            // count of 480 keeps 480 bytes, a count above 500 keeps 500, and zero or a negative
            // count leaves it empty, so it is treated as no preset.
            blob.assign(static_cast<size_t>(size), '\0');
            const int32_t copied = hooks.copyPresetBlob(hooks.engine, reinterpret_cast<uint8_t*>(blob.data()), size);
            blob.resize(copied > 0 ? static_cast<size_t>(std::min(copied, size)) : 0);
        }
    }
    const bool loaded = !blob.empty();
    bool restoredSequencer = false;
    std::vector<int> unreadSlots;
    // An empty blob counts as a successful load, so presetBlobRead reports 1 for it.
    lastLoadOutcome = PresetLoadOutcome::success();
    if (loaded) {
        lastLoadOutcome = model.LoadRestoredDocument(blob, &unreadSlots);
        if (lastLoadOutcome.isSuccess()) {
            themes.ApplyDocumentTheme(model.document.theme_id);
            restoredSequencer = model.rawSequencerJson.has_value() && model.sequencerPresent;
        }
    } else {
        // Without a preset the model loads its sequencer document instead.
        model.LoadSequencerDocument();
    }
    // The engine keeps what this editor could not load; from now on it takes this editor's
    // document, unless the host restored another project meanwhile.
    if (hooks.presetBlobRead != nullptr)
        hooks.presetBlobRead(hooks.engine, model.restoredBlobGeneration, lastLoadOutcome.isSuccess() ? 1 : 0);

    if (Engine* engine = liveEngine()) {
        if (loaded) {
            // With a preset the engine's sequencer switch decides; without one the sequencer is
            // hidden and also switched off in the engine.
            model.useSequencer = engine->sequencer().isEnabled();
        } else {
            model.useSequencer = false;
            if (hooks.setEnabled != nullptr) hooks.setEnabled(hooks.engine, false);
        }
        // A document with a sequencer block rebuilds the play configuration from it. One without
        // adopts the engine's kept configuration, but only when that buffer is full-sized and
        // starts with kConfigBufferMagic.
        if (model.sequencerPresent) {
            model.RebuildSequencerConfig();
            // A project whose sequencer block was lost or is older than its document plays the
            // pattern the editor shows, and saves it.
            if (restoredSequencer &&
                engine->sequencer().keptConfigBuffer() != encodeConfigBuffer(model.sequencerConfig))
                model.PushSequencerConfig();
        } else {
            const std::vector<int32_t> kept = engine->sequencer().keptConfigBuffer();
            if (kept.size() >= static_cast<size_t>(kConfigBufferSize) && kept[0] == kConfigBufferMagic)
                model.sequencerConfig = engine->sequencer().decodeConfigBuffer(kept.data());
        }
    }
    model.RefreshBlobSnapshot();
    presetSizeKey.clear();
    documentLoaded_ = true;
    // True only for a non-empty blob that loaded; the document used for an empty or unreadable
    // blob leaves it false.
    documentFromEngine_ = loaded && lastLoadOutcome.isSuccess();
    // Only a document loaded names unread slots; any other outcome withdraws an earlier notice.
    TellOfUnreadSlots(unreadSlots);
}

void KepSampleEditorViewWin::ReloadThemeFile(bool force) { themes.SyncThemeFromFile(force); }

void KepSampleEditorViewWin::RefreshThemePalette() { themes.PublishPalette(); }

void KepSampleEditorViewWin::ResetUndoHistory() { model.ResetUndoHistory(); }

void KepSampleEditorViewWin::ApplyMidiMappingsToEngine() {
    const KepVst3EngineHooks& hooks = model.hooks;
    // An empty list sends nothing, so any mappings the engine already holds stay.
    if (hooks.applyMidiMappings == nullptr || midiMappings.empty()) return;
    hooks.applyMidiMappings(hooks.engine, midiMappings.data(), static_cast<int32_t>(midiMappings.size()));
}

// ---- Size and zoom ------------------------------------------------------------------------------

double KepSampleEditorViewWin::ContentHeight() const { return contentHeight(model.useSequencer); }

double KepSampleEditorViewWin::MaxZoom() const { return maxZoom(model.useSequencer, uiMaxWidth); }

// A visible height of 1080 points at a window zoom of 1.25 gives 1350 pixels. The result is null
// before open, without a view host, or for a height that is not positive or is NaN, which the !(>
// 0) test catches.
std::optional<double> KepSampleEditorViewWin::UsableScreenHeight() const {
    if (!window_) return std::nullopt;
    ui::ViewHost* host = window_->root().host();
    const std::optional<ui::Size> screen = host != nullptr ? host->visibleScreenSize() : std::nullopt;
    if (!screen || !(screen->height > 0)) return std::nullopt;
    // The window tells points of its zoom; the screen has whole pixels.
    return std::round(screen->height * window_->zoom());
}

void KepSampleEditorViewWin::askHostForSize(double width, double height) {
    IPlugFrame* host = getFrame();
    if (host == nullptr) return;
    // The same scale the window uses: content units times contentScale times zoom, then fitted by
    // checkSizeConstraint before the host sees it.
    const double s = contentScale * zoom;
    ViewRect rect{0, 0, roundedSide(width * s), roundedSide(height * s)};
    checkSizeConstraint(&rect);
    host->resizeView(plugView(), &rect);
}

void KepSampleEditorViewWin::RequestContentResize(double width, double height) { askHostForSize(width, height); }

void KepSampleEditorViewWin::SetZoomLevel(double level) {
    // NaN is ignored; infinities clamp to the ends of the range.
    if (std::isnan(level)) return;
    zoom = std::clamp(level, kMinZoom, std::max(MaxZoom(), kMinZoom));
    if (window_) window_->setZoom(contentScale * zoom);
    RequestContentResize(kContentWidth, ContentHeight());
}

void KepSampleEditorViewWin::ApplySequencerVisibility() {
    const bool show = model.useSequencer;
    // A view counts as shown only when it is not hidden and its opacity is above zero, and only
    // views whose state changes are redrawn.
    for (ui::View* view : sequencerViews) {
        if (view == nullptr) continue;
        const bool visible = !view->isHidden() && view->opacity() > 0;
        if (visible == show) continue;
        view->setNeedsDisplay();
        view->setHidden(!show);
    }
    if (!show) {
        // The sequencer's overlays go with it; the list closes whichever panel opened it.
        if (dropdownList != nullptr) dropdownList->Close();
        // The chord memory panel is put away directly, with its drag and press state reset, so
        // reopening it starts with no drag or press.
        if (chordMemoryPanel != nullptr && chordMemoryPanel->shown) {
            chordMemoryPanel->shown = false;
            chordMemoryPanel->dragColumn = -1;
            chordMemoryPanel->pressedButton = 0;
            chordMemoryPanel->pressInside = true;
            chordMemoryPanel->setVisible(false);
            chordMemoryPanel->invalid();
        }
        if (sceneEditorDialog != nullptr && sceneEditorDialog->shown) CloseSceneEditor();
        // Scene editing ends whether or not its dialog was shown.
        editingScene = -1;
        scenePatternChoice = 0;
        LayoutSceneNameField();
    }
    // Every full-frame overlay takes the new content height; those that already match are left
    // untouched.
    const ui::Rect content{0, 0, kContentWidth, ContentHeight()};
    for (ui::View* dialog : fullFrameDialogs) {
        if (dialog == nullptr || dialog->frame() == content) continue;
        dialog->setNeedsDisplay();
        dialog->setFrame(content);
        dialog->setNeedsDisplay();
    }
    LayoutPresetNameField();
    LayoutWaveformNameField();
    LayoutModalPromptField();
    if (layoutDialogFields) layoutDialogFields();
    if (frame_ != nullptr) frame_->setNeedsDisplay();
    // Outside open, the host is asked at once for the content's new height.
    if (!opening_) askHostForSize(kContentWidth, ContentHeight());
}

} // namespace kep::vst3
