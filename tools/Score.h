#pragma once
// What kep-host plays: notes, parameter automation, view keys and a user's pointer on a timeline in
// seconds, read from a small text file, one entry per line ("#" starts a comment):
//   length SECONDS                      render at least this long (kep-host edit: keep the window open)
//   tempo BPM                           host tempo in the process context
//   play                                the host transport runs from the start
//   note START DURATION PITCH [VELOCITY [CHANNEL]]   velocity 0..1 (default 0.8), channel 0..15;
//                                       kep-host edit plays it with the window open, counting frames
//                                       from F0, the frames processed when the window first drew (it
//                                       logs "editor drawn, playing the score from frame F0"): on
//                                       at F0 + llround(START * rate), off at F0 + llround((START +
//                                       DURATION) * rate), and logs "note on PITCH channel C at frame N"
//                                       and "note off PITCH channel C at frame N", N counted from the
//                                       first block processed, where the capture of --out begins
//   param TIME ID VALUE                 normalized 0..1, sent to processor and controller as a host
//                                       plays automation: into the processor's parameter changes
//                                       of the next block and to the controller's setParamNormalized;
//                                       kep-host edit plays it at TIME from the window's first
//                                       drawing and logs "param ID = VALUE from frame N" (N as for
//                                       notes: the first frame of the block that takes it)
//   key TIME KEY                        a key pressed and released in the plug-in's view, handed over
//                                       as a host forwards the keys it keeps: KEY is one character or
//                                       a name (Escape, Return, Enter, Tab, BackSpace, Delete, Insert,
//                                       Space, Home, End, PageUp, PageDown, Up, Down, Left, Right), after
//                                       any of the modifiers Shift+, Ctrl+ and Alt+ ("Ctrl+v", "Shift+Up")
//   cc TIME CONTROLLER VALUE [CHANNEL]  a MIDI controller (0..127, 128 aftertouch, 129 pitch bend), value
//                                       normalized 0..1, sent to the parameter the plug-in maps it to
//                                       (kep-host edit sends it to the processor with the window open)
// Lines for an open editor window (kep-host edit), TIME counted from the window's first drawing:
//   click TIME X Y                      left button pressed and released at window pixel (X, Y); a click
//                                       or drag waits (up to 3 s) while another client holds a button,
//                                       and a click, drag or wheel turn waits (up to 10 s) until a window
//                                       of the plug-in's view lies at its pixel, the only place where it
//                                       reaches the view: with none there, the run fails naming the line
//   doubleclick TIME X Y                two clicks there, queued at once: a hand's double click
//                                       reaches a busy window this way, its presses close together
//   drag TIME X1 Y1 X2 Y2 [SECONDS]     pressed at (X1, Y1), moved to (X2, Y2) in steps over SECONDS
//                                       (default 0.2), released
//   wheel TIME X Y STEPS [shift]        the wheel turned STEPS notches with the pointer at window pixel
//                                       (X, Y): up (away from the user) for positive STEPS, down for
//                                       negative; with "shift" the Shift key is held meanwhile
//   screenshot TIME FILE                the editor window's pixels written as a PNG file, once the editor
//                                       has drawn since the last input, settled and has its window at the
//                                       window's size, which it follows in its own time (a few seconds at
//                                       most)
//   resize TIME WIDTH HEIGHT            the window resized by its user (a window manager's resize):
//                                       the host checks the size with the view, then sets it
//   geometry TIME                       the sizes the X server holds for the window and the plug-in's
//                                       window inside it, written to the log ("the window is WxH, the
//                                       plug-in's window WxH"), once the editor has caught up as for
//                                       a screenshot
//   restore TIME FILE [SAVEFILE]        the state in FILE given to the open instance, as a host loads a
//                                       preset from its own browser; with SAVEFILE the host then takes
//                                       the state into that file at once, before the editor's next tick
//   save TIME FILE                      the host takes the open instance's state into FILE, as it saves
//                                       its project
//   reopen TIME                         the host closes the plug-in's view and opens a new one of the same
//                                       instance in the same window, as a user closes and opens the
//                                       editor again; it logs "editor reopened"; a wait after it reads
//                                       the window once the new view has drawn
//   values TIME                         the host reads the controller's value of every automatable
//                                       parameter, as after a restart request, and logs them in one
//                                       line: "the host's values: ID=PLAIN ..." (plain values, as %g)
//   wait TIME X Y RRGGBB [SECONDS]      from TIME, no later line runs and no note from TIME on begins
//                                       until window pixel (X, Y) has the colour RRGGBB (hex, exact, as a
//                                       screenshot reads it), checked after each drawing of the editor
//                                       and on a short timer; then every later line and those notes move
//                                       later by the time the score was held (the notes a block more
//                                       where the audio ran ahead), and the log says so ("waited S s for
//                                       (X, Y) to turn RRGGBB", "the notes from TIME s on play N frames
//                                       later"). Not within SECONDS (default 30) of reaching the line, the
//                                       run fails naming the line and the colour the pixel has (a pixel
//                                       outside the window has none: the editor may yet grow it). Input
//                                       that follows something the editor shows later (a restore's
//                                       notice, a dialog, a chooser's answer) waits for it so.
//   wait TIME X Y not RRGGBB [SECONDS]  the same until the pixel has any other colour ("waited S s for
//                                       (X, Y) to leave RRGGBB"): text that appears over a known
//                                       background, or a dialog that leaves what lies under it in view
//   sync TIME [SECONDS]                 from TIME, no later line runs until the audio has played to
//                                       TIME on its timeline (F0 + llround(TIME * rate), later by the
//                                       frames the wait lines held), however far it fell behind the
//                                       window's clock; the notes stay where they lie, and the lines
//                                       after it move later by the time held ("the audio reached line N
//                                       after S s"). Not within SECONDS (default 30), the run fails.
//                                       So what a line reads or saves follows what the audio played
//                                       before it, and what plays after it follows the lines before it
// kep-host edit closes the window 0.5 s after the score's end (the latest of its lines, the notes'
// ends and its length), once the editor has caught up, and once the audio too has played that far,
// counted in frames: to F0 + llround((END + 0.5) * rate), later by the frames the wait lines held,
// and 0.5 s past the last note's end as the waits moved it. So --out holds the whole score however
// far the audio fell behind the window's clock; when it waits for the audio it logs "the score is
// done at frame N; the window closes once the audio has played to frame E".

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "vst3/support/Types.h"

