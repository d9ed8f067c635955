// The sampler canvas: copy targets and copy-mode cancel, panel colours, the MIDI-learn overlay,
// and the file panels the store asks for.

#include "KepSampleEditor/Controls/KepPlaceModifier.h"
#include "KepSampleEditor/Window/DrumsSamplerDialogLayer.h"
#include "KepSampleEditor/Window/MidiLearnHotspot.h"
#include "KepSampleEditor/Window/MidiLearnOverlay.h"
#include "Shared/WavCodec.h"
#include "platform/AtomicFile.h"
#include "tests/KepSampleEditor/WindowTestSupport.h"
#include "ui/ScriptedFileChooser.h"

#include <fstream>

namespace kep {
namespace {

using test::centerOf;
using test::findShown;

// Each case pairs a canvas point with whether isCopyTargetPoint must accept it; the fractional
// coordinates probe target edges, which must count as inside.
TEST(WindowCanvasTargets, CopyTargetsIncludeTheirEdges) {
  const std::pair<ui::Point, bool> cases[] = {
      {{185.34, 79.98}, true},  {{509.72, 204.98}, true}, {{320, 95}, true},   {{420, 95}, false},
      {{215.8, 95}, false},     {{305.295, 108.78}, true}, {{461.55, 176.98}, true}, {{461.5, 190}, false},
      {{400, 109}, false},
  };
  for (const auto& [p, expected] : cases) {
    // Streaming the point into the failure message tells which of the nine cases failed, since
    // they all share one line.
    EXPECT_EQ(KepAppView::isCopyTargetPoint(p), expected) << p.x << ", " << p.y;
  }
}

// The fixture shows the full window before each test; putSample gives one slot a complete sample
// so that copy mode has a source.
class WindowCanvas : public test::WindowTest {
protected:
  WindowCanvas() { show(); }
  void putSample(int slot) {
    SamplePreset preset = store.preset();
    // 4410 samples at 44100 Hz make a tenth of a second; length and end are set to the same count
    // so the slot holds the whole sample.
    preset.slots[slot].sampleData = SampleBytes(*encodeWAV(std::vector<int16_t>(4410, 1000), 44100));
    // The ID is unique per slot, so a finished copy shows up as two slots sharing one ID.
    preset.slots[slot].sampleID = "id" + std::to_string(slot);
    preset.slots[slot].sampleLengthSmpl = 4410;
    preset.slots[slot].sampleEndSmpl = 4410;
    // The preset is copied, edited and set back whole, and settle lets the canvas catch up before
    // the test presses anything.
    store.preset.set(preset);
    settle();
  }
};

TEST_F(WindowCanvas, CopyModeEndsOnAPressOutsideItsTargets) {
  putSample(0);
  click(onCanvas({420, 95}));
  EXPECT_FALSE(store.copySourceSlotIndex());  // nothing to end: nothing changes

  click(onCanvas({485.6, 191}));  // COPY arms the selected slot
  EXPECT_EQ(store.copySourceSlotIndex(), 0);
  // A drag that starts on a pad is judged by its start only, and the pad takes no release
  // outside it: the copy stays armed.
  window.drag(onCanvas({320, 95}), onCanvas({600, 250}));
  EXPECT_EQ(store.copySourceSlotIndex(), 0);
  click(onCanvas({420, 95}));  // just right of the last pad
  EXPECT_FALSE(store.copySourceSlotIndex());
  // The cancelled copy wrote nothing into slot index 5.
  EXPECT_FALSE(store.preset().slots[5].sampleData);

  click(onCanvas({485.6, 191}));
  click(onCanvas({320, 95}));  // pad 4 takes the copy
  // The pad that takes the copy also becomes selected, and copy mode ends.
  EXPECT_FALSE(store.copySourceSlotIndex());
  EXPECT_EQ(store.selectedSlotIndex(), 3);
  EXPECT_EQ(store.preset().slots[3].sampleID, store.preset().slots[0].sampleID);
}

TEST_F(WindowCanvas, GroupsAnswerAtTheirPlaces) {
  std::vector<SamplePreset> adopted;
  // Records every preset the store hands to the host, so the knob edit below can be checked on the
  // host side too.
  store.hostedAdoptPreset = [&](const SamplePreset& p) { adopted.push_back(p); };
  click(onCanvas({360.5, 94.4}));  // pad 5
  EXPECT_EQ(store.selectedSlotIndex(), 4);
  click(onCanvas({240.5, 195.4}));  // "M" of slot 2
  EXPECT_TRUE(store.preset().slots[1].mute);

  const int64_t lpf = store.preset().slots[4].filterLpf;
  // A 40-point drag on the LPF knob of the selected slot index 4 must change the stored value, and
  // the last adopted preset must carry the same value.
  window.drag(onCanvas({691.9, 286.6}), onCanvas({691.9, 326.6}));  // the LPF knob, downwards
  settle();
  EXPECT_NE(store.preset().slots[4].filterLpf, lpf);
  // This guards adopted.back() on the next line.
  ASSERT_FALSE(adopted.empty());
  EXPECT_EQ(adopted.back().slots[4].filterLpf, store.preset().slots[4].filterLpf);

  click(onCanvas({599.3, 191}));  // LOAD
  EXPECT_TRUE(store.isLoadDialogPresented());
  // The LOAD press raises both the store flag and the load host in the dialog layer.
  EXPECT_NE(rootView->samplerDialogLayer()->host(DrumsSamplerDialogLayer::load), nullptr);
  save("canvas-groups-load-dialog");
}

TEST_F(WindowCanvas, PanelColoursFromTheThemeWithFallbacks) {
  // The tolerance 0.01 allows for rounding of 8-bit channels.
  const ui::Color panel = window.pixelAt(onCanvas({500, 230}));
  EXPECT_NEAR(panel.red, 0x14 / 255.0, 0.01);
  EXPECT_NEAR(panel.blue, 0x18 / 255.0, 0.01);
  KepKnobTheme theme = KepKnobTheme::builtInDefault();
  // Colours are packed RGBA, so 0x203040FF gives the blue 0x40 checked below and 0xFF0000FF gives
  // a divider red above 0.9.
  theme.colors[KepThemeColor::panelBg] = 0x203040FF;
  theme.colors[KepThemeColor::panelDivider] = 0xFF0000FF;
  setActiveTheme(theme);
  settle();
  EXPECT_NEAR(window.pixelAt(onCanvas({500, 230})).blue, 0x40 / 255.0, 0.01);
  EXPECT_GT(window.pixelAt(onCanvas({162.4, 140})).red, 0.9);  // divider 1
  save("canvas-theme-colours");
}

TEST_F(WindowCanvas, MidiLearnOverlaySelectsClearsAndBlocks) {
  EXPECT_EQ(canvas().midiLearnOverlay(), nullptr);
  // The overlay exists only while the learn flag is set, and only after settle.
  store.isMIDILearnActive.set(true);
  settle();
  ASSERT_NE(canvas().midiLearnOverlay(), nullptr);

  auto* mute = static_cast<MidiLearnHotspot*>(shown("learn." + midiLearnLabel(MIDILearnElement::mute)));
  ASSERT_NE(mute, nullptr);
  // Each hotspot sits in a KepPlaceModifier whose rect fixes its place on the canvas.
  EXPECT_EQ(static_cast<KepPlaceModifier*>(mute->parent())->rect(), (KepRect{93.59, 254.5, 54, 26}));

  // A single tap selects once no second tap follows.
  auto* lpf = shown("learn." + midiLearnLabel(MIDILearnElement::filterLpf));
  // A single tap waits one loop turn to rule out a second tap, so right after the click nothing is
  // selected yet.
  clickView(lpf);
  EXPECT_FALSE(store.midiLearnSelection());
  loop.advance(1);
  EXPECT_EQ(store.midiLearnSelection(), MIDILearnElement::filterLpf);
  clickView(shown("learn." + midiLearnLabel(MIDILearnElement::filterHpf)));
  loop.advance(1);
  EXPECT_EQ(store.midiLearnSelection(), MIDILearnElement::filterHpf);

  // A double tap on an unbound control changes nothing; on a bound one it removes the binding.
  auto* level = static_cast<MidiLearnHotspot*>(shown("learn." + midiLearnLabel(MIDILearnElement::outputLevel)));
  // Two raw window clicks in one turn form a double tap; on the unbound output level it leaves the
  // HPF selection in place.
  window.click(centerOf(level));
  window.click(centerOf(level));
  loop.advance(1);
  EXPECT_EQ(store.midiLearnSelection(), MIDILearnElement::filterHpf);
  MIDIMappings mappings;
  mappings.ccByElement[MIDILearnElement::outputLevel] = 74;
  // Binding CC 74 through the store makes the hotspot report 74 as its bound controller.
  store.midiMappings.set(mappings);
  settle();
  EXPECT_EQ(level->boundController(), 74);
  save("canvas-midi-learn");
  std::vector<int32_t> sent;
  // Copies the whole record sent to the host, one entry per learn element, so the removed binding
  // can be checked as 0 at its index.
  store.hostedApplyMIDIMappings = [&](const auto& record) { sent.assign(record.begin(), record.end()); };
  window.click(centerOf(level));
  window.click(centerOf(level));
  settle();
  EXPECT_EQ(level->boundController(), 0);
  ASSERT_EQ(sent.size(), kMIDILearnElementCount);
  EXPECT_EQ(sent[static_cast<size_t>(MIDILearnElement::outputLevel)], 0);
  ASSERT_TRUE(store.lastChangedControlInfo());
  EXPECT_EQ(store.lastChangedControlInfo()->name, "MIDI LEARN");

  // Presses on the panel away from the hotspots reach nothing; the top bar still answers.
  store.copySourceSlotIndex.set(0);
  click(onCanvas({300, 150}));
  // viewAt shows that the blocker is the topmost view at that point, so the press goes no further.
  EXPECT_EQ(shown("learn.blocker"), window.root().viewAt(onCanvas({300, 150})));
  // Leaving through the top bar clears the selection and removes the overlay.
  clickView(shown("Exit MIDI Learn"));
  EXPECT_FALSE(store.isMIDILearnActive());
  EXPECT_FALSE(store.midiLearnSelection());
  EXPECT_EQ(canvas().midiLearnOverlay(), nullptr);
}

// Installs a scripted chooser in the root view's environment, so each panel request is recorded
// and answered from the script.
class WindowFilePanels : public WindowCanvas {
protected:
  WindowFilePanels() {
    chooser = std::make_shared<ui::ScriptedFileChooser>(loop);
    rootView->setEnvironment(KepFileChooserKey, std::shared_ptr<ui::FileChooser>(chooser));
    settle();
  }
  std::filesystem::path writeTemp(const std::string& name, const std::string& text) {
    // A fresh uuid-named folder per call keeps files from separate calls apart.
    const auto folder = storage.path() / ("temp-" + platform::newUuidString());
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name) << text;
    return folder / name;
  }
  static std::string read(const std::filesystem::path& file) {
    std::ifstream in(file);
    // Reads the whole file as text; a file that cannot be opened yields an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::shared_ptr<ui::ScriptedFileChooser> chooser;
};

TEST_F(WindowFilePanels, OpenPanelsAskOncePerKindAndReportCancel) {
  // The answer is queued before the flag rises, so the first request takes it.
  chooser->answerCancelled();
  store.isThemeFilePickerPresented.set(true);
  store.isThemeFilePickerPresented.set(false);
  store.isThemeFilePickerPresented.set(true);  // while the first is still up
  // The second raise while the first panel is pending must not open another, so there is one
  // request.
  ASSERT_EQ(chooser->requests().size(), 1u);
  EXPECT_EQ(chooser->requests()[0].mode, ui::FileChooserRequest::Mode::openFile);
  ASSERT_EQ(chooser->requests()[0].filters.size(), 1u);
  EXPECT_EQ(chooser->requests()[0].filters[0].patterns.front(), "*.json");
  // settle delivers the scripted cancel: the flag drops, no dialog appears and the panel state is
  // inactive.
  settle();
  EXPECT_FALSE(store.isThemeFilePickerPresented());
  EXPECT_FALSE(store.dialog());
  EXPECT_FALSE(canvas().panelState().themeFilePanelActive);

  chooser->answerCancelled();
  store.isExportFolderPickerPresented.set(true);
  EXPECT_EQ(chooser->requests().back().mode, ui::FileChooserRequest::Mode::openFolder);
  settle();
  EXPECT_FALSE(store.isExportFolderPickerPresented());
  EXPECT_FALSE(store.dialog());

  // An OK without any path counts as a cancel.
  chooser->answer({});
  store.isImportOnePresetPickerPresented.set(true);
  settle();
  EXPECT_FALSE(store.isImportOnePresetPickerPresented());
  EXPECT_FALSE(store.dialog());
}

TEST_F(WindowFilePanels, SaveReplacesTheDestinationAndDiscardsTheTemporaryFile) {
  const auto destination = storage.path() / "Kick.wav";
  // The destination already holds "old", so the check below shows it was replaced.
  std::ofstream(destination) << "old";
  // The store prepares its own temporary file; the panel copies it to the chosen place.
  chooser->answer({destination});
  const std::vector<uint8_t> wav{'R', 'I', 'F', 'F'};
  // The store writes the bytes to its own temporary file and raises the save panel, proposing that
  // file's name.
  store.beginSaveSlotSample(wav, "Kick");
  ASSERT_TRUE(store.slotSampleSaveTempURL());
  const auto temp = *store.slotSampleSaveTempURL();
  ASSERT_EQ(chooser->requests().size(), 1u);
  EXPECT_EQ(chooser->requests().back().mode, ui::FileChooserRequest::Mode::saveFile);
  EXPECT_EQ(chooser->requests().back().proposedName, temp.filename().string());
  settle();
  // The destination holds exactly the four bytes, and the flag, the temporary URL and the file
  // itself are all gone.
  EXPECT_EQ(read(destination), "RIFF");
  EXPECT_FALSE(store.isSlotSampleSavePickerPresented());
  EXPECT_FALSE(store.slotSampleSaveTempURL());
  EXPECT_FALSE(std::filesystem::exists(temp));
}

TEST_F(WindowFilePanels, SaveFailureIsReportedAndKeepsNothing) {
  // The chosen path is in a folder that does not exist, so writing there fails.
  chooser->answer({storage.path() / "no-such-folder" / "Snare.wav"});
  store.beginSaveSlotSample(std::vector<uint8_t>{'R', 'I', 'F', 'F'}, "Snare");
  const auto temp = *store.slotSampleSaveTempURL();
  settle();
  ASSERT_TRUE(store.dialog());
  EXPECT_EQ(store.dialog()->title, "Save sample");
  // rfind at position 0 checks only that the message starts with this prefix.
  EXPECT_EQ(store.dialog()->message->rfind("Could not save the file. ", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(temp));
  // Even on failure the temporary file is deleted and the panel is marked inactive.
  EXPECT_FALSE(canvas().panelState().slotSampleSavePanelActive);
}

TEST_F(WindowFilePanels, ASaveRequestWithoutItsFileShowsNothing) {
  // No file has been prepared for the export, so raising its flag sends nothing to the chooser.
  store.isPresetExportPickerPresented.set(true);
  EXPECT_TRUE(chooser->requests().empty());
}

}  // namespace
}  // namespace kep
