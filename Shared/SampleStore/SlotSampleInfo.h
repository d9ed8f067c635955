#pragma once
// What the panels and dialogs show of a slot's sample: its name, its played window and sizes.

#include <cstdint>
#include <string>
#include <string_view>

#include "Shared/SampleSlot.h"

namespace kep {

// The window of a slot's sample as every operation reads it: 0 <= start < end <= length for a
// slot with a sample, (0, 0, 0) for an empty one, whatever the stored fields hold.
struct SampleRange {
    int64_t length = 0;
    int64_t start = 0;
    int64_t end = 0;

    bool isEmpty() const { return length <= 0; }
    bool operator==(const SampleRange&) const = default;
};

SampleRange sampleRange(const SampleSlot& slot);

// A name from a path or file name: backslashes read as slashes, the last path component without
// its extension, trimmed, at most 80 characters.
std::string sampleDisplayName(std::string_view pathOrFileName);

// displayFileName, else the display name of sourceFileName, else of samplePath, else "".
std::string slotDisplayName(const SampleSlot& slot);

// "- EMPTY -" for a slot without sample bytes; else its display name, or "sample" without one.
std::string panelSampleName(const SampleSlot& slot);

// "%.0f KB" below 1,000,000 bytes, else "%.1f MB" (decimal units).
std::string sampleSizeText(int64_t bytes);

// The file name under which a sample named in the preset is written: "/" becomes "-", NUL and
// other control characters are dropped, an empty name, "." or ".." becomes "sample"; at most
// 255 bytes; ".wav" appended unless the name ends in it in any letter case.
std::string sampleSaveFileName(std::string_view name);

} // namespace kep
