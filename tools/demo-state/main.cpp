// kep-demo-state PRESET.json OUT.state: writes the processor state of the demo render.

#include <cstdio>
#include <exception>
#include <system_error>

#include "platform/AtomicFile.h"
#include "tools/demo-state/DemoState.h"

// Exits 2 on a wrong argument count, 1 when the state cannot be built or written, and 0 on
// success.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kep-demo-state PRESET.json OUT.state\n");
        return 2;
    }
    try {
        const auto state = kep::demo::makeDemoState(argv[1]);
        std::error_code error;
        // writeFileAtomically reports failure through its return value and error, not by throwing,
        // so it is checked apart from the catch below.
        if (!kep::platform::writeFileAtomically(argv[2], std::span<const uint8_t>(state), error)) {
            std::fprintf(stderr, "kep-demo-state: cannot write %s: %s\n", argv[2], error.message().c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kep-demo-state: %s\n", e.what());
        return 1;
    }
    return 0;
}
