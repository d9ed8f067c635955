// The top bar: its texts, where the shifting elements stand, the state buttons and their colours,
// undo and redo, the volume readout, and the logo menu.

#include "KepSampleEditor/Controls/KepPlaceModifier.h"
#include "KepSampleEditor/Window/DrumsSamplerDialogLayer.h"
#include "KepSampleEditor/Window/KepTopBar.h"
#include "KepSampleEditor/Window/KepTopBarStateButton.h"
#include "KepSampleEditor/Window/TopBarFloppyDiskIcon.h"
#include "tests/KepSampleEditor/WindowTestSupport.h"
#include "ui/SymbolView.h"

namespace kep {
namespace {

using test::centerOf;
using test::findLabel;
using test::findShown;

// The constructor shows the editor's root view, so every test starts with the top bar on screen.
class WindowTopBar : public test::WindowTest {
protected:
  WindowTopBar() { show(); }
  KepTopBar& bar() { return *canvas().topBar(); }
  // The canvas rectangle an element was placed at.
  KepRect placed(const std::string& id) {
    ui::View* v = shown(id);
    EXPECT_NE(v, nullptr) << id;
    return v ? static_cast<KepPlaceModifier*>(v->parent())->rect() : KepRect{};
  }
  // The slot's solo is changed on a copy of the preset, the whole preset is stored again, and the
  // window settles so the bar can react.
  void soloSlot(int slot, bool solo) {
    SamplePreset p = store.preset();
    p.slots[static_cast<size_t>(slot)].solo = solo;
    store.preset.set(p);
    settle();
  }
  // Records, in order, which of the store's hooks the buttons called.
  std::vector<std::string> calls;
};

TEST_F(WindowTopBar, ShowsThePresetAndItsButtons) {
  for (const char* text : {"New Preset", "Sequencer", "Presets", "Save"}) EXPECT_TRUE(hasText(text)) << text;
  ASSERT_NE(shown("presetSize"), nullptr);
  const std::string size = static_cast<ui::Label*>(shown("presetSize"))->text();
  // The preset size label is checked only for its " KB" unit, since the number depends on the
  // preset.
  EXPECT_NE(size.find(" KB"), std::string::npos) << size;
  SamplePreset p = store.preset();
  p.presetName = "Night Drums";
  store.preset.set(p);
  settle();
  EXPECT_TRUE(hasText("Night Drums"));
  save("topbar");
}

TEST_F(WindowTopBar, ElementsShiftWhileTheSequencerIsOff) {
  // MIDI learn is on and a slot is soloed, so the "S" and "Exit MIDI Learn" buttons are both shown
  // for the cases below.
  store.isMIDILearnActive.set(true);
  soloSlot(4, true);
  struct Case {
    const char* id;
    double on, off;
  };
  // Every listed element moves 70 points to the right when the sequencer is off. For example, "S"
  // stands at 458 with the sequencer on and at 528 with it off. At the same time the "Rec" button
  // goes away.
  const Case cases[] = {{"S", 458, 528}, {"Exit MIDI Learn", 374, 444}, {"arrow.uturn.backward", 546, 616},
                        {"arrow.uturn.forward", 588, 658}};
  for (bool sequencer : {true, false}) {
    store.drumsSequencerEnabled.set(sequencer);
    settle();
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(placed(c.id).x, sequencer ? c.on : c.off) << c.id;
    EXPECT_EQ(shown("Rec") != nullptr, sequencer);
  }
}

TEST_F(WindowTopBar, StateButtonsActOnTheStore) {
  // MIDI capture toggles and says so.
  clickView(shown("MIDI capture"));
  EXPECT_TRUE(store.midiInCaptureEnabled());
  // Turning MIDI capture on also writes a readout, with the button's name and ON.
  EXPECT_EQ(store.lastChangedControlInfo(), (LastChangedControlInfo{"MIDI to current slot :", "ON"}));
  EXPECT_TRUE(static_cast<KepTopBarStateButton*>(shown("MIDI capture"))->isOn());

  // "S" is there only while a slot is soloed and turns every solo off as one undo step.
  EXPECT_EQ(shown("S"), nullptr);
  soloSlot(2, true);
  soloSlot(5, true);
  const size_t steps = store.undoStack().size();
  clickView(shown("S"));
  for (const SampleSlot& slot : store.preset().slots) EXPECT_FALSE(slot.solo);
  EXPECT_EQ(store.undoStack().size(), steps + 1);
  EXPECT_EQ(store.lastChangedControlInfo(), (LastChangedControlInfo{"SOLO", "ALL OFF"}));
  // Once every solo is off, the "S" button goes away again.
  EXPECT_EQ(shown("S"), nullptr);

  // "Sequencer" and "Rec" go through the joint store's hooks; without them they do nothing.
  clickView(shown("Sequencer"));
  clickView(shown("Rec"));
  EXPECT_TRUE(store.drumsSequencerEnabled());
  store.drumsSetSequencerEnabled = [&](bool on) { calls.push_back(on ? "sequencer on" : "sequencer off"); };
  store.drumsToggleLiveStepRecord = [&] { calls.push_back("step record"); };
  // Since the sequencer is enabled, the click asks the hook to turn it off.
  clickView(shown("Sequencer"));
  clickView(shown("Rec"));
  EXPECT_EQ(calls, (std::vector<std::string>{"sequencer off", "step record"}));
}

TEST_F(WindowTopBar, UndoAndRedo) {
  // The undo icon sits two levels below the placed button. Its opacity is 0.35 while there is
  // nothing to undo and 1 when there is.
  auto* undoIcon = static_cast<ui::View*>(shown("arrow.uturn.backward")->children().front()->children().front().get());
  EXPECT_DOUBLE_EQ(undoIcon->opacity(), 0.35);
  clickView(shown("arrow.uturn.backward"));  // nothing to undo: nothing happens
  EXPECT_EQ(store.preset().masterOutputDb, makeDefaultSamplePreset().masterOutputDb);

  // Changing the volume from the bar adds an undo step, which lights up the undo icon.
  bar().volumeChanged(-6);
  settle();
  EXPECT_DOUBLE_EQ(undoIcon->opacity(), 1.0);
  clickView(shown("arrow.uturn.backward"));
  EXPECT_EQ(store.preset().masterOutputDb, makeDefaultSamplePreset().masterOutputDb);
  clickView(shown("arrow.uturn.forward"));
  EXPECT_EQ(store.preset().masterOutputDb, -6);

  // The joint store's hooks take over when present.
  store.drumsCanUndo = [] { return false; };
  store.drumsUndo = [&] { calls.push_back("joint undo"); };
  store.drumsRedo = [&] { calls.push_back("joint redo"); };
  bar().refresh();
  settle();
  EXPECT_DOUBLE_EQ(undoIcon->opacity(), 0.35);
  clickView(shown("arrow.uturn.backward"));
  clickView(shown("arrow.uturn.forward"));
  EXPECT_EQ(calls, (std::vector<std::string>{"joint undo", "joint redo"}));
  // The clicks went to the hooks, so the store's own volume stays at -6.
  EXPECT_EQ(store.preset().masterOutputDb, -6);
}

TEST_F(WindowTopBar, VolumeReadoutEvenWithoutAChange) {
  const int64_t db = store.preset().masterOutputDb;
  const size_t steps = store.undoStack().size();
  // Setting the volume it already has adds no undo step but still writes the VOLUME readout.
  bar().volumeChanged(static_cast<int>(db));
  EXPECT_EQ(store.undoStack().size(), steps);
  ASSERT_TRUE(store.lastChangedControlInfo());
  EXPECT_EQ(store.lastChangedControlInfo()->name, "VOLUME");
  char text[16];
  // %+d always prints a sign, so a value of zero reads "+0 dB".
  std::snprintf(text, sizeof text, "%+d dB", static_cast<int>(db));
  EXPECT_EQ(store.lastChangedControlInfo()->value, text);
  settle();
  // After 0.3 seconds on the manual clock, the readout shows both its name and its value.
  loop.advance(0.3);
  settle();
  EXPECT_TRUE(hasText("VOLUME"));
  EXPECT_TRUE(hasText(text));
  // The store clears the readout after three seconds; it fades out.
  loop.advance(3.5);
  settle();
  EXPECT_FALSE(store.lastChangedControlInfo());
  // The readout's container ends fully transparent rather than being removed.
  EXPECT_DOUBLE_EQ(findShown(&window.root(), "readout")->parent()->opacity(), 0);
  bar().volumeChanged(-6);
  EXPECT_EQ(store.lastChangedControlInfo()->value, "-6 dB");
  bar().volumeChanged(0);
  EXPECT_EQ(store.lastChangedControlInfo()->value, "+0 dB");
}

TEST_F(WindowTopBar, VolumeKnobLogoAndSaveIconAreInTheBar) {
  ASSERT_NE(shown("volume"), nullptr);
  // Dragging the knob down past its travel turns the level to the bottom of its range.
  window.drag(onCanvas({518, 25}), onCanvas({518, 300}));
  settle();
  EXPECT_EQ(store.preset().masterOutputDb, -48);
  ASSERT_TRUE(store.lastChangedControlInfo());
  EXPECT_EQ(store.lastChangedControlInfo()->value, "-48 dB");
  // The brand mark is painted in its light colour on the dark strip.
  EXPECT_GT(window.pixelAt(onCanvas({18, 25})).red, 0.5);
  // The save icon takes the colour of the "Save" text.
  auto* icon = dynamic_cast<TopBarFloppyDiskIcon*>(findLabel(&window.root(), "Save")->parent()->children().front().get());
  ASSERT_NE(icon, nullptr);
  const ui::Rect frame = icon->frameIn(nullptr);
  EXPECT_DOUBLE_EQ(frame.width, 12);
  EXPECT_DOUBLE_EQ(frame.height, 12);
  save("topbar-volume-logo-save");
}

TEST(WindowTopBarColors, StateButtonColours) {
  KepKnobTheme theme = KepKnobTheme::builtInDefault();
  using Kind = KepTopBarStateButton::Kind;
  auto off = KepTopBarStateButton::colors(Kind::midiCapture, false, theme);
  auto on = KepTopBarStateButton::colors(Kind::midiCapture, true, theme);
  EXPECT_EQ(off.background, colorFromRGBA(0x1C1C20FF));
  EXPECT_EQ(off.content, colorFromRGBA(0x6B6B70FF));
  EXPECT_EQ(on.background, colorFromRGBA(0x632926FF));
  EXPECT_EQ(on.border, colorFromRGBA(0xCB585BCC));
  EXPECT_EQ(KepTopBarStateButton::colors(Kind::solo, false, theme).background, colorFromRGBA(0xE0D152FF));
  EXPECT_EQ(KepTopBarStateButton::colors(Kind::exitMidiLearn, false, theme).content, colorFromRGBA(0xF2DEDEFF));
  // The off dot of "Rec" takes the lit border's colour made opaque, at 70 %.
  theme.colors[KepThemeColor::topbarLitBorder] = 0x11223380;
  const ui::Color dot = KepTopBarStateButton::recDotColor(false, theme);
  EXPECT_DOUBLE_EQ(dot.alpha, 0.7);
  EXPECT_EQ(dot.withAlpha(1), colorFromRGBA(0x112233FF));
  EXPECT_EQ(KepTopBarStateButton::recDotColor(true, theme), ui::Color::white());
}

TEST(WindowLogoMenu, CurrentZoomLevel) {
  // In these cases 1.125 gives 100 and 1.6 gives 150. A scale below every level, 0.5, gives the
  // smallest level, 75, and 3.0 gives the largest, 200.
  const std::pair<double, int> cases[] = {{1.0, 100}, {1.125, 100}, {0.5, 75}, {3.0, 200}, {1.6, 150}};
  for (const auto& [scale, level] : cases) EXPECT_EQ(KepTopBar::currentZoomPercent(scale), level) << scale;
  EXPECT_EQ(KepTopBar::editorZoomPercentages(), (std::vector<int>{75, 100, 125, 150, 175, 200}));
}

TEST(WindowLogoMenu, ZoomLevelsBesideThemesPaddedWithBlanks) {
  std::vector<double> widths;
  std::vector<KepKnobTheme> themes(2, KepKnobTheme::builtInDefault());
  themes[0].name = "Default";
  themes[1].name.reset();
  // The menu is filled column by column, each column padded to the same number of rows. Here there
  // are six zoom levels and two themes, so there are 6 rows: items 0 to 5 are zoom levels, 6 and 7
  // are themes, and 8 to 11 are disabled blanks. A theme with no name is shown as "untitled".
  const auto request = KepTopBar::logoMenuRequest(1.0, [&](double w) { widths.push_back(w); }, themes[0], themes,
                                                  [](const KepKnobTheme&) {});
  EXPECT_EQ(request.anchor, DropdownAnchor::logo);
  EXPECT_EQ(request.columns, 2);
  EXPECT_DOUBLE_EQ(request.width, 260);
  ASSERT_EQ(request.items.size(), 12u);
  EXPECT_EQ(request.items[0].label, "75%");
  EXPECT_TRUE(request.items[1].active);  // 100%
  EXPECT_EQ(request.items[6].label, "Default");
  EXPECT_EQ(request.items[7].label, "untitled");
  for (size_t i = 8; i < 12; ++i) {
    EXPECT_EQ(request.items[i].label, "");
    EXPECT_FALSE(request.items[i].enabled);
  }
  // Item 5 is 200%, and the zoom hook gets 1024 times 2, which is 2048.
  request.items[5].action();
  EXPECT_EQ(widths, std::vector<double>{2048});

  const std::vector<KepKnobTheme> nine(9, KepKnobTheme::builtInDefault());
  // With nine themes there are 9 rows. The zoom column is padded with blanks at 6 to 8, and the
  // themes fill items 9 to 17. A scale of 0.5 marks 75% as active.
  const auto wide = KepTopBar::logoMenuRequest(0.5, [](double) {}, nine[0], nine, [](const KepKnobTheme&) {});
  ASSERT_EQ(wide.items.size(), 18u);
  for (size_t i = 6; i < 9; ++i) EXPECT_FALSE(wide.items[i].enabled);
  EXPECT_TRUE(wide.items[0].active);
}

TEST_F(WindowTopBar, LogoOpensTheMenuOnlyWithTheZoomHook) {
  // Without the zoom hook, clicking the logo opens no dropdown.
  clickView(shown("logo"));
  EXPECT_FALSE(store.dropdown());

  std::vector<double> widths;
  store.hostedRequestEditorZoom = [&](double w) { widths.push_back(w); };
  store.dropdownSubmenu.set(DropdownSubmenuRequest{});
  // Opening the logo menu also closes any open submenu.
  clickView(shown("logo"));
  ASSERT_TRUE(store.dropdown());
  EXPECT_FALSE(store.dropdownSubmenu());
  EXPECT_TRUE(shown("100%"));
  save("topbar-logo-menu");
  clickView(shown("150%"));
  // Choosing 150% sends a width of 1536, which is 1024 times 1.5, and closes the dropdown.
  EXPECT_EQ(widths, std::vector<double>{1536});
  EXPECT_FALSE(store.dropdown());

  // Choosing a theme makes it active.
  clickView(shown("logo"));
  const auto themes = KepKnobTheme::resourceThemes();
  ASSERT_FALSE(themes.empty());
  // The last resource theme is chosen by its shown label, which is "untitled" when it has no name.
  const std::string name = themes.back().name.value_or("untitled");
  clickView(shown(name));
  EXPECT_EQ(activeTheme().name, themes.back().name);
}

}  // namespace
}  // namespace kep
