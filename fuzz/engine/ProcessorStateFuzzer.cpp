// Feeds arbitrary bytes to the processor state reader and to the sequencer block reader.
// Whatever is accepted must write back to a block that reads and writes again unchanged.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/ProcessorState.h"
#include "engine/Sequencer.h"

namespace {
// Rebuilt in place for every input: fresh state without mapping a megabyte and a half anew.
std::optional<kep::Sequencer> first;
std::optional<kep::Sequencer> second;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    first.emplace();
    kep::ProcessorState state(*first);
    (void)first->readState(data, static_cast<int64_t>(size));
    if (!state.read(data, static_cast<int64_t>(size))) return 0;

    std::vector<uint8_t> written;
    state.write(written);
    second.emplace();
    kep::ProcessorState restored(*second);
    if (!restored.read(written.data(), static_cast<int64_t>(written.size()))) std::abort();
    std::vector<uint8_t> again;
    restored.write(again);
    if (again != written) std::abort();
    return 0;
}
