#pragma once
// The processor state scripts/run renders its demo from: a factory sampler preset (a drum kit)
// with a sequencer pattern beside it, so the instrument plays on the host's transport without an
// editor. Kick on every beat, snare on beats 2 and 4, closed hat on every off-beat eighth.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kep::demo {

// The sequencer document of the pattern (sixteenth steps, tracks on channels 1 to 3).
const std::string& demoSequencerDocument();
// The sixteenth steps (0..15 of a bar) on which some track starts a note.
std::vector<int> demoOnsetSteps();
// The state: the preset file's sampler preset and the pattern as the preset blob, the pattern's
// configuration as the sequencer block. Throws std::runtime_error when the file cannot be read.
std::vector<uint8_t> makeDemoState(const std::filesystem::path& presetFile);
// The same with another sequencer document, its configuration built for the scene given (0..7), as
// the sequencer plays after launching it.
std::vector<uint8_t> makeDemoState(const std::filesystem::path& presetFile, const std::string& steps, int scene);

} // namespace kep::demo
