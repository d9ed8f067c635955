// Opening a project as a host does: every round is a new process that loads the bundle, creates,
// initialises and connects an instance, sets up processing, activates it, restores a state holding
// six 30-second samples and processes the first block, timing each step; then restores the state
// again a few times. Its resident memory is read on the way (the peak while opening, what stays
// after), and a second process opens four instances. Several bundles (a build before and after a
// change) take turns round by round, and the load average is printed beside the figures.
//
//   HostOpenBench [--rounds N] [--repeats N] [BUNDLE ...]   (default: the bundle of this build)
//
// A round can be run alone, under a profiler, on a state written out first:
//   HostOpenBench --write-state FILE
//   HostOpenBench --open BUNDLE FILE REPEATS      HostOpenBench --four BUNDLE FILE
//
// Memory: an instance's own is the anonymous memory it adds once the module is loaded (the
// module's code and libraries are shared by every instance); the peak while opening is the most
// resident memory the restore and the first blocks add to what the process held before them.

#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/vst3/plugin/ProcessMemory.h"
#include "tools/demo-state/SixSampleState.h"
#include "tools/PluginInstance.h"
#include "tools/PluginModule.h"
#include "vst3/support/MemoryStream.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using kep::bench::residentMemory;

constexpr double kSampleRate = 48000.0;
constexpr int32_t kBlock = 512;
// Blocks after a restore, so that the audio thread has taken the new samples and let the old go.
constexpr int kSettleBlocks = 16;
constexpr double kMB = 1024.0 * 1024.0;

// ---- One round, in a process of its own ---------------------------------------------------------

// Prints "key value" lines for the parent to collect.
void report(const std::string& key, double value) { std::printf("%s %.6f\n", key.c_str(), value); }

class StepTimer {
public:
    // The time since the last mark, reported under the step's name.
    void mark(const std::string& step) {
        const Clock::time_point now = Clock::now();
        report("ms." + step, std::chrono::duration<double, std::milli>(now - last_).count());
        last_ = now;
    }
    void restart() { last_ = Clock::now(); }

private:
    Clock::time_point last_ = Clock::now();
};

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The host restores a project's state as it opens it: into the processor, then the same bytes
// into the controller.
bool restore(kep::PluginInstance& plugin, kep::vst3::MemoryStream& project, StepTimer* timer) {
    project.rewind();
    const bool restored = plugin.component()->setState(project.stream()) == kep::vst3::kResultOk;
    if (timer) timer->mark("setState");
    project.rewind();
    plugin.controller()->setComponentState(project.stream());
    if (timer) timer->mark("setComponentState");
    return restored;
}

void settle(kep::PluginInstance& plugin) {
    for (int i = 0; i < kSettleBlocks; ++i) plugin.processBlock(kBlock);
}

double megabytes(size_t bytes, size_t from) { return (static_cast<double>(bytes) - static_cast<double>(from)) / kMB; }

