// The step editor as the plug-in's editor really builds it: the hosting view of the editor entry
// point in a window, the holder's root view with the sequencer switched on, presses at window
// points, and the joint store's undo history.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BridgeTestSupport.h"
#include "KepSampleEditor/KepVst3EditorBridge/DrumsStore.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3EditorHolder.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3HostingView.h"
#include "KepSampleEditor/Sequencer/ArmedTooltipModifier.h"
#include "KepSampleEditor/Sequencer/ContentColumn.h"
#include "KepSampleEditor/Sequencer/DropdownCell.h"
#include "KepSampleEditor/Sequencer/DropdownHost.h"
#include "KepSampleEditor/Sequencer/DropdownPanel.h"
#include "KepSampleEditor/Sequencer/ModalHost.h"
#include "KepSampleEditor/Sequencer/PagesRowMenuCell.h"
#include "KepSampleEditor/Sequencer/StepsDialogHost.h"
#include "KepSampleEditor/Sequencer/StepsModalActionButtonLabeled.h"
#include "KepSampleEditor/Sequencer/StepsStandardDialog.h"
#include "KepSampleEditor/SequencerDialogs/ChordMemoryModal.h"
#include "KepSampleEditor/SequencerDialogs/ChordSlider.h"
#include "KepSampleEditor/Sequencer/GridButton.h"
#include "KepSampleEditor/Sequencer/LaneChooserLabel.h"
#include "KepSampleEditor/Sequencer/LaneLabel.h"
#include "KepSampleEditor/Sequencer/PagesRow.h"
#include "KepSampleEditor/Sequencer/PatternsRow.h"
#include "KepSampleEditor/Sequencer/Sidebar.h"
#include "KepSampleEditor/Sequencer/TallLane.h"
#include "KepSampleEditor/Sequencer/ToggleLane.h"
#include "KepSampleEditor/Sequencer/ValueRow.h"
#include "KepSampleEditor/SequencerDialogs/DrumsStepsSection.h"
#include "KepSampleEditor/Window/KepDrumsRootView.h"
#include "Shared/SampleStore/SampleStore.h"
#include "Shared/SequencerStore/SequencerStore.h"
#include "engine/Engine.h"
#include "platform/ManualRunLoop.h"
#include "tests/support/StepEditorWindowPoints.h"
#include "tests/support/TestPaths.h"
#include "ui/FontLibrary.h"
#include "ui/HeadlessWindow.h"
#include "vst3/EngineRegistry.h"
#include "vst3/KepVst3EditorBridge.h"
#include "vst3/KepVst3EngineHookTable.h"

namespace kep::testing {
namespace {

// Walks the view tree depth-first from view, itself first and then each child in order, and
// appends every view whose dynamic type is T or derives from it; view must not be null.
template <class T>
void collect(ui::View* view, std::vector<T*>& found) {
    if (auto* match = dynamic_cast<T*>(view)) found.push_back(match);
    for (const auto& child : view->children()) collect(child.get(), found);
}

// Returns the matches in that depth-first order, so the first element is the topmost match in tree
// order; the list is empty when nothing matches.
template <class T>
std::vector<T*> all(ui::View* root) {
    std::vector<T*> found;
    collect(root, found);
    return found;
}

// Each test gets the editor built as the plug-in builds it: the hosting view is made from the
// engine's hooks, placed as the window's content, the sequencer is switched on, and the window
// takes the last size the engine asked for, so every test starts with the step editor laid out and
// rendered.
class StepEditorWindowTest : public ::testing::Test {
protected:
    // Width in window points, given both to the headless window and to the editor view so the two
    // agree before any resize arrives.
    static constexpr double kWidth = 1100;

    ScopedStorage storage;
    platform::ManualRunLoop loop;
    Engine engine;
    KepVst3EngineHooks hooks{};
    std::unique_ptr<ui::HeadlessWindow> window;
    void* handle = nullptr;
    vst3::KepVst3HostingView* view = nullptr;
    // Every (width, height) the engine's resize callback reports, in order; SetUp sizes the window
    // to the last one, as a host would.
    std::vector<std::pair<double, double>> resizes;

