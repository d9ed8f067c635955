#pragma once
// Notes played while an editor is open, and what the host tests make of them: the score lines,
// the note-on frames kep-host edit logs, and the live capture held against a render of the same
// notes from each note-on on, sample for sample.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tools/WavFile.h"

namespace kep::test {

struct TestNote {
    double start;
    double duration;
    int pitch;
    int channel;
};

inline std::string noteLines(const std::vector<TestNote>& notes) {
    std::string lines;
    for (const TestNote& n : notes) {
        lines += "note " + std::to_string(n.start) + " " + std::to_string(n.duration) + " " + std::to_string(n.pitch) +
                 " 0.8 " + std::to_string(n.channel) + "\n";
    }
    return lines;
}

// A render's length for the notes: the last one's end and its release.
inline double renderLength(const std::vector<TestNote>& notes, double releaseSeconds) {
    double end = 0;
    for (const TestNote& n : notes) end = std::max(end, n.start + n.duration + releaseSeconds);
    return end;
}

struct LoggedNote {
    int pitch;
    int channel;
    int64_t frame;
};

// The "note on|off PITCH channel C at frame N" lines kep-host edit wrote, in order.
inline std::vector<LoggedNote> loggedNotes(const std::string& transcript, const std::string& kind) {
    std::vector<LoggedNote> notes;
    const std::regex line("note " + kind + " (\\d+) channel (\\d+) at frame (\\d+)");
    for (auto it = std::sregex_iterator(transcript.begin(), transcript.end(), line); it != std::sregex_iterator(); ++it) {
        notes.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoll((*it)[3])});
    }
    return notes;
}

// The frames processed when the window first drew ("playing the score from frame F0"), where the
// notes' timeline begins.
inline std::optional<int64_t> firstDrawnFrame(const std::string& transcript) {
    std::smatch match;
    if (!std::regex_search(transcript, match, std::regex("playing the score from frame (\\d+)"))) return std::nullopt;
    return std::stoll(match[1]);
}

inline float peakOf(const WavAudio& audio, int64_t from, int64_t to) {
    float peak = 0;
    for (const auto& channel : audio.channels) {
        for (int64_t i = std::max<int64_t>(from, 0); i < std::min<int64_t>(to, static_cast<int64_t>(channel.size())); ++i) {
            peak = std::max(peak, std::fabs(channel[static_cast<size_t>(i)]));
        }
    }
    return peak;
}

inline std::string decibels(float peak) { return peak > 0 ? std::to_string(20 * std::log10(peak)) + " dBFS" : "silence"; }

// Whether `frames` frames of every channel, from liveFrame in live and renderedFrame in rendered,
// are the same samples; else where they first differ and how loud each stretch is.
inline ::testing::AssertionResult sameSamples(const WavAudio& live, int64_t liveFrame, const WavAudio& rendered,
                                              int64_t renderedFrame, int64_t frames) {
    if (live.sampleRate != rendered.sampleRate) {
        return ::testing::AssertionFailure() << "live at " << live.sampleRate << " Hz, rendered at " << rendered.sampleRate;
    }
    if (live.channels.size() != rendered.channels.size() || live.channels.empty()) {
        return ::testing::AssertionFailure() << live.channels.size() << " live channels, " << rendered.channels.size()
                                             << " rendered";
    }
    const auto liveSize = static_cast<int64_t>(live.channels[0].size());
    const auto renderedSize = static_cast<int64_t>(rendered.channels[0].size());
    if (liveFrame < 0 || liveFrame + frames > liveSize || renderedFrame + frames > renderedSize) {
        return ::testing::AssertionFailure() << "too short: " << frames << " frames wanted from live frame " << liveFrame
                                             << " of " << liveSize << " and rendered frame " << renderedFrame << " of "
                                             << renderedSize;
    }
    for (size_t c = 0; c < live.channels.size(); ++c) {
        for (int64_t i = 0; i < frames; ++i) {
            const float a = live.channels[c][static_cast<size_t>(liveFrame + i)];
            const float b = rendered.channels[c][static_cast<size_t>(renderedFrame + i)];
            if (a == b) continue;
            return ::testing::AssertionFailure()
                   << "channel " << c << " differs " << i << " frames after the note-on (live " << a << ", rendered "
                   << b << "); live peak " << decibels(peakOf(live, liveFrame, liveFrame + frames))
                   << ", rendered peak " << decibels(peakOf(rendered, renderedFrame, renderedFrame + frames));
        }
    }
    return ::testing::AssertionSuccess();
}

// Each note as kep-host edit logged and captured it equals a render of the same notes (counted
// from 0), from its note-on on for its length and release.
inline void expectPlayedAsRendered(const std::vector<TestNote>& notes, const std::string& transcript,
                                   const WavAudio& live, const WavAudio& rendered, double releaseSeconds) {
    const std::vector<LoggedNote> ons = loggedNotes(transcript, "on");
    ASSERT_EQ(ons.size(), notes.size()) << transcript;
    for (size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE("note " + std::to_string(notes[i].pitch) + " on channel " + std::to_string(notes[i].channel));
        ASSERT_EQ(ons[i].pitch, notes[i].pitch);
        ASSERT_EQ(ons[i].channel, notes[i].channel);
        const int rate = rendered.sampleRate;
        EXPECT_TRUE(sameSamples(live, ons[i].frame, rendered, std::llround(notes[i].start * rate),
                                std::llround((notes[i].duration + releaseSeconds) * rate)));
    }
}

} // namespace kep::test
