#pragma once
// Plays a score's lines for an open editor (keys, MIDI controllers, parameter automation, clicks, drags, wheel turns,
// screenshots, resizes, geometry readings, restored states, waits) against its window on the host's
// run loop, on a clock that starts when the window has first drawn. A screenshot or geometry reading,
// and the end after the last line (a note's end among them, though the host plays notes itself) and
// a short settle time, wait until the editor has drawn since the last input, then stopped drawing,
// and its window has the host window's size (at most a few seconds), so a busy machine's slow editor
// is caught up with. A wait line holds the clock until its pixel shows its colour, so what follows
// keeps its distance to what the editor showed, however late that came. A press or wheel turn goes
// only where a window of the view lies to take it, waiting for one that comes late. Then it reports
// that it is done, or the first line that failed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/RunLoop.h"
#include "tools/Score.h"

namespace kep {

class EditorWindow;
class PointerInjector;

class EditorScorePlayer {
public:
    static constexpr double kSettleSeconds = 0.5;
    static constexpr double kDragStepSeconds = 1.0 / 60;
    // The editor has caught up once it drew after the last input and then either not for this long
    // or, drawing all the time, this many times more.
    static constexpr double kQuietSeconds = 0.15;
    static constexpr uint64_t kFurtherDrawings = 2;
    // An input may draw nothing at all: the wait ends after this long.
    static constexpr double kMaxCatchUpSeconds = 3;
    // A wait line looks at its pixel after each drawing and at least this often.
    static constexpr double kWaitCheckSeconds = 0.05;
    // A sync line looks at the audio this often.
    static constexpr double kSyncCheckSeconds = 0.005;
    // A press waits while another hand holds a button, looking again this often.
    static constexpr double kOtherHandCheckSeconds = 0.01;
    // A press or wheel turn waits, looking as often, until a window of the view lies where it lands
    // (a view opened again, or one following a resize, makes its window in its own time); not there
    // within this long, the line fails.
    static constexpr double kViewWindowSeconds = 10;

    // pressKey hands a key to the view, sendController a controller to the processor, automate a
    // parameter's value to processor and controller, hostAction does what the host does: a state
    // given to the instance or one of the instance written to a file, the editor closed and opened
    // again. The score, window and pointer outlive the player.
    EditorScorePlayer(platform::RunLoop& loop, const Score& score, EditorWindow& window, PointerInjector& pointer,
                      std::function<void(const ScoreKey&)> pressKey,
                      std::function<void(const ScoreController&)> sendController,
                      std::function<void(const ScoreParam&)> automate,
                      std::function<void(const ScoreUi&)> hostAction);
    ~EditorScorePlayer();
    EditorScorePlayer(const EditorScorePlayer&) = delete;
    EditorScorePlayer& operator=(const EditorScorePlayer&) = delete;

    // done gets an empty text when every line was played, else why a line failed.
    void setOnDone(std::function<void(const std::string&)> done) { onDone_ = std::move(done); }
    // Where the lines that report (geometry, wait) write their line.
    void setLog(std::function<void(const std::string&)> log) { log_ = std::move(log); }
    // The notes of the score the host plays come after a wait line only once it holds: `holding`
    // tells the time of the next wait line (at the start, and as each wait ends), from which on the
    // host holds the notes back; `held` that the wait line at `from` has held the score for
    // `seconds`: the lines after it move later by as much, and so must those notes.
    void setOnWait(std::function<void(double from)> holding, std::function<void(double from, double seconds)> held) {
        onHolding_ = std::move(holding);
        onHeld_ = std::move(held);
    }
    // How far the audio has played on the score's timeline, in seconds (its frames since the first
    // drawing, less those the waits held); a sync line holds the score until it reaches the line.
    void setAudioPlayed(std::function<double()> played) { audioPlayed_ = std::move(played); }
    // Starts the clock now.
    void start();

private:
    // A look at the window (a screenshot or geometry reading) waits until the editor caught up; a
    // wait holds the score until its pixel has its colour (or another).
    enum class StepKind { input, other, look, wait, sync };
    struct PixelWait {
        int x;
        int y;
        uint32_t colour;
        bool otherColour;
        double seconds;
    };
    struct Pixel {
        int x;
        int y;
    };
    struct Step {
        double time;
        int line;
        int order;
        StepKind kind;
        std::function<void()> act;
        PixelWait wait;
        bool presses = false;                         // presses the button: not while another hand holds one down
        std::optional<Pixel> landsAt = std::nullopt;  // where a press or wheel turn lands
    };
    void add(double time, int line, StepKind kind, std::function<void()> act, PixelWait wait = {});
    // Throws HostError when window pixel (x, y) lies outside the host's window.
    void insideWindow(int x, int y) const;
    void pointerAt(int x, int y);
    // Seconds on the score's clock: since the start, less the time waits held it.
    double elapsed() const;
    void runDue();
    // Whether the wait's pixel has its colour; if so the score's clock moves on from now. Throws
    // HostError once it has not for the wait's seconds.
    bool waitHolds(const Step& step);
    // Whether the audio has played to the sync step's time; if so the score's clock moves on from
    // now. Throws HostError once it has not for the step's seconds.
    bool audioReached(const Step& step);
    // Ends the hold of a wait or sync step at now: the score's clock moves on from here. Returns the
    // seconds it was held past the step's time.
    double release(const Step& step, double now);
    // Tells the host of the first wait line from steps_[from] on, if any.
    void holdAtNextWait(size_t from);
    // Whether the editor has drawn since the last input, has settled and its window has the host
    // window's size; true as well once the wait that began with the first call has lasted
    // kMaxCatchUpSeconds.
    bool caughtUp();
    // Whether a button pressed by someone else is still down (for at most kMaxCatchUpSeconds).
    bool otherHandHolds();
    // Whether a window of the view lies where the step's input lands. Throws HostError once none
    // has for kViewWindowSeconds.
    bool viewWindowAt(const Step& step);
    void finishWhenCaughtUp();
    void finish(const std::string& error);

    platform::RunLoop& loop_;
    EditorWindow& window_;
    PointerInjector& pointer_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    double end_ = 0;
    double startedAt_ = 0;
    double held_ = 0;
    std::optional<double> holdingSince_;
    platform::RunLoopHandle recheck_;
    uint64_t drawingsAtInput_ = 0;
    // Drawings counted when the editor was last reopened, until the new view draws: till then the
    // window still shows the closed view's picture.
    std::optional<uint64_t> drawingsAtReopen_;
    std::optional<double> waitingSince_;
    std::optional<double> otherHandSince_;
    std::optional<double> noViewWindowSince_;
    bool done_ = false;
    platform::RunLoopHandle timer_;
    std::function<void(const std::string&)> onDone_;
    std::function<void(const std::string&)> log_;
    std::function<double()> audioPlayed_;
    std::function<void(double)> onHolding_;
    std::function<void(double, double)> onHeld_;
};

} // namespace kep
