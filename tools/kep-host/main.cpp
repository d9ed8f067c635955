// kep-host: a headless VST 3 host of our own (see tools/KepHostCommands.h).

#include <iostream>
#include <string>
#include <vector>

#include "tools/KepHostCommands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return kep::runKepHost(args, std::cout, std::cerr);
}
