#pragma once
// What the host tests' scores wait for before input that follows something the editors show later
// (a notice, a dialog, a menu, a file chooser's answer, a restore): a window pixel and the colour it
// has exactly while that is shown, read from the tests' screenshots (or, marked "leaves", the colour
// it has exactly until then). The windows are those of the demo project: the sampler window 1100
// wide (810 high with the sequencer), the drawn editor 1126 x 829.

#include <string>

namespace kep::test {

struct Shown {
    int x;
    int y;
    const char* colour;  // RRGGBB
    bool leaves = false;  // shown once the pixel has any other colour
};

// The score line that holds the score at `time` until the pixel shows it.
inline std::string waitFor(double time, const Shown& shown) {
    return "wait " + std::to_string(time) + " " + std::to_string(shown.x) + " " + std::to_string(shown.y) +
           (shown.leaves ? " not " : " ") + shown.colour + "\n";
}

namespace samplerWindow {
// The tips a new user sees first: their OK button; and what lies under it once they are closed.
inline constexpr Shown tips{987, 490, "A39E8F"};
inline constexpr Shown tipsClosed{987, 490, "141518"};
// The notice over a project it cannot load: its Replace button, in the window with the sequencer
// and in the one without; and the sampler panel where it stood, once closed.
inline constexpr Shown notice{681, 460, "A39E8F"};
inline constexpr Shown shortNotice{681, 236, "A39E8F"};
inline constexpr Shown noticeClosed{681, 460, "141518"};
inline constexpr Shown shortNoticeClosed{600, 240, "141518"};
// The menu (the button at the top right), its Export/Import submenu, and the logo's zoom menu.
inline constexpr Shown menu{1060, 67, "000000"};
inline constexpr Shown exportImportMenu{840, 257, "000000"};
inline constexpr Shown zoomMenu{250, 200, "000000"};
// The scene row's length menu.
inline constexpr Shown lengthMenu{910, 500, "000000"};
// The load and preset dialogs: the header of their right column.
inline constexpr Shown fileDialog{800, 178, "0F1013"};
// The load dialog's audition level bar, shown by its switch.
inline constexpr Shown auditionBar{780, 125, "BCB6A3"};
// A folder the user added, listed fourth in the load dialog and selected.
inline constexpr Shown addedFolder{380, 345, "BCB6A3"};
// A confirmation (its confirming button), and the gap under it once it is closed.
inline constexpr Shown confirmation{690, 436, "A39E8F"};
inline constexpr Shown confirmationClosed{500, 410, "101113"};
// An alert's OK button: "No file chooser", and the one after an import.
inline constexpr Shown noChooserAlert{715, 456, "A39E8F"};
inline constexpr Shown importAlert{715, 445, "A39E8F"};
// MIDI learn: its Exit button in the top bar; slot 1's LPF chosen (a thicker frame) and bound (filled).
inline constexpr Shown midiLearn{410, 16, "632926"};
inline constexpr Shown lpfChosen{723, 310, "59A7E8"};
inline constexpr Shown lpfBound{729, 285, "2F506B"};
// The top bar's name of the second factory kit, "Kit 2 Dusty", where the first's is shorter.
inline constexpr Shown secondKitName{257, 25, "101113", true};
// Slot 1's mute button lit.
inline constexpr Shown slot1Muted{207, 204, "CB585B"};
// The readout of the control changed last, under the logo, over the window dimmed by a notice.
inline constexpr Shown readoutUnderNotice{22, 43, "070809", true};
} // namespace samplerWindow

namespace drawnEditor {
// The notice's Replace button, with the sequencer and without; the gap under it once closed.
inline constexpr Shown notice{696, 480, "A39E8F"};
inline constexpr Shown shortNotice{696, 240, "A39E8F"};
inline constexpr Shown noticeClosed{500, 415, "101113"};
inline constexpr Shown shortNoticeClosed{600, 240, "141518"};
inline constexpr Shown menu{1085, 63, "1C1C20"};
inline constexpr Shown exportImportMenu{905, 232, "1C1C20"};
// The load-sample and preset browsers: the header of their right column; a folder the user added,
// listed first and selected; the preset browser's prompt for a new folder name (its text field).
inline constexpr Shown fileDialog{800, 182, "0F1013"};
inline constexpr Shown addedFolder{380, 214, "BCB6A3"};
inline constexpr Shown folderPrompt{600, 433, "16181C"};
// A confirmation (its confirming button) and the gap under it once closed.
inline constexpr Shown confirmation{720, 442, "A39E8F"};
inline constexpr Shown confirmationClosed{500, 415, "101113"};
inline constexpr Shown secondKitName{267, 25, "101113", true};
inline constexpr Shown slot1Muted{210, 210, "CB585B"};
inline constexpr Shown readoutUnderNotice{33, 45, "060708", true};
} // namespace drawnEditor

} // namespace kep::test