    void SetUp() override {
        // A function-local static, so the font folder is registered once per process, on the first
        // SetUp; later fixtures reuse it.
        static const bool fonts = ui::FontLibrary::shared().registerFolder(kep::test::uiFontsDir()) > 0;
        (void)fonts;
        // The engine joins the registry before the view is created, and TearDown removes it only
        // after the view's handle is released.
        vst3::EngineRegistry::shared().add(&engine);
        // Installed before the view exists so that the resize asked for when the sequencer is
        // switched on is captured.
        engine.setResizeCallback([this](double w, double h) { resizes.emplace_back(w, h); });
        hooks = vst3::buildEngineHooks(&engine);
        window = std::make_unique<ui::HeadlessWindow>(ui::Size{kWidth, 360}, 1.0, loop);
        // The view is created at the same 1100 by 360 as the window.
        handle = KepVst3EditorViewCreate(&hooks, kWidth, 360);
        ASSERT_NE(handle, nullptr);
        // The handle comes back as void*; it is cast to ui::View and then down to the hosting
        // view, and a null result fails the setup.
        view = dynamic_cast<vst3::KepVst3HostingView*>(static_cast<ui::View*>(handle));
        ASSERT_NE(view, nullptr);
        window->root().setContentView(std::unique_ptr<ui::View>(view));
        ASSERT_NE(view->holder(), nullptr);
        // Runs the work the view queued while starting, so the holder's stores are ready before
        // the fixture touches them.
        loop.runPending();
        store().isTipsPresented.set(false);
        // The user switches the sequencer on; the host gives the editor the height it asks for.
        sequencer().setUseSequencer(true);
        loop.runPending();
        // Switching the sequencer on must have asked for at least one resize; without it the setup
        // fails rather than letting tests run at the starting size.
        ASSERT_FALSE(resizes.empty());
        window->resize({resizes.back().first, resizes.back().second});
        settle();
    }
    // Releases the handle, then destroys the window, then takes the engine out of the registry,
    // the reverse of the order SetUp built them in.
    void TearDown() override {
        if (handle) KepVst3EditorViewRelease(handle);
        window.reset();
        vst3::EngineRegistry::shared().remove(&engine);
    }

    SampleStore& store() { return view->holder()->store(); }
    SequencerStore& sequencer() { return view->holder()->sequencerStore(); }
    DrumsStore& joint() { return *view->holder()->drumsStore(); }
    ui::View* root() { return &window->root(); }
    // The whole window in its own points, origin at 0,0; tests check that frames lie fully inside
    // it.
    ui::Rect windowRect() const { return {0, 0, window->root().size().width, window->root().size().height}; }

