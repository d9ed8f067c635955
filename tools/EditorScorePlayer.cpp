#include "tools/EditorScorePlayer.h"

#include <algorithm>
#include <cmath>

#include "tools/EditorWindow.h"
#include "tools/HostError.h"
#include "tools/PointerInjector.h"
#include "tools/WindowGeometry.h"
#include "tools/WindowScreenshot.h"

namespace kep {

EditorScorePlayer::EditorScorePlayer(platform::RunLoop& loop, const Score& score, EditorWindow& window,
                                     PointerInjector& pointer, std::function<void(const ScoreKey&)> pressKey,
                                     std::function<void(const ScoreController&)> sendController,
                                     std::function<void(const ScoreUi&)> handleState)
    : loop_(loop), window_(window), pointer_(pointer) {
    for (const ScoreKey& key : score.keys) add(key.time, key.line, StepKind::input, [pressKey, key] { pressKey(key); });
    for (const ScoreController& cc : score.controllers) {
        add(cc.time, cc.line, StepKind::other, [sendController, cc] { sendController(cc); });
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
            break;
        case ScoreUi::Kind::drag: {
            add(ui.time, ui.line, StepKind::input, [this, ui] {
                pointerAt(ui.x1, ui.y1);
                pointer_.press();
            });
            // Motion in even steps, so the view sees a hand's movement rather than a jump.
            const int steps = std::max(1, static_cast<int>(std::ceil(ui.seconds / kDragStepSeconds)));
            for (int i = 1; i <= steps; ++i) {
                const double f = static_cast<double>(i) / steps;
                const int x = static_cast<int>(std::lround(ui.x1 + (ui.x2 - ui.x1) * f));
                const int y = static_cast<int>(std::lround(ui.y1 + (ui.y2 - ui.y1) * f));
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
            add(ui.time, ui.line, StepKind::other, [handleState, ui] { handleState(ui); });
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
    std::stable_sort(steps_.begin(), steps_.end(), [](const Step& a, const Step& b) {
        if (a.time != b.time) return a.time < b.time;
        if (a.line != b.line) return a.line < b.line;
        return a.order < b.order;
    });
    // Notes play on the audio side, yet the window stays open until the last has ended.
    end_ = score.end();
}

void EditorScorePlayer::add(double time, int line, StepKind kind, std::function<void()> act) {
    steps_.push_back({time, line, static_cast<int>(steps_.size()), kind, std::move(act)});
}

void EditorScorePlayer::pointerAt(int x, int y) {
    if (x >= window_.width() || y >= window_.height()) {
        throw HostError("(" + std::to_string(x) + ", " + std::to_string(y) +
                        ") lies outside the editor window (" + std::to_string(window_.width()) + "x" +
                        std::to_string(window_.height()) + ")");
    }
    pointer_.moveTo(x, y);
    // The move awaited a reply: events it left queued are read now, not at the next unrelated one.
    window_.handleEvents();
}

void EditorScorePlayer::start() {
    startedAt_ = loop_.now();
    next_ = 0;
    runDue();
}

void EditorScorePlayer::runDue() {
    if (done_) return;
    const double elapsed = loop_.now() - startedAt_;
    while (next_ < steps_.size() && steps_[next_].time <= elapsed + 1e-4) {
        const Step& step = steps_[next_];
        if (step.kind == StepKind::look && !caughtUp()) {
            timer_ = loop_.scheduleOnce(kQuietSeconds / 3, [this] { runDue(); });
            return;
        }
        ++next_;
        waitingSince_.reset();
        try {
            step.act();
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
    if (next_ < steps_.size()) {
        timer_ = loop_.scheduleOnce(std::max(0.0, steps_[next_].time - elapsed), [this] { runDue(); });
    } else {
        timer_ = loop_.scheduleOnce(std::max(0.0, end_ - elapsed) + kSettleSeconds, [this] { finishWhenCaughtUp(); });
    }
}

bool EditorScorePlayer::caughtUp() {
    window_.handleEvents();
    const double now = loop_.now();
    if (!waitingSince_) waitingSince_ = now;
    if (now - *waitingSince_ >= kMaxCatchUpSeconds) return true;
    const uint64_t since = window_.drawingCount() - drawingsAtInput_;
    return since > 0 && (now - window_.lastDrawnAt() >= kQuietSeconds || since > kFurtherDrawings);
}

void EditorScorePlayer::finishWhenCaughtUp() {
    if (done_) return;
    if (!caughtUp()) {
        timer_ = loop_.scheduleOnce(kQuietSeconds / 3, [this] { finishWhenCaughtUp(); });
        return;
    }
    finish({});
}

void EditorScorePlayer::finish(const std::string& error) {
    if (done_) return;
    done_ = true;
    timer_.cancel();
    if (onDone_) onDone_(error);
}

} // namespace kep
