#pragma once
// Audio entering a slot of the drawn editor: WAV files a user imports, reduced to one channel, cut
// to the slot's time limit, converted to the slot rate and 12-bit resolution; and the names under
// which samples and recordings are shown and stored.

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kep::vst3::winui {

// Recordings and imports are stored at this rate, at most this long.
inline constexpr int32_t kSlotSampleRate = 32000;
inline constexpr double kSlotMaxSeconds = 30.0;
// Import files are read up to this size: 30 seconds of eight 64-bit channels at the highest
// accepted rate fit well within it, and nothing larger is held in memory.
inline constexpr uint64_t kMaxImportReadBytes = uint64_t(1) << 30;

struct ImportedSample {
    std::vector<uint8_t> wavBytes;  // a 16-bit mono WAV file at the target rate
    int32_t frameCount = 0;
    bool truncated = false;  // the source was longer than the time limit
};

// Decodes one channel pick of a WAV file (0 mix, 1 first, 2 second), keeps its first maxSeconds,
// converts it to targetRate and quantises it to 12 bits (every sample a multiple of 16). Nothing
// when the file does not decode or nothing is left.
std::optional<ImportedSample> importAudioFile(std::span<const uint8_t> bytes, int channelMode, double maxSeconds,
                                              double targetRate);

// The name shown for a sample path: the last component without its extension (a leading dot
// stays), trimmed, at most 80 bytes without splitting a character. "\" counts as "/".
std::string displayNameFromPath(std::string_view text);

// "REC S<slot + 1> yyyyMMdd-HHmmss-SSS.wav" from a local time and its millisecond.
std::string recordingFileName(int slotIndex, const std::tm& localTime, int millisecond);
// The same name for a wall-clock time, in local time.
std::string recordingFileName(int slotIndex, std::chrono::system_clock::time_point time);

// storage root/"Recordings", or empty without a storage root.
std::filesystem::path RecordingsFolder();
// Removes the file only when it is a regular file (not a link) inside the Recordings folder at this
// moment; true when it was removed.
bool removeRecordingFile(const std::filesystem::path& file);

} // namespace kep::vst3::winui