namespace kep {

struct ScoreNote {
    double start = 0;
    double duration = 0;
    int pitch = 60;
    float velocity = 0.8f;
    int channel = 0;
};

struct ScoreParam {
    double time = 0;
    vst3::ParamID id = 0;
    double value = 0;
    int line = 0;
};

// A key as the host hands it to the view: a character, or a virtual key code (vst3/support/KeyCodes.h)
// with character 0, and the modifier bits held.
struct ScoreKey {
    double time = 0;
    char16_t key = 0;
    vst3::int16 keyCode = 0;
    vst3::int16 modifiers = 0;
    int line = 0;  // keeps the file's order among entries of one time
};

// A click, double click, drag, wheel turn, screenshot, resize or geometry reading of the editor
// window, a state restored (and saved) or saved while it is open, a wait for a pixel's colour, the
// editor closed and opened again, or the host's parameter values read.
struct ScoreUi {
    enum class Kind { click, doubleClick, drag, wheel, screenshot, resize, geometry, restore, save, wait, reopen, values, sync };
    Kind kind = Kind::click;
    double time = 0;
    int x1 = 0;  // a resize's width
    int y1 = 0;  // a resize's height
    int x2 = 0;
    int y2 = 0;
    double seconds = 0.2;  // a drag's motion, a wait's deadline
    int steps = 0;         // a wheel's notches, positive up
    bool shift = false;    // Shift held during a wheel turn
    std::string file;      // a screenshot's PNG, a restored or saved state
    std::string saveFile;  // where a restore's immediate save goes; empty for none
    uint32_t colour = 0;   // what a wait's pixel must show, 0xRRGGBB
    bool otherColour = false;  // a wait until the pixel shows any colour but that one
    int line = 0;
};

struct ScoreController {
    double time = 0;
    int controller = 0;
    double value = 0;
    int channel = 0;
    int line = 0;
};

struct Score {
    double length = 0;
    double tempo = 120;
    bool playing = false;
    std::vector<ScoreNote> notes;
    std::vector<ScoreParam> params;
    std::vector<ScoreKey> keys;
    std::vector<ScoreController> controllers;
    std::vector<ScoreUi> ui;

    // Throws HostError naming the line at fault.
    static Score parse(std::string_view text);
    static Score load(const std::filesystem::path& file);
    // Seconds until the last entry ends or the length, whichever is later.
    double end() const;
    bool hasUi() const { return !ui.empty(); }
};

} // namespace kep
