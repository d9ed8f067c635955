/*
 * Sets a voice going, swaps its playback window while it plays, and measures runs of frames that
 * render with one kind of read. plainFrames counts the frames left before any end, loop edge or
 * crossfade zone. crossfadeFrames counts the frames that stay inside a single crossfade, and fills
 * a CrossfadeRun with the second read's offset and sign, the starting gains and a per-frame
 * rotation. A caller can then render a whole run without checking boundaries at every frame.
 * boundarySpan gives both the sample's and the window's limits.
 */
#include "engine/SampleVoice.h"

namespace kep {

void SampleVoice::start(const Start& s) {
    data = s.data;
    frameCount = s.frameCount;
    sampleRate = s.sampleRate;
    window = s.window;
    // A loop mode outside 0..2 falls back to 0.
    loopMode = (s.loopMode >= 0 && s.loopMode <= 2) ? s.loopMode : 0;
    direction = window.reversed ? -1.0 : 1.0;
    // A negative increment is clamped to 0, which starts the voice stopped.
    increment = std::max(s.increment, 0.0);
    position = s.startPosition;

    playState = increment == 0.0 ? kStopped : kPlaying;
    // A voice starting exactly at the window's end goes straight to looping if it can, or else
    // stops.
    if (s.startPosition == window.end) playState = loopUsable() ? kLooping : kStopped;

    // An attack shorter than one frame starts at full level; attackFrames of 480 rises by 1/480
    // per step.
    if (s.attackFrames < 1.0) {
        level = 1.0;
        envelopeState = kSustain;
    } else {
        level = 0.0;
        envelopeState = kAttack;
        attackStep = 1.0 / s.attackFrames;
    }
    releaseFrames = s.releaseFrames;
    releaseStep = 0.0;

    sampleGain = s.sampleGain;
    // Current and target gains start equal, so nothing ramps at the start.
    currentLeft = targetLeft = s.left;
    currentRight = targetRight = s.right;
    smoothing = 1.0f;

    lfoPhase = 0.0;
    lfoFrames = 0.0;
    lfoTurnAt = -1.0;
    filter.restart();
    glideOffset = 0.0;
    glideMultiplier = 1.0;
    glideCoefficient = 0.0;
    glideCounter = 0;

    active = playState != kStopped && data != nullptr && frameCount > 0;
}

void SampleVoice::takeWindow(const PlaybackWindow& w, int32_t newLoopMode) {
    newLoopMode = (newLoopMode >= 0 && newLoopMode <= 2) ? newLoopMode : 0;
    // Only a voice already looping in mode 2 that stays in mode 2 keeps its direction; any other
    // voice takes its direction from the new window.
    const bool keepsAlternating = playState == kLooping && loopMode == 2 && newLoopMode == 2;
    window = w;
    loopMode = newLoopMode;
    if (!keepsAlternating) direction = w.reversed ? -1.0 : 1.0;
    // A loop the new window cannot use turns the voice back to playing toward the end.
    if (playState == kLooping && !loopUsable()) playState = kPlaying;
}

// The sample's frames are [0, frameCount-1], narrowed to the loop while looping, or else to the
// end on the side of travel: 1000 frames going forward with end 800 give [0, 800].
void SampleVoice::boundarySpan(double& lo, double& hi) const {
    lo = 0.0;
    hi = static_cast<double>(frameCount - 1);
    if (playState == kLooping) {
        lo = std::max(lo, window.loopLow);
        hi = std::min(hi, window.loopHigh);
    } else if (direction > 0.0) {
        hi = std::min(hi, window.end);
    } else {
        lo = std::max(lo, window.end);
    }
}

int32_t SampleVoice::plainFrames(double stepMax, int32_t limit) const {
    // The negated comparison also rejects a NaN stepMax.
    if (playState == kStopped || data == nullptr || frameCount < 2 || !(stepMax > 0.0) || limit < 1) return 0;
    const double low = window.loopLow;
    const double high = window.loopHigh;
    const bool up = direction > 0.0;
    const bool looping = playState == kLooping;
    // Positions stay within [lo, hi]: inside the sample, short of the end or loop boundaries and
    // outside every crossfade zone.
    double lo, hi;
    boundarySpan(lo, hi);
    if (window.loopEnabled && low < high) {
        if (loopMode == 1 && window.crossfadeLength > 0.0) {
            const double x = window.crossfadeLength;
            // In mode 1, the crossfade before the loop lies within x frames short of the boundary
            // ahead; the one after it lies within x frames past the loop's start, and only while
            // looping.
            if (!window.postLoopCrossfade) {
                if (up)
                    hi = std::min(hi, high - x);
                else
                    lo = std::max(lo, low + x);
            } else if (looping) {
                if (up)
                    lo = std::max(lo, low + x);
                else
                    hi = std::min(hi, high - x);
            }
        } else if (loopMode == 2) {
            // In mode 2, the fade at an edge is fenced off when moving toward it while looping or
            // when it is the end; while looping, the edge behind is fenced too.
            const bool approachHigh = up && (looping || high == window.end);
            const bool approachLow = !up && (looping || low == window.end);
            if (approachHigh || (!up && looping)) hi = std::min(hi, high - window.alternateFadeHigh);
            if (approachLow || (up && looping)) lo = std::max(lo, low + window.alternateFadeLow);
        }
    }
    // A NaN position fails both comparisons and gives 0.
    if (!(position >= lo && position <= hi)) return 0;
    const double room = up ? hi - position : position - lo;
    // One step is kept in hand: a room of 10.5 with stepMax 2 gives floor(5.25) - 1 = 4 frames.
    const double steps = std::floor(room / stepMax) - 1.0;
    if (!(steps >= 1.0)) return 0;
    return steps >= limit ? limit : static_cast<int32_t>(steps);
}

int32_t SampleVoice::crossfadeFrames(double step, int32_t limit, CrossfadeRun& run) const {
    if (playState == kStopped || data == nullptr || frameCount < 2 || !(step > 0.0) || limit < 1) return 0;
    const double low = window.loopLow;
    const double high = window.loopHigh;
    if (!window.loopEnabled || !(low < high)) return 0;
    const bool up = direction > 0.0;
    const bool looping = playState == kLooping;
    const double last = static_cast<double>(frameCount - 1);
    // Positions stay within [lo, hi]: inside the sample, short of the end or loop boundaries and
    // inside this crossfade, so that read() takes the same branch at every frame.
    double lo, hi;
    boundarySpan(lo, hi);
    double angle = 0.0;
    double turn = 0.0; // change of the gains' angle per frame
    bool swapped = false;
    if (loopMode == 1) {
        const double x = window.crossfadeLength;
        if (x <= 0.0) return 0;
        const double length = high - low;
        double h;
        if (!window.postLoopCrossfade) {
            // Toward the loop's end: h falls to 0 at the boundary.
            h = up ? high - position : position - low;
            if (up)
                hi = std::min(hi, high);
            else
                lo = std::max(lo, low);
            // The second read sits one loop length behind: with low 100, high 500 and travel
            // upward, the offset is -400, so position 480 also reads 80.
            run.offset = up ? -length : length;
            // As h falls from x to 0 the angle grows from 0 to pi/2; with x = 64, each frame at
            // step 1 adds pi/128.
            turn = step / x * (std::numbers::pi / 2.0);
        } else {
            // Away from the loop's start: h grows to the crossfade's length.
            if (!looping) return 0;
            h = up ? position - low : high - position;
            if (up)
                hi = std::min(hi, low + x);
            else
                lo = std::max(lo, high - x);
            run.offset = up ? length : -length;
            // Here h grows, so the angle runs back down and the turn is negative.
            turn = -step / x * (std::numbers::pi / 2.0);
        }
        // A position outside this crossfade gives no run.
        if (h < 0.0 || h >= x) return 0;
        run.sign = 1.0;
        angle = (1.0 - h / x) * (std::numbers::pi / 2.0);
    } else if (loopMode == 2) {
        const double dLow = position - low;
        const double dHigh = high - position;
        const double fadeLow = window.alternateFadeLow;
        const double fadeHigh = window.alternateFadeHigh;
        double boundary = 0.0;
        double d = 0.0;
        double c = 0.0;
        bool approaching = false;
        if (up) {
            if ((looping || high == window.end) && dHigh < fadeHigh) {
                approaching = true, boundary = high, d = dHigh, c = fadeHigh;
                hi = std::min(hi, high);
            } else if (looping && dLow < fadeLow) {
                boundary = low, d = dLow, c = fadeLow;
                // Leaving low: short of the fade's edge and of the fade toward high.
                hi = std::min({hi, low + fadeLow, high - fadeHigh});
            } else {
                return 0;
            }
        } else {
            if ((looping || low == window.end) && dLow < fadeLow) {
                approaching = true, boundary = low, d = dLow, c = fadeLow;
                lo = std::max(lo, low);
            } else if (looping && dHigh < fadeHigh) {
                boundary = high, d = dHigh, c = fadeHigh;
                lo = std::max({lo, high - fadeHigh, low + fadeLow});
            } else {
                return 0;
            }
        }
        if (!(c > 0.0) || d < 0.0) return 0;
        // The second read is reflected about the boundary: it reads at 2 * boundary - position.
        run.sign = -1.0;
        run.offset = 2.0 * boundary;
        // Approaching, the angle goes from 0 at d = c to pi/4 at the boundary; leaving, it goes
        // from pi/4 at the boundary to pi/2 at d = c.
        angle = (approaching ? 1.0 - d / c : 1.0 + d / c) * (std::numbers::pi / 4.0);
        // The angle grows either way; leaving, the gains are (sin, cos): the turn runs backwards.
        turn = step / c * (std::numbers::pi / 4.0);
        if (!approaching) {
            swapped = true;
            turn = -turn;
        }
    } else {
        return 0;
    }
    // The second read position stays inside the sample too.
    if (run.sign > 0.0) {
        lo = std::max(lo, -run.offset);
        hi = std::min(hi, last - run.offset);
    } else {
        lo = std::max(lo, run.offset - last);
        hi = std::min(hi, run.offset);
    }
    if (!(position >= lo && position <= hi)) return 0;
    const double room = up ? hi - position : position - lo;
    // The same one-step margin as in plainFrames.
    const double steps = std::floor(room / step) - 1.0;
    if (!(steps >= 1.0)) return 0;
    double c = 0.0;
    double s = 0.0;
    quarterCosSin(angle, c, s);
    run.first = swapped ? s : c;
    run.second = swapped ? c : s;
    // cos and sin of the turn are recomputed only when the turn changes, since consecutive runs
    // usually share it.
    if (turn != crossfadeTurn) {
        crossfadeTurn = turn;
        crossfadeTurnCos = std::cos(turn);
        crossfadeTurnSin = std::sin(turn);
    }
    run.turnCos = crossfadeTurnCos;
    run.turnSin = crossfadeTurnSin;
    return steps >= limit ? limit : static_cast<int32_t>(steps);
}

} // namespace kep
