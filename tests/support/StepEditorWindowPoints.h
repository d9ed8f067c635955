#pragma once
// Window points of the step editor in an editor window 1100 points wide with the sequencer on: the
// sampler panel takes the top 360 points and the sequencer section below it is drawn at 1100/1280
// of its layout. The editor's structural test checks that each point lands on the view named
// here; host-level tests click and drag at them as a user would.

namespace kep::test::stepEditorPoints {

struct Point {
    int x;
    int y;
};

inline constexpr int kWindowWidth = 1100;

// A gate step of the shown page, column 1 (the second step of the page).
inline constexpr Point gateColumn1{232, 445};
// The lane chooser's "VELOCITY" entry in the sidebar.
inline constexpr Point velocityChooser{60, 578};
// The tall lane's first column, near its top and far down it.
inline constexpr Point tallColumn0Top{174, 520};
inline constexpr Point tallColumn0Low{174, 660};
// The pages row: the button of page 2 and the "x2" tool.
inline constexpr Point page2{232, 736};
inline constexpr Point doubleLength{758, 736};

} // namespace kep::test::stepEditorPoints
