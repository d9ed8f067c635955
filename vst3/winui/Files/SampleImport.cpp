/*
 * Prepares imported audio and manages recording names and files. importAudioFile decodes WAV bytes
 * to mono, resamples them linearly to the target rate, cuts them to maxSeconds, passes each frame
 * through twelveBitInt16 and encodes a 16-bit mono WAV. The other functions derive a display name
 * from a path, build time-stamped recording file names, give the Recordings folder under the
 * storage root, and delete a file only when it is a regular file strictly inside that folder.
 */
#include "vst3/winui/Files/SampleImport.h"

#include <cmath>
#include <cstdio>
#include <system_error>

#include "Shared/SampleFileIO.h"
#include "platform/Text.h"
#include "vst3/winui/Audio/LinearResampler.h"
#include "vst3/winui/Audio/WavMonoReader.h"
#include "vst3/winui/Document/EditorStorage.h"
#include "vst3/winui/Document/WavFiles.h"
#include "vst3/winui/Files/FolderPaths.h"

namespace kep::vst3::winui {

namespace fs = std::filesystem;

namespace {

bool isCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view trimmedCSpace(std::string_view text) {
    while (!text.empty() && isCSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isCSpace(text.back())) text.remove_suffix(1);
    return text;
}

int64_t frameLimit(double rate, double seconds) {
    // The rate is raised to at least 1, so a zero rate still yields a limit; 44100 Hz and 2.5 s
    // give 110250 frames.
    return static_cast<int64_t>(std::lround(std::max(1.0, rate) * seconds));
}

} // namespace

std::optional<ImportedSample> importAudioFile(std::span<const uint8_t> bytes, int channelMode, double maxSeconds,
                                              double targetRate) {
    // Only the frames that the cut keeps are decoded; the whole length still tells a cut.
    auto decoded = decodeWavToMono(bytes, channelMode, maxSeconds);
    if (!decoded) return std::nullopt;
    ImportedSample result;
    // The cut is judged at the source rate: 600000 frames at 48000 Hz with a 10 s limit exceed
    // 480000, so truncated is set.
    result.truncated = decoded->sourceFrameCount > frameLimit(decoded->sampleRate, maxSeconds);

    const DecodedAudio converted = resampleLinear(*decoded, targetRate);
    // Resampling changes the frame count, so the limit is applied again at the target rate;
    // nothing kept means no sample.
    const size_t kept = std::min(converted.frames.size(), static_cast<size_t>(frameLimit(targetRate, maxSeconds)));
    if (kept == 0) return std::nullopt;
    std::vector<int16_t> samples(kept);
    for (size_t i = 0; i < kept; ++i) samples[i] = twelveBitInt16(converted.frames[i]);

    // The header rate is the target rate rounded to whole hertz.
    result.wavBytes = encodeWav16Mono(samples, static_cast<int32_t>(std::lround(targetRate)));
    if (result.wavBytes.empty()) return std::nullopt;
    result.frameCount = static_cast<int32_t>(kept);
    return result;
}

std::string displayNameFromPath(std::string_view text) {
    std::string slashed(text);
    for (char& c : slashed) {
        // Backslashes become slashes, so Windows and POSIX paths split alike: "C:\Samples\Kick
        // 01.wav " gives "Kick 01".
        if (c == '\\') c = '/';
    }
    std::string_view name = trimmedCSpace(slashed);
    if (name.empty()) return {};
    if (const size_t slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
    // A dot at position 0 is no extension, so ".hidden" stays whole.
    if (const size_t dot = name.rfind('.'); dot != std::string_view::npos && dot >= 1) name = name.substr(0, dot);
    return platform::truncateUtf8Bytes(trimmedCSpace(name), 80);
}

std::string recordingFileName(int slotIndex, const std::tm& t, int millisecond) {
    char buffer[96];
    // The slot number is 1-based and every field is zero-padded, milliseconds to three digits.
    std::snprintf(buffer, sizeof buffer, "REC S%d %04d%02d%02d-%02d%02d%02d-%03d.wav", slotIndex + 1, t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, millisecond);
    return buffer;
}

std::string recordingFileName(int slotIndex, std::chrono::system_clock::time_point time) {
    const auto sinceEpoch = time.time_since_epoch();
    // floor rather than truncation keeps the millisecond within 0 to 999 for times before the
    // epoch.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const int millisecond =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds).count());
    const std::time_t whole = static_cast<std::time_t>(seconds.count());
    std::tm local{};
    localtime_r(&whole, &local);
    return recordingFileName(slotIndex, local, millisecond);
}

fs::path RecordingsFolder() {
    const fs::path root = storageRoot();
    // An empty storage root gives an empty path, which removeRecordingFile takes as a refusal.
    return root.empty() ? root : root / "Recordings";
}

bool removeRecordingFile(const fs::path& file) {
    const fs::path folder = RecordingsFolder();
    if (folder.empty() || file.empty()) return false;
    std::error_code error;
    // symlink_status reads a link itself, so a link, a folder or an unreadable path is refused.
    if (!fs::is_regular_file(fs::symlink_status(file, error))) return false;
    // Strictly below the folder: the file itself, never the folder.
    if (!isWithinFolder(folder, file) || normalisedPath(file) == normalisedPath(folder)) return false;
    return fs::remove(file, error) && !error;
}

} // namespace kep::vst3::winui