int openOne(const std::string& bundle, const std::string& stateFile, int repeats) {
    std::vector<uint8_t> state = readFile(stateFile);
    const std::vector<uint8_t> original = state;
    auto project = kep::vst3::IPtr<kep::vst3::MemoryStream>::adopt(new kep::vst3::MemoryStream(std::move(state)));
    const kep::bench::ResidentMemory host = residentMemory();

    StepTimer timer;
    kep::PluginModule module(bundle);
    timer.mark("moduleLoad");
    const kep::bench::ResidentMemory loaded = residentMemory();
    report("mb.moduleLoaded", megabytes(loaded.resident, host.resident));
    kep::PluginInstance plugin(module, {}, [&](const char* step) { timer.mark(step); });
    plugin.startProcessing(kSampleRate, kBlock, kep::vst3::kRealtime);
    const kep::bench::ResidentMemory before = residentMemory();
    report("mb.instanceBefore", megabytes(before.anonymous, loaded.anonymous));
    const bool peakReset = kep::bench::resetResidentPeak();

    timer.restart();
    bool intact = restore(plugin, *project, &timer);
    plugin.processBlock(kBlock);
    timer.mark("firstBlock");
    settle(plugin);
    const kep::bench::ResidentMemory opened = residentMemory();
    if (peakReset) report("mb.openingPeak", megabytes(opened.peak, before.resident));
    report("mb.instanceAfter", megabytes(opened.anonymous, loaded.anonymous));
    report("mb.processAfter", megabytes(opened.resident, host.resident));

    for (int i = 0; i < repeats; ++i) {
        const Clock::time_point start = Clock::now();
        project->rewind();
        intact = plugin.component()->setState(project->stream()) == kep::vst3::kResultOk && intact;
        report("ms.repeatedSetState", std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        project->rewind();
        plugin.controller()->setComponentState(project->stream());
        settle(plugin);
    }
    if (repeats > 0) {
        const kep::bench::ResidentMemory repeated = residentMemory();
        if (peakReset) report("mb.repeatingPeak", megabytes(repeated.peak, before.resident));
        report("mb.instanceRepeated", megabytes(repeated.anonymous, loaded.anonymous));
    }

    // The figures count only when the project comes back whole.
    intact = intact && plugin.getState() == original;
    report("intact", intact ? 1 : 0);
    (void)plugin.shutdown();
    return 0;
}

int openFour(const std::string& bundle, const std::string& stateFile) {
    auto project = kep::vst3::IPtr<kep::vst3::MemoryStream>::adopt(new kep::vst3::MemoryStream(readFile(stateFile)));
    kep::PluginModule module(bundle);
    const kep::bench::ResidentMemory loaded = residentMemory();
    std::vector<std::unique_ptr<kep::PluginInstance>> plugins;
    for (int i = 0; i < 4; ++i) {
        plugins.push_back(std::make_unique<kep::PluginInstance>(module));
        plugins.back()->startProcessing(kSampleRate, kBlock, kep::vst3::kRealtime);
    }
    const kep::bench::ResidentMemory before = residentMemory();
    const bool peakReset = kep::bench::resetResidentPeak();
    const Clock::time_point start = Clock::now();
    bool intact = true;
    for (auto& plugin : plugins) {
        intact = restore(*plugin, *project, nullptr) && intact;
        plugin->processBlock(kBlock);
    }
    report("ms.fourSetStates", std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    for (auto& plugin : plugins) settle(*plugin);
    const kep::bench::ResidentMemory opened = residentMemory();
    if (peakReset) report("mb.fourOpeningPeak", megabytes(opened.peak, before.resident));
    report("mb.fourInstancesAfter", megabytes(opened.anonymous, loaded.anonymous));
    report("intact", intact ? 1 : 0);
    for (auto& plugin : plugins) (void)plugin->shutdown();
    return 0;
}

// ---- The rounds ----------------------------------------------------------------------------------

std::string selfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// The bundle of the build this benchmark belongs to: bench/vst3/plugin/ sits three folders down.
std::string bundleOfThisBuild() {
    const std::filesystem::path self = selfPath();
    return (self.parent_path().parent_path().parent_path().parent_path() / "Kep Sample.vst3").string();
}

double loadAverage() {
    double oneMinute = 0;
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &oneMinute) != 1) oneMinute = 0;
        std::fclose(file);
    }
    return oneMinute;
}

using Figures = std::map<std::string, std::vector<double>>;

// Runs this program with the arguments and adds the "key value" lines it prints to figures.
bool runRound(const std::vector<std::string>& arguments, Figures& figures) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    if (spawned != 0) return false;
    int status = 0;
    waitpid(child, &status, 0);
    std::istringstream lines(output);
    std::string key;
    double value = 0;
    while (lines >> key >> value) figures[key].push_back(value);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Row {
    const char* key;
    const char* label;
    const char* goal;
};

void writeState(const std::string& file) {
    const std::vector<uint8_t> state = kep::demo::makeSixSampleState();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(state.data()),
                                                 static_cast<std::streamsize>(state.size()));
}

void printRows(const std::vector<Row>& rows, const char* unit, const std::vector<Figures>& figures) {
    for (const Row& row : rows) {
        std::printf("  %-38s", row.label);
        for (const Figures& f : figures) {
            const auto it = f.find(row.key);
            if (it == f.end() || it->second.empty()) {
                std::printf("  %26s", "-");
                continue;
            }
            std::vector<double> values = it->second;
            std::sort(values.begin(), values.end());
            std::printf("  %8.1f %8.1f %8.1f", values[values.size() / 2], values.front(), values.back());
        }
        std::printf("  %s %s\n", unit, row.goal);
    }
}