    // Runs queued work and then renders, so frames and hit tests read afterwards reflect the
    // latest store state.
    void settle() {
        loop.runPending();
        window->renderAll();
    }
    // Separates gestures so that the next press is a single click.
    void pause() {
        // Moves the manual clock on by 1.0 and settles again, so work scheduled within that span
        // has run before the next gesture.
        loop.advance(1.0);
        settle();
    }
    // Every click is followed by settle and pause, so two clicks in a row, such as the two taps on
    // CTL A, reach the editor as separate presses.
    void click(ui::Point p) {
        window->click(p);
        settle();
        pause();
    }
    // Like click, a drag is settled and paused after, so it counts as one gesture apart from
    // whatever follows.
    void drag(ui::Point from, ui::Point to) {
        window->drag(from, to, 8);
        settle();
        pause();
    }
    // Null when the root view is not a KepDrumsRootView or its steps section is not a
    // DrumsStepsSection; tests assert it first, because column() and sidebar() dereference it
    // without checking.
    DrumsStepsSection* section() {
        auto* rootView = dynamic_cast<KepDrumsRootView*>(view->rootView());
        return rootView ? dynamic_cast<DrumsStepsSection*>(rootView->stepsSection()) : nullptr;
    }
    ContentColumn& column() { return *section()->column(); }
    Sidebar& sidebar() { return *section()->sidebar(); }
    // The first lane label in depth-first order whose text matches exactly, or null when none
    // does.
    LaneLabel* label(const std::string& text) {
        for (LaneLabel* l : all<LaneLabel>(root()))
            if (l->text() == text) return l;
        return nullptr;
    }
    // The centre of a step column of a lane, in window points.
    static ui::Point columnCenter(ui::View* lane, int column, double yFraction = 0.5) {
        const ui::Rect r = lane->frameIn(nullptr);
        return {r.x + r.width * (column + 0.5) / 16, r.y + r.height * yFraction};
    }
    // i is the index into the selected pattern's lane, not a column on screen: with 16 columns a
    // page, the second page's first column is step 16. at() throws when i is out of range.
    int64_t step(LaneKind kind, int64_t i) { return sequencer().selectedPatternLane(kind).steps.at(static_cast<size_t>(i)); }
    // The joint store's marker count; tests compare it before and after a gesture rather than
    // relying on its absolute value.
    size_t undoMarkers() { return joint().undoMarkers().size(); }
    // The open menu, shown in the section's dropdown layer.
    DropdownPanel* menu() {
        // Null when the layer has no panel or its panel is hidden, so a null result means no menu
        // is open.
        DropdownPanel* panel = section()->dropdownLayer()->panel();
        return panel && panel->isShown() ? panel : nullptr;
    }
    // Clicks the first cell whose label matches exactly; the label must include any glyph and
    // spacing the cell shows. It fails when no menu is open or no cell matches.
    void choose(const std::string& label) {
        ASSERT_NE(menu(), nullptr) << label;
        for (DropdownCell* cell : menu()->cells()) {
            if (cell->item().label == label) {
                click(cell->frameIn(nullptr).center());
                return;
            }
        }
        FAIL() << "no item " << label;
    }
    const Pattern& selectedPattern() {
        // Reads the track through the effective active track index and the pattern through the
        // selected pattern index; at() throws if either is out of range.
        const Track& track = sequencer().preset().tracks.at(static_cast<size_t>(sequencer().effectiveActiveTrackIndex()));
        return track.patterns.at(static_cast<size_t>(sequencer().selectedPatternIndex()));
    }
    void save(const std::string& name) {
        // Images go under the build folder in test-artefacts/step-editor, created if absent, and
        // the window is rendered first so the picture matches the current state.
        const auto dir = std::filesystem::path(kep::test::buildDir()) / "test-artefacts" / "step-editor";
        std::filesystem::create_directories(dir);
        window->renderAll();
        window->writePng(dir / (name + ".png"));
    }
};

// Each row must be shown, wider than 500 points, wholly inside the window and able to take a
// press, and each titled row's sidebar label must stand left of it at the same height.
TEST_F(StepEditorWindowTest, EveryRowAndTitleIsShownLevelAndTakesItsPresses) {
    ASSERT_NE(section(), nullptr) << "the window shows the sequencer";
    const ui::Rect inside = windowRect();
    struct Row {
        const char* title;  // sidebar entry beside the row (none for the value row)
        ui::View* row;
    };
    // The tall lane's title is the notes lane's chooser label, read as PITCH.
    LaneChooserLabel* pitch = sidebar().chooserLabel(LaneKind::notes);
    ASSERT_NE(pitch, nullptr);
    EXPECT_EQ(pitch->title().title().text, "PITCH");
    const Row rows[] = {
        {"GATE", column().gateLane()},   {"HOLD/LEGATO", column().holdLane()}, {nullptr, column().valueRow()},
        {nullptr, column().tallLane()},  {"PAGES", column().pagesRow()},      {"PATTERNS", column().patternsRow()},
    };
    for (const Row& r : rows) {
        // Rows without a sidebar title are named by their view identifier in failure messages.
        const std::string name = r.title ? r.title : r.row->identifier();
        ASSERT_NE(r.row, nullptr) << name;
        EXPECT_TRUE(r.row->isShown()) << name;
        const ui::Rect frame = r.row->frameIn(nullptr);
        EXPECT_GT(frame.width, 500) << name;
        EXPECT_TRUE(inside.contains(frame)) << name;
        // The value row only draws; every other row takes a press at the centre of its middle
        // column (the very centre of the pages and patterns rows is a gap between buttons).
        if (r.row != column().valueRow()) {
            ui::View* hit = root()->hitTest(columnCenter(r.row, 7));
            ASSERT_NE(hit, nullptr) << name;
            EXPECT_TRUE(hit->isDescendantOf(r.row)) << name << " got " << hit->identifier();
        }
        if (!r.title) continue;
        LaneLabel* title = label(r.title);
        ASSERT_NE(title, nullptr) << name;
        EXPECT_TRUE(title->isShown()) << name;
        const ui::Rect titleFrame = title->frameIn(nullptr);
        EXPECT_TRUE(inside.contains(titleFrame)) << name;
        // Strictly less, so the title and its row cannot overlap or even touch.
        EXPECT_LT(titleFrame.maxX(), frame.x) << name << ": the title stands left of its row";
        // Level means the vertical centres agree within half a point.
        EXPECT_NEAR(titleFrame.center().y, frame.center().y, 0.5) << name << ": level with its row";
    }
    // The lane chooser stands beside the tall lane, from its top edge.
    const ui::Rect pitchFrame = pitch->frameIn(nullptr);
    EXPECT_TRUE(pitch->isShown());
    EXPECT_TRUE(inside.contains(pitchFrame));
    // The chooser label's top edge matches the tall lane's top edge within half a point.
    EXPECT_NEAR(pitchFrame.y, column().tallLane()->frameIn(nullptr).y, 0.5);
    ui::View* hit = root()->hitTest(pitchFrame.center());
    ASSERT_NE(hit, nullptr);
    // A press at the label's centre must reach the notes chooser button, not just the label.
    EXPECT_TRUE(hit->isDescendantOf(sidebar().chooserButton(LaneKind::notes)));
    save("window");
}

// The fixed points used by host-level tests must still hit the views they are meant for in this
// window, which must be exactly their width.
TEST_F(StepEditorWindowTest, TheHostLevelTestsPointsLandOnTheirViews) {
    namespace points = kep::test::stepEditorPoints;
    ASSERT_NE(section(), nullptr);
    ASSERT_EQ(window->root().size().width, points::kWindowWidth);
    auto lands = [&](points::Point p, ui::View* view) {
        ui::View* hit = root()->hitTest({static_cast<double>(p.x), static_cast<double>(p.y)});
        return hit && hit->isDescendantOf(view);
    };
    auto columnOf = [&](ui::View* lane, points::Point p) {
        const ui::Rect r = lane->frameIn(nullptr);
        // Column index by truncation: for a lane at x 200 and 800 wide, a point at x 275 gives 75
        // / 50 = 1.
        return static_cast<int>((p.x - r.x) / (r.width / 16));
    };
    EXPECT_TRUE(lands(points::gateColumn1, column().gateLane()));
    EXPECT_EQ(columnOf(column().gateLane(), points::gateColumn1), 1);
    EXPECT_TRUE(lands(points::velocityChooser, sidebar().chooserButton(LaneKind::velocity)));
    for (points::Point p : {points::tallColumn0Top, points::tallColumn0Low}) {
        EXPECT_TRUE(lands(p, column().tallLane()));
        EXPECT_EQ(columnOf(column().tallLane(), p), 0);
    }
    EXPECT_TRUE(lands(points::page2, column().pagesRow()->pageButton(1)));
    const ui::Rect pages = column().pagesRow()->frameIn(nullptr);
    // The double-length point must fall in column 10 of the pages row, the column the x2 tool
    // occupies.
    EXPECT_EQ(static_cast<int>((points::doubleLength.x - pages.x) / (pages.width / 16)), 10) << "the x2 tool";
    EXPECT_TRUE(lands(points::doubleLength, column().pagesRow()));
}

// Presses go through the window's hit testing, so each assertion also checks that the press
// reached the right view.
TEST_F(StepEditorWindowTest, PressesInTheWindowEditTheStepsAndChooseTheLane) {
    ASSERT_NE(section(), nullptr);
    EXPECT_EQ(step(LaneKind::gate, 3), 0);
    click(columnCenter(column().gateLane(), 3));
    EXPECT_NE(step(LaneKind::gate, 3), 0) << "a click on a gate step turns it on";
    click(columnCenter(column().holdLane(), 5));
    // The hold/legato row edits the tie lane; one click makes its step 1.
    EXPECT_EQ(step(LaneKind::tie, 5), 1) << "a click on a hold/legato step makes it a hold";

    click(sidebar().chooserButton(LaneKind::velocity)->frameIn(nullptr).center());
    EXPECT_EQ(sequencer().activeLane(), LaneKind::velocity);
    // A press at 5% down the tall lane's height, near its top.
    click(columnCenter(column().tallLane(), 6, 0.05));
    EXPECT_GT(step(LaneKind::velocity, 6), 120) << "a press near the top of the tall lane sets a loud step";

    click(column().pagesRow()->pageButton(1)->frameIn(nullptr).center());
    EXPECT_EQ(sequencer().selectedPageIndex(), 1);
    click(column().patternsRow()->slot(2)->frameIn(nullptr).center());
    EXPECT_EQ(sequencer().selectedPatternIndex(), 2);
}

// Each drag and click must add exactly one undo marker to the joint store, or none where it only
// changes what is shown, and undo must unwind them one gesture at a time.
TEST_F(StepEditorWindowTest, EachGestureIsOneUndoStepOfTheJointStore) {
    ASSERT_NE(section(), nullptr);
    const size_t before = undoMarkers();

    // A paint drag over four gate steps.
    drag(columnCenter(column().gateLane(), 2), columnCenter(column().gateLane(), 5));
    for (int i = 2; i <= 5; ++i) EXPECT_NE(step(LaneKind::gate, i), 0) << i;
    EXPECT_EQ(undoMarkers(), before + 1);

    // A drag across the velocity bars.
    click(sidebar().chooserButton(LaneKind::velocity)->frameIn(nullptr).center());
    const int64_t velocityBefore = step(LaneKind::velocity, 3);
    drag(columnCenter(column().tallLane(), 2, 0.1), columnCenter(column().tallLane(), 6, 0.7));
    EXPECT_NE(step(LaneKind::velocity, 3), velocityBefore);
    EXPECT_EQ(undoMarkers(), before + 2) << "choosing the lane records nothing; the drag records one step";

    // Changing the page records no step of its own; painting on the new page records one.
    sequencer().doublePatternLength();
    settle();
    const size_t afterDouble = undoMarkers();
    click(column().pagesRow()->pageButton(1)->frameIn(nullptr).center());
    EXPECT_EQ(sequencer().selectedPageIndex(), 1);
    EXPECT_EQ(undoMarkers(), afterDouble);
    drag(columnCenter(column().gateLane(), 0), columnCenter(column().gateLane(), 1));
    // With 16 columns a page, columns 0 and 1 of page 2 are steps 16 and 17.
    EXPECT_NE(step(LaneKind::gate, 16), 0);
    EXPECT_NE(step(LaneKind::gate, 17), 0);
    EXPECT_EQ(undoMarkers(), afterDouble + 1);

    // Undoing through the joint store takes back one gesture at a time.
    joint().undo();
    settle();
    EXPECT_EQ(step(LaneKind::gate, 16), 0);
    EXPECT_EQ(step(LaneKind::gate, 17), 0);
    // Undo order runs newest first: the page-2 paint, the doubling, the velocity drag, then the
    // first gate drag, which leaves gate step 2 on until the last undo.
    joint().undo();  // the doubled length
    joint().undo();
    settle();
    EXPECT_EQ(step(LaneKind::velocity, 3), velocityBefore);
    EXPECT_NE(step(LaneKind::gate, 2), 0);
    joint().undo();
    settle();
    for (int i = 2; i <= 5; ++i) EXPECT_EQ(step(LaneKind::gate, i), 0) << i;
}

// Menus must open in the section's dropdown layer and dialogs in its dialog or modal layer, wholly
// inside the window and placed relative to the control that opened them.
TEST_F(StepEditorWindowTest, OpenersShowTheirMenusAndDialogsInTheSectionsLayers) {
    ASSERT_NE(section(), nullptr);
    const ui::Rect inside = windowRect();

    // CTL A: the first tap chooses the lane, the second opens the target menu at the title.
    TapButton* ctlA = sidebar().chooserButton(LaneKind::ccA);
    // The first tap only makes CTL A the active lane; the menu opens on a second tap of the same
    // button.
    click(ctlA->frameIn(nullptr).center());
    EXPECT_EQ(sequencer().activeLane(), LaneKind::ccA);
    EXPECT_EQ(menu(), nullptr);
    click(ctlA->frameIn(nullptr).center());
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->cells().size(), 12u);
    const ui::Rect title = sidebar().chooserLabel(LaneKind::ccA)->title().frameIn(nullptr);
    EXPECT_TRUE(inside.contains(menu()->frameIn(nullptr)));
    EXPECT_GT(menu()->frameIn(nullptr).x, title.x) << "the menu opens beside its title";
    save("control-target-menu");
    choose("HPF");
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(sequencer().preset().tracks.front().controlATarget, ControlTarget::hpf);
    EXPECT_EQ(sidebar().chooserLabel(LaneKind::ccA)->title().secondary()->text, "HPF");

