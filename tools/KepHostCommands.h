#pragma once
// The commands of kep-host, callable in-process by tests:
//   kep-host info BUNDLE [--class N]
//   kep-host params BUNDLE [--all]
//   kep-host render BUNDLE --score FILE --out FILE.wav [--rate 48000] [--block 256] [--bus all|N[,N...]]
//                   [--state-in FILE] [--state-out FILE]
//   kep-host state BUNDLE [--state-in FILE] [--state-out FILE] [--write-limit BYTES]
//   kep-host edit BUNDLE [--rate 48000] [--block 256] [--state-in FILE] [--state-out FILE] [--score FILE]
//                   (the score's view lines play against the open window, which then closes)
//   kep-host load BUNDLE [--rate 48000] [--block 256]   (prints load to first process in ms)
// Reports go to out, progress and errors to err. Returns the process exit code.

#include <ostream>
#include <string>
#include <vector>

namespace kep {

int runKepHost(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace kep