int compare(const std::vector<std::string>& bundles, int rounds, int repeats) {
    char folder[] = "/tmp/kep-open-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) throw std::runtime_error("no temporary folder");
    const std::string stateFile = (std::filesystem::path(folder) / "project-state").string();
    writeState(stateFile);
    const double stateMB = static_cast<double>(std::filesystem::file_size(stateFile)) / kMB;
    const double samplesMB = static_cast<double>(kep::demo::kSixSampleDataBytes) / kMB;
    std::printf("state: %.1f MB (six %d s samples at %d Hz, %.1f MB of 16-bit audio, and a sequencer pattern)\n",
                stateMB, kep::demo::kSixSampleSeconds, kep::demo::kSixSampleRate, samplesMB);
    std::printf("%d rounds, each a new process per bundle, bundles taking turns; %d repeated restores per round\n",
                rounds, repeats);

    const std::string self = selfPath();
    std::vector<Figures> figures(bundles.size());
    std::vector<double> loads;
    bool failed = false;
    for (int round = 0; round < rounds; ++round) {
        for (size_t b = 0; b < bundles.size(); ++b) {
            loads.push_back(loadAverage());
            failed |= !runRound({self, "--open", bundles[b], stateFile, std::to_string(repeats)}, figures[b]);
            failed |= !runRound({self, "--four", bundles[b], stateFile}, figures[b]);
        }
    }
    std::filesystem::remove_all(folder);

    std::printf("load average (1 min) before each process:");
    for (const double load : loads) std::printf(" %.1f", load);
    std::printf("\n\n");
    for (size_t b = 0; b < bundles.size(); ++b) {
        const auto intact = figures[b].find("intact");
        const bool whole = intact != figures[b].end() &&
                           std::all_of(intact->second.begin(), intact->second.end(), [](double v) { return v == 1; });
        std::printf("[%zu] %s%s\n", b + 1, bundles[b].c_str(), whole ? "" : "   (STATE NOT RESTORED INTACT)");
    }
    std::printf("\n  %-38s", "");
    for (size_t b = 0; b < bundles.size(); ++b) std::printf("  [%zu] median      min      max", b + 1);
    std::printf("\n");
    printRows({{"ms.moduleLoad", "module load", ""},
               {"ms.create", "create", ""},
               {"ms.initialize", "initialise", ""},
               {"ms.controller", "controller created, initialised", ""},
               {"ms.connect", "connect (and the controller's state)", ""},
               {"ms.setupProcessing", "setupProcessing", ""},
               {"ms.setActive", "setActive", ""},
               {"ms.setState", "first setState", "(goal < 150)"},
               {"ms.setComponentState", "controller setComponentState", ""},
               {"ms.firstBlock", "first processed block", ""},
               {"ms.repeatedSetState", "repeated setState", "(goal < 80)"},
               {"ms.fourSetStates", "four instances: four setStates", ""}},
              "ms", figures);
    char peakGoal[64];
    char afterGoal[64];
    std::snprintf(peakGoal, sizeof peakGoal, "(goal < %.0f, 3x the state)", 3 * stateMB);
    std::snprintf(afterGoal, sizeof afterGoal, "(goal < %.0f, 2x the samples + 30)", 2 * samplesMB + 30);
    char fourPeakGoal[64];
    char fourAfterGoal[64];
    std::snprintf(fourPeakGoal, sizeof fourPeakGoal, "(goal < %.0f, four times one)", 4 * 3 * stateMB);
    std::snprintf(fourAfterGoal, sizeof fourAfterGoal, "(goal < %.0f, four times one)", 4 * (2 * samplesMB + 30));
    std::printf("  resident memory (MB = 2^20 bytes):\n");
    printRows({{"mb.moduleLoaded", "module loaded, its libraries", ""},
               {"mb.instanceBefore", "instance before setState", ""},
               {"mb.openingPeak", "peak while opening, over before", peakGoal},
               {"mb.instanceAfter", "instance after opening", afterGoal},
               {"mb.processAfter", "process after opening, over the host", ""},
               {"mb.repeatingPeak", "peak over the repeated restores", ""},
               {"mb.instanceRepeated", "instance after the repeated restores", ""},
               {"mb.fourOpeningPeak", "four: peak while opening all four", fourPeakGoal},
               {"mb.fourInstancesAfter", "four: the four instances after", fourAfterGoal}},
              "MB", figures);
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 5 && std::strcmp(argv[1], "--open") == 0) return openOne(argv[2], argv[3], std::atoi(argv[4]));
        if (argc == 4 && std::strcmp(argv[1], "--four") == 0) return openFour(argv[2], argv[3]);
        if (argc == 3 && std::strcmp(argv[1], "--write-state") == 0) {
            writeState(argv[2]);
            return 0;
        }
        int rounds = 7;
        int repeats = 5;
        std::vector<std::string> bundles;
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--rounds" && i + 1 < argc) {
                rounds = std::max(1, std::atoi(argv[++i]));
            } else if (arg == "--repeats" && i + 1 < argc) {
                repeats = std::max(0, std::atoi(argv[++i]));
            } else {
                bundles.push_back(std::filesystem::absolute(arg).string());
            }
        }
        if (bundles.empty()) bundles.push_back(bundleOfThisBuild());
        return compare(bundles, rounds, repeats);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "HostOpenBench: %s\n", error.what());
        return 1;
    }
}