    // The pages row's two menus open upwards from their cells.
    PagesRow* pages = column().pagesRow();
    click(pages->resolutionMenu()->frameIn(nullptr).center());
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->cells().size(), 18u);
    // The menu's bottom edge is at or above the cell's top edge, so it opens upwards.
    EXPECT_LE(menu()->frameIn(nullptr).maxY(), pages->resolutionMenu()->frameIn(nullptr).y);
    save("resolution-menu");
    choose("1/8");
    EXPECT_EQ(sequencer().selectedPatternResolution(), 8);
    click(pages->directionMenu()->frameIn(nullptr).center());
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->cells().size(), 6u);
    // The direction cell's label is the glyph, three spaces and the name, built with the row's own
    // helpers so it matches exactly.
    choose(PagesRow::directionGlyph(PatternDirection::backward) + "   " + PagesRow::directionName(PatternDirection::backward));
    EXPECT_EQ(sequencer().selectedPatternDirection(), PatternDirection::backward);

    // The tools act at once.
    const int64_t length = sequencer().selectedPatternLane(LaneKind::gate).lastStep;
    const ui::Rect row = pages->frameIn(nullptr);
    const double c = row.width / 16;
    // Column 10's centre is 10.5 column widths from the row's left edge.
    click({row.x + c * 10.5, row.center().y});  // "x2"
    EXPECT_EQ(sequencer().selectedPatternLane(LaneKind::gate).lastStep, std::min<int64_t>(64, 2 * length));

    // Copy pattern 1 into slot 5; the slot takes its steps and becomes the selected pattern.
    click(columnCenter(column().gateLane(), 0));
    const Lane gate = sequencer().selectedPatternLane(LaneKind::gate);
    PatternsRow* patterns = column().patternsRow();
    click(patterns->copyButton()->frameIn(nullptr).center());
    EXPECT_TRUE(sequencer().patternCopyToActive());
    click(patterns->slot(4)->frameIn(nullptr).center());
    EXPECT_FALSE(sequencer().patternCopyToActive());
    EXPECT_EQ(sequencer().selectedPatternIndex(), 4);
    EXPECT_EQ(sequencer().selectedPatternLane(LaneKind::gate).steps, gate.steps);
    // Swap it with slot 8.
    click(patterns->swapButton()->frameIn(nullptr).center());
    EXPECT_TRUE(sequencer().patternSwapWithActive());
    click(patterns->slot(7)->frameIn(nullptr).center());
    EXPECT_FALSE(sequencer().patternSwapWithActive());
    // Clearing asks first, in the section's dialog layer.
    click(patterns->slot(7)->frameIn(nullptr).center());
    EXPECT_EQ(sequencer().selectedPatternLane(LaneKind::gate).steps, gate.steps);
    click(patterns->clearButton()->frameIn(nullptr).center());
    StepsStandardDialog* confirm = section()->dialogLayer()->dialog();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->isShown());
    EXPECT_TRUE(inside.contains(confirm->frameIn(nullptr)));
    save("clear-pattern");
    // Confirming clears the pattern and closes the dialog, so gate step 0 goes back to 0.
    click(confirm->confirmButton()->frameIn(nullptr).center());
    EXPECT_EQ(section()->dialogLayer()->dialog(), nullptr);
    EXPECT_EQ(sequencer().selectedPatternLane(LaneKind::gate).steps[0], 0);

    // Chord memory opens over its button in the modal layer; a slider drag sets the chord.
    click(patterns->chordButton()->frameIn(nullptr).center());
    auto* chord = dynamic_cast<ChordMemoryModal*>(section()->modalLayer()->dialog());
    ASSERT_NE(chord, nullptr);
    EXPECT_TRUE(chord->isShown());
    const ui::Rect dialog = chord->frameIn(nullptr);
    EXPECT_TRUE(inside.contains(dialog));
    EXPECT_LE(dialog.maxY(), patterns->chordButton()->frameIn(nullptr).y) << "the dialog opens above its button";
    const ui::Rect slider = chord->slider(0)->frameIn(nullptr);
    // Drags from the first slider's centre up to 2 points below its top edge.
    drag({slider.center().x, slider.center().y}, {slider.center().x, slider.y + 2});
    EXPECT_FALSE(sequencer().preset().tracks.front().outputChord.empty());
    save("chord-memory");
    // A second press on the chord button closes the modal.
    click(patterns->chordButton()->frameIn(nullptr).center());
    EXPECT_EQ(section()->modalLayer()->dialog(), nullptr);
}

