/*
 * Plays a score against a live editor window. The constructor turns every key, controller,
 * parameter and UI entry into a timed step and sorts them. start() then runs due steps from the
 * run loop through runDue, which re-arms a timer after each pass. A step may be held back: looks
 * wait until the editor has drawn its answer to the last input, presses wait for another client's
 * button and for a view window at the spot, waits poll a pixel and syncs poll the audio position.
 * Time spent holding adds to held_, so elapsed() pauses the score, and a HostError ends the run
 * through finish with its score line.
 */
#include "tools/EditorScorePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/EditorWindow.h"
#include "tools/HostError.h"
#include "tools/PointerInjector.h"
#include "tools/WindowGeometry.h"
#include "tools/WindowScreenshot.h"

namespace kep {

EditorScorePlayer::EditorScorePlayer(platform::RunLoop& loop, const Score& score, EditorWindow& window,
                                     PointerInjector& pointer, std::function<void(const ScoreKey&)> pressKey,
                                     std::function<void(const ScoreController&)> sendController,
                                     std::function<void(const ScoreParam&)> automate,
                                     std::function<void(const ScoreUi&)> hostAction)
    : loop_(loop), window_(window), pointer_(pointer) {
    // The host callbacks are captured by value into each step's action; key presses count as
    // input, so drawingsAtInput_ is refreshed after them.
    for (const ScoreKey& key : score.keys) add(key.time, key.line, StepKind::input, [pressKey, key] { pressKey(key); });
    for (const ScoreController& cc : score.controllers) {
        add(cc.time, cc.line, StepKind::other, [sendController, cc] { sendController(cc); });
    }
    for (const ScoreParam& param : score.params) {
        add(param.time, param.line, StepKind::other, [automate, param] { automate(param); });
    }
    for (const ScoreUi& ui : score.ui) {
        switch (ui.kind) {
        case ScoreUi::Kind::click:
        case ScoreUi::Kind::doubleClick:
            add(ui.time, ui.line, StepKind::input, [this, ui] {
                pointerAt(ui.x1, ui.y1);
                const int clicks = ui.kind == ScoreUi::Kind::doubleClick ? 2 : 1;
                for (int i = 0; i < clicks; ++i) {
                    pointer_.press();
                    pointer_.release();
                }
            });
            // back() is the step just added, so runDue will check for another client's held button
            // and for a view window at (x1, y1) before clicking.
            steps_.back().presses = true;
            steps_.back().landsAt = Pixel{ui.x1, ui.y1};
            break;
        case ScoreUi::Kind::drag: {
            add(ui.time, ui.line, StepKind::input, [this, ui] {
                pointerAt(ui.x1, ui.y1);
                pointer_.press();
            });
            steps_.back().presses = true;
            steps_.back().landsAt = Pixel{ui.x1, ui.y1};
            // Motion in even steps, so the view sees a hand's movement rather than a jump.
            const int steps = std::max(1, static_cast<int>(std::ceil(ui.seconds / kDragStepSeconds)));
            for (int i = 1; i <= steps; ++i) {
                const double f = static_cast<double>(i) / steps;
                const int x = static_cast<int>(std::lround(ui.x1 + (ui.x2 - ui.x1) * f));
                const int y = static_cast<int>(std::lround(ui.y1 + (ui.y2 - ui.y1) * f));
                // Each move is due at the drag's time plus its share of the duration; all share
                // the score line, so the order field keeps them in sequence when times tie.
                add(ui.time + ui.seconds * f, ui.line, StepKind::input, [this, x, y, last = i == steps] {
                    pointerAt(x, y);
                    if (last) pointer_.release();
                });
            }
            break;
        }
        case ScoreUi::Kind::resize:
            add(ui.time, ui.line, StepKind::input, [this, ui] { window_.resizeByUser(ui.x1, ui.y1); });
            break;
        case ScoreUi::Kind::wheel:
            add(ui.time, ui.line, StepKind::input, [this, ui] {
                pointerAt(ui.x1, ui.y1);
                if (ui.shift) pointer_.holdShift(true);
                pointer_.turnWheel(ui.steps);
                if (ui.shift) pointer_.holdShift(false);
            });
            // A wheel step gets landsAt but not presses: it waits for a view window but not for
            // another client's button.
            steps_.back().landsAt = Pixel{ui.x1, ui.y1};
            break;
        case ScoreUi::Kind::screenshot:
            add(ui.time, ui.line, StepKind::look, [this, ui] {
                // Events that replies left queued go first, so a resize is known before reading.
                window_.handleEvents();
                writeWindowScreenshot(window_.connection(), window_.window(), ui.file);
            });
            break;
        case ScoreUi::Kind::restore:
        case ScoreUi::Kind::save:
        case ScoreUi::Kind::values:
            add(ui.time, ui.line, StepKind::other, [hostAction, ui] { hostAction(ui); });
            break;
        case ScoreUi::Kind::reopen:
            // What follows looks at the new editor once it has drawn.
            add(ui.time, ui.line, StepKind::input, [this, hostAction, ui] {
                window_.handleEvents();
                if (window_.canTellDrawing()) drawingsAtReopen_ = window_.drawingCount();
                hostAction(ui);
            });
            break;
        case ScoreUi::Kind::wait:
            // A wait has no action; its PixelWait holds the point, the colour, whether the pixel
            // must leave that colour rather than turn to it, and the timeout.
            add(ui.time, ui.line, StepKind::wait, {}, {ui.x1, ui.y1, ui.colour, ui.otherColour, ui.seconds});
            break;
        case ScoreUi::Kind::sync:
            // A sync uses only the timeout; audioReached compares the audio position with the
            // step's time.
            add(ui.time, ui.line, StepKind::sync, {}, {0, 0, 0, false, ui.seconds});
            break;
        case ScoreUi::Kind::geometry:
            add(ui.time, ui.line, StepKind::look, [this] {
                window_.handleEvents();
                const std::string line = readWindowGeometry(window_.connection(), window_.window()).text();
                if (log_) log_(line);
            });
            break;
        }
    }
    // Ties in time fall back to the score line and then to the order in which steps were added, so
    // the sort is fully determined.
    std::stable_sort(steps_.begin(), steps_.end(), [](const Step& a, const Step& b) {
        if (a.time != b.time) return a.time < b.time;
        if (a.line != b.line) return a.line < b.line;
        return a.order < b.order;
    });
    // Notes play on the audio side, yet the window stays open until the last has ended.
    end_ = score.end();
    // A wait looks again as soon as the editor has drawn; from within handleEvents, so not at once.
    window_.setOnDrawn([this] {
        // Only while a wait is holding and no recheck is pending; the zero-delay timer keeps
        // runDue from running inside handleEvents.
        if (holdingSince_ && !recheck_.active()) recheck_ = loop_.scheduleOnce(0, [this] { runDue(); });
    });
}

// Clears the drawn callback, since it captures this.
EditorScorePlayer::~EditorScorePlayer() { window_.setOnDrawn({}); }

void EditorScorePlayer::add(double time, int line, StepKind kind, std::function<void()> act, PixelWait wait) {
    // The order field is the count of steps added so far, a unique rank that decides ties after
    // sorting.
    steps_.push_back({time, line, static_cast<int>(steps_.size()), kind, std::move(act), wait});
}

void EditorScorePlayer::insideWindow(int x, int y) const {
    // Throws HostError when x or y reaches the window's current width or height; runDue turns that
    // into the end of the run, naming the score line.
    if (x >= window_.width() || y >= window_.height()) {
        throw HostError("(" + std::to_string(x) + ", " + std::to_string(y) +
                        ") lies outside the editor window (" + std::to_string(window_.width()) + "x" +
                        std::to_string(window_.height()) + ")");
    }
}

void EditorScorePlayer::pointerAt(int x, int y) {
    insideWindow(x, y);
    pointer_.moveTo(x, y);
    // The move awaited a reply: events it left queued are read now, not at the next unrelated one.
    window_.handleEvents();
}

void EditorScorePlayer::start() {
    // Start time is taken from the run loop, and onHolding_ hears of the first wait before any
    // step runs.
    startedAt_ = loop_.now();
    next_ = 0;
    holdAtNextWait(0);
    runDue();
}

// Started at 10 s, now at 15 s with 2 s held gives 3 s on the score's timeline.
double EditorScorePlayer::elapsed() const { return loop_.now() - startedAt_ - held_; }

void EditorScorePlayer::runDue() {
    if (done_) return;
    recheck_.cancel();
    // The 1e-4 slack lets a timer that fires a hair early still run its step. Each gate returns
    // after scheduling a retry, so runDue runs again with the same next_.
    while (next_ < steps_.size() && steps_[next_].time <= elapsed() + 1e-4) {
        const Step& step = steps_[next_];
        if (step.kind == StepKind::look && !caughtUp()) {
            timer_ = loop_.scheduleOnce(kQuietSeconds / 3, [this] { runDue(); });
            return;
        }
        if (step.presses && otherHandHolds()) {
            timer_ = loop_.scheduleOnce(kOtherHandCheckSeconds, [this] { runDue(); });
            return;
        }
        try {
            if (step.kind == StepKind::wait && !waitHolds(step)) {
                timer_ = loop_.scheduleOnce(kWaitCheckSeconds, [this] { runDue(); });
                return;
            }
            if (step.kind == StepKind::sync && !audioReached(step)) {
                timer_ = loop_.scheduleOnce(kSyncCheckSeconds, [this] { runDue(); });
                return;
            }
            if (step.landsAt && !viewWindowAt(step)) {
                timer_ = loop_.scheduleOnce(kOtherHandCheckSeconds, [this] { runDue(); });
                return;
            }
            // next_ moves on before the action runs, so an action that throws is not retried.
            // Resetting waitingSince_ gives the next look a fresh catch-up clock.
            ++next_;
            waitingSince_.reset();
            if (step.act) step.act();
        } catch (const HostError& e) {
            finish("score line " + std::to_string(step.line) + ": " + e.what());
            return;
        }
        if (step.kind == StepKind::input) {
            // Counted once the server has passed the input on, so later drawing is the editor's answer.
            pointer_.sync();
            window_.handleEvents();
            drawingsAtInput_ = window_.drawingCount();
        }
    }
    // Anything the steps' replies left queued (a resize, a close) is seen before the next step.
    window_.handleEvents();
    // When every step has run, the player waits until the score's end plus kSettleSeconds, then
    // finishes once the editor has caught up.
    if (next_ < steps_.size()) {
        timer_ = loop_.scheduleOnce(std::max(0.0, steps_[next_].time - elapsed()), [this] { runDue(); });
    } else {
        timer_ = loop_.scheduleOnce(std::max(0.0, end_ - elapsed()) + kSettleSeconds, [this] { finishWhenCaughtUp(); });
    }
}

bool EditorScorePlayer::otherHandHolds() {
    // A button the user (a test's other client) still holds would swallow this press: it waits for
    // the release, as a second hand would, but never for long.
    const double now = loop_.now();
    // True while another client holds a button, but only for kMaxCatchUpSeconds from when that was
    // first seen; after that the press goes ahead anyway.
    if (pointer_.heldByOther() && (!otherHandSince_ || now - *otherHandSince_ < kMaxCatchUpSeconds)) {
        if (!otherHandSince_) otherHandSince_ = now;
        return true;
    }
    otherHandSince_.reset();
    return false;
}

bool EditorScorePlayer::viewWindowAt(const Step& step) {
    // A press where the view has no window would reach only the host's bare window, which drops it.
    const Pixel at = *step.landsAt;
    insideWindow(at.x, at.y);
    const double now = loop_.now();
    // When the press had to wait, the wait is logged once the view's window appears; after
    // kViewWindowSeconds with none, the step fails.
    if (pointer_.insideWindowAt(at.x, at.y)) {
        if (noViewWindowSince_ && log_) {
            char text[128];
            std::snprintf(text, sizeof text, "score line %d waited %.3f s for a window of the view at (%d, %d)", step.line,
                          now - *noViewWindowSince_, at.x, at.y);
            log_(text);
        }
        noViewWindowSince_.reset();
        return true;
    }
    if (!noViewWindowSince_) noViewWindowSince_ = now;
    if (now - *noViewWindowSince_ < kViewWindowSeconds) return false;
    noViewWindowSince_.reset();
    char text[128];
    std::snprintf(text, sizeof text, "no window of the view lies at (%d, %d) to take the input within %g s", at.x, at.y,
                  kViewWindowSeconds);
    throw HostError(text);
}

bool EditorScorePlayer::waitHolds(const Step& step) {
    const PixelWait& w = step.wait;
    window_.handleEvents();
    const double now = loop_.now();
    const bool firstLook = !holdingSince_;
    if (firstLook) holdingSince_ = now;
    // Once the drawing count moves past the value stored at reopen, pixels are read again.
    if (drawingsAtReopen_ && window_.drawingCount() != *drawingsAtReopen_) drawingsAtReopen_.reset();
    // A pixel outside the window has no colour yet: the editor may still grow the window.
    const std::optional<uint32_t> colour =
        drawingsAtReopen_ ? std::nullopt : readWindowPixel(window_.connection(), window_.window(), w.x, w.y);
    const char* change = w.otherColour ? "leave" : "turn";
    char text[160];
    // The wait is met when (colour == wanted) differs from otherColour: equal colours end a "turn"
    // wait and any other colour ends a "leave" wait. A missing colour never meets it, and the
    // attempt is logged only on the first look.
    if (!colour || (*colour == w.colour) == w.otherColour) {
        char has[64];
        if (colour) std::snprintf(has, sizeof has, "it is %06X", *colour);
        else if (drawingsAtReopen_) std::snprintf(has, sizeof has, "the reopened editor has not drawn");
        else std::snprintf(has, sizeof has, "it lies outside the window (%dx%d)", window_.width(), window_.height());
        if (firstLook) {
            std::snprintf(text, sizeof text, "score line %d waits for (%d, %d) to %s %06X (%s)", step.line, w.x, w.y,
                          change, w.colour, has);
            if (log_) log_(text);
        }
        if (now - *holdingSince_ < w.seconds) return false;
        std::snprintf(text, sizeof text, "(%d, %d) did not %s %06X within %g s: %s", w.x, w.y, change, w.colour,
                      w.seconds, has);
        throw HostError(text);
    }
    const double held = release(step, now);
    std::snprintf(text, sizeof text, "waited %.3f s for (%d, %d) to %s %06X", held, w.x, w.y, change, w.colour);
    if (log_) log_(text);
    if (onHeld_) onHeld_(step.time, held);
    // next_ still points at this wait, so the next wait is searched from next_ + 1.
    holdAtNextWait(next_ + 1);
    return true;
}

bool EditorScorePlayer::audioReached(const Step& step) {
    const double now = loop_.now();
    // With no audioPlayed_ callback the sync passes at once. holdingSince_ is shared with
    // waitHolds, since only one step holds at a time.
    if (audioPlayed_ && audioPlayed_() < step.time) {
        if (!holdingSince_) holdingSince_ = now;
        if (now - *holdingSince_ < step.wait.seconds) return false;
        char text[128];
        std::snprintf(text, sizeof text, "the audio did not play to %g s within %g s", step.time, step.wait.seconds);
        throw HostError(text);
    }
    // The notes lie on the audio's timeline already: only the lines move.
    const double held = release(step, now);
    if (held > 0 && log_) {
        char text[96];
        std::snprintf(text, sizeof text, "the audio reached line %d after %.3f s", step.line, held);
        log_(text);
    }
    return true;
}

double EditorScorePlayer::release(const Step& step, double now) {
    // Held from when the line was due, so what follows keeps its distance to this moment.
    const double held = std::max(0.0, now - (startedAt_ + held_ + step.time));
    held_ += held;
    holdingSince_.reset();
    return held;
}

void EditorScorePlayer::holdAtNextWait(size_t from) {
    // Only the first wait at or after from is announced.
    for (size_t i = from; i < steps_.size(); ++i) {
        if (steps_[i].kind != StepKind::wait) continue;
        if (onHolding_) onHolding_(steps_[i].time);
        return;
    }
}

bool EditorScorePlayer::caughtUp() {
    window_.handleEvents();
    const double now = loop_.now();
    if (!waitingSince_) waitingSince_ = now;
    // After kMaxCatchUpSeconds of waiting the editor counts as caught up regardless.
    if (now - *waitingSince_ >= kMaxCatchUpSeconds) return true;
    const uint64_t since = window_.drawingCount() - drawingsAtInput_;
    // Not caught up without a drawing since the last input, or while drawing went on within
    // kQuietSeconds and there have been no more than kFurtherDrawings drawings.
    if (since == 0 || (now - window_.lastDrawnAt() < kQuietSeconds && since <= kFurtherDrawings)) return false;
    // A plug-in that follows its host window's resizes does so from its own queue of events.
    const WindowGeometry geometry = readWindowGeometry(window_.connection(), window_.window());
    // If the window has a child, the child must also have reached the window's size.
    return !geometry.child || (geometry.child->first == geometry.width && geometry.child->second == geometry.height);
}

void EditorScorePlayer::finishWhenCaughtUp() {
    if (done_) return;
    if (!caughtUp()) {
        // Polls every third of kQuietSeconds until the editor has caught up.
        timer_ = loop_.scheduleOnce(kQuietSeconds / 3, [this] { finishWhenCaughtUp(); });
        return;
    }
    finish({});
}

void EditorScorePlayer::finish(const std::string& error) {
    // done_ makes finish run only once; an empty error tells onDone_ that the score played
    // through.
    if (done_) return;
    done_ = true;
    timer_.cancel();
    if (onDone_) onDone_(error);
}

} // namespace kep
