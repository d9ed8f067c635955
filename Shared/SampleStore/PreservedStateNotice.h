#pragma once
// The words of the notice shown while a host document that could not be loaded is kept: both
// editors tell the user the same thing and offer the same two choices.

#include <string>

namespace kep {

inline constexpr const char* kPreservedStateNoticeTitle = "Preset not loaded";
inline constexpr const char* kPreservedStateReplaceLabel = "Replace";
inline constexpr const char* kPreservedStateKeepLabel = "Keep";
// "Replace" could not hand the current document over: the project stays kept.
inline constexpr const char* kKeptStateNotReplacedTitle = "Preset not replaced";
inline constexpr const char* kKeptStateNotReplacedMessage =
    "The current state could not be handed to the instrument. The project keeps the preset it stored.";

// newerVersion: the document was written by a newer version; otherwise it could not be read.
std::string preservedStateNoticeMessage(bool newerVersion);

} // namespace kep