// The rest of what the rows carry, each reached by presses in the window: CTL B's target menu, the
// last-step modes with their hints, the pattern tools, and the armed copy's hint over the slots.
TEST_F(StepEditorWindowTest, TheRowsToolsModesAndHintsAnswerInTheWindow) {
    ASSERT_NE(section(), nullptr);
    const ui::Rect inside = windowRect();
    // A hint counts as shown only when its bubble is visible and the bubble's corners, converted
    // into root coordinates, lie inside the window.
    auto hintShown = [&](ArmedTooltipModifier* tip) {
        if (!tip->isBubbleVisible()) return false;
        const ui::Rect bubble = tip->bubbleRect();
        const ui::Point p = tip->convertToRoot(bubble.origin());
        const ui::Point q = tip->convertToRoot({bubble.maxX(), bubble.maxY()});
        return inside.contains(ui::Rect::fromEdges(p.x, p.y, q.x, q.y));
    };

    TapButton* ctlB = sidebar().chooserButton(LaneKind::ccB);
    click(ctlB->frameIn(nullptr).center());
    EXPECT_EQ(sequencer().activeLane(), LaneKind::ccB);
    click(ctlB->frameIn(nullptr).center());
    ASSERT_NE(menu(), nullptr);
    EXPECT_TRUE(inside.contains(menu()->frameIn(nullptr)));
    choose("PAN");
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(sequencer().preset().tracks.front().controlBTarget, ControlTarget::pan);
    EXPECT_EQ(sidebar().chooserLabel(LaneKind::ccB)->title().secondary()->text, "PAN");

    // "Last L" shows its hint; the next press on a lane ends that lane there.
    PagesRow* pages = column().pagesRow();
    click(pages->lastLaneButton()->frameIn(nullptr).center());
    EXPECT_EQ(sequencer().lastStepMode(), LastStepMode::single);
    EXPECT_TRUE(hintShown(pages->lastLaneTooltip()));
    save("last-step-hint");
    // In single mode the press at column 11 ends only the gate lane, at step count 12, sets no
    // step there and leaves the velocity lane at 16.
    click(columnCenter(column().gateLane(), 11));
    EXPECT_FALSE(sequencer().lastStepMode());
    EXPECT_FALSE(pages->lastLaneTooltip()->isBubbleVisible());
    EXPECT_EQ(sequencer().selectedPatternLane(LaneKind::gate).lastStep, 12);
    EXPECT_EQ(sequencer().selectedPatternLane(LaneKind::gate).steps[11], 0) << "the press set no step";
    EXPECT_EQ(sequencer().selectedPatternLane(LaneKind::velocity).lastStep, 16);
    // "Last A" ends every lane.
    click(pages->lastAllButton()->frameIn(nullptr).center());
    EXPECT_EQ(sequencer().lastStepMode(), LastStepMode::all);
    EXPECT_TRUE(hintShown(pages->lastAllTooltip()));
    // In all mode a press at column 7 of the hold row ends every lane at 8.
    click(columnCenter(column().holdLane(), 7));
    for (LaneKind kind : {LaneKind::gate, LaneKind::tie, LaneKind::notes, LaneKind::velocity, LaneKind::ccB})
        EXPECT_EQ(sequencer().selectedPatternLane(kind).lastStep, 8) << rawValue(kind);

    // The tools, by their columns: x2, /2, shift up and down, rotate left and right.
    const ui::Rect row = pages->frameIn(nullptr);
    auto tool = [&](int column) { click({row.x + row.width / 16 * (column + 0.5), row.center().y}); };
    // With gate steps 0 and 2 set and the lanes 8 long, x2 makes them 16 and copies step 2 to step
    // 10; halving then brings them back to 8.
    click(columnCenter(column().gateLane(), 0));
    click(columnCenter(column().gateLane(), 2));
    tool(10);
    EXPECT_EQ(sequencer().selectedPatternLane(LaneKind::gate).lastStep, 16);
    EXPECT_NE(step(LaneKind::gate, 10), 0) << "x2 copies step 2 to step 10";
    tool(11);
    EXPECT_EQ(sequencer().selectedPatternLane(LaneKind::gate).lastStep, 8);
    tool(12);
    // One shift up makes notes step 0 equal 1; two shifts down then make it -1.
    EXPECT_EQ(step(LaneKind::notes, 0), 1);
    tool(13);
    tool(13);
    EXPECT_EQ(step(LaneKind::notes, 0), -1);
    tool(14);
    // Over 8 steps, rotating left moves step 2 to step 1 and step 0 to step 7; rotating right
    // restores steps 0 and 2.
    EXPECT_NE(step(LaneKind::gate, 1), 0) << "rotated left: step 2 moves to step 1";
    EXPECT_NE(step(LaneKind::gate, 7), 0) << "and step 0 to the end";
    tool(15);
    EXPECT_NE(step(LaneKind::gate, 0), 0) << "rotated back";
    EXPECT_NE(step(LaneKind::gate, 2), 0);

    // An armed copy blinks and shows its hint above the slots until a slot takes it.
    PatternsRow* patterns = column().patternsRow();
    click(patterns->copyButton()->frameIn(nullptr).center());
    EXPECT_TRUE(sequencer().patternCopyToActive());
    EXPECT_TRUE(hintShown(patterns->copyTooltip()));
    save("armed-copy-hint");
    // A second press on the armed copy button disarms it and hides its hint.
    click(patterns->copyButton()->frameIn(nullptr).center());
    EXPECT_FALSE(sequencer().patternCopyToActive()) << "a second press disarms it";
    EXPECT_FALSE(patterns->copyTooltip()->isBubbleVisible());
    click(patterns->swapButton()->frameIn(nullptr).center());
    EXPECT_TRUE(hintShown(patterns->swapTooltip()));
    // The armed swap is taken by slot 4, index 3, which then stays selected.
    click(patterns->slot(3)->frameIn(nullptr).center());
    EXPECT_FALSE(sequencer().patternSwapWithActive());
    EXPECT_EQ(sequencer().selectedPatternIndex(), 3) << "the swapped pattern stays selected in its new slot";
    EXPECT_NE(step(LaneKind::gate, 0), 0);
}

}  // namespace
}  // namespace kep::testing
