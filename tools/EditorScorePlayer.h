#pragma once
// Plays a score's lines for an open editor (keys, MIDI controllers, clicks, drags, wheel turns,
// screenshots) against its window on the host's run loop, on a clock that starts when the window
// has first drawn. After the last line and a short settle time it reports that it is done, or the
// first line that failed.

#include <functional>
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

    // pressKey hands a key to the view, sendController a controller to the processor. The score,
    // window and pointer outlive the player.
    EditorScorePlayer(platform::RunLoop& loop, const Score& score, EditorWindow& window, PointerInjector& pointer,
                      std::function<void(const ScoreKey&)> pressKey,
                      std::function<void(const ScoreController&)> sendController);

    // done gets an empty text when every line was played, else why a line failed.
    void setOnDone(std::function<void(const std::string&)> done) { onDone_ = std::move(done); }
    // Starts the clock now.
    void start();

private:
    struct Step {
        double time;
        int line;
        int order;
        std::function<void()> act;
    };
    void add(double time, int line, std::function<void()> act);
    void pointerAt(int x, int y);
    void runDue();
    void finish(const std::string& error);

    platform::RunLoop& loop_;
    EditorWindow& window_;
    PointerInjector& pointer_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    double end_ = 0;
    double startedAt_ = 0;
    bool done_ = false;
    platform::RunLoopHandle timer_;
    std::function<void(const std::string&)> onDone_;
};

} // namespace kep
