/*
 * Runs the kep-host command line. runKepHost parses the arguments into Options and hands them to
 * one command. Each command loads the bundle as a PluginModule, creates a PluginInstance from it
 * and ends with finish, which shuts both down and turns any leftover into exit status 1. info and
 * params print descriptions, state checks that saved state survives a second instance, and load
 * times the steps to a first block. render processes a score offline into a WAV file; edit opens
 * the view in an X11 window and drives audio, notes and score lines from one poll run loop.
 */
#include "tools/KepHostCommands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include <link.h>

#include "platform/AtomicFile.h"
#include "platform/PollRunLoop.h"
#include "tools/EditorScorePlayer.h"
#include "tools/EditorWindow.h"
#include "tools/HostError.h"
#include "tools/HostPlugFrame.h"
#include "tools/NoteSchedule.h"
#include "tools/OutputCapture.h"
#include "tools/PluginInstance.h"
#include "tools/PluginModule.h"
#include "tools/PointerInjector.h"
#include "tools/Score.h"
#include "tools/WavFile.h"
#include "vst3/support/HostRunLoop.h"

namespace kep {

using namespace vst3;

namespace {

// Printed by runKepHost: to err with exit status 2 when there are no arguments, to out with status
// 0 for help or --help.
constexpr const char* kUsage =
    "usage: kep-host info BUNDLE [--class N]\n"
    "       kep-host params BUNDLE [--all]\n"
    "       kep-host render BUNDLE --score FILE --out FILE.wav [--rate HZ] [--block FRAMES] [--bus all|N[,N...]]\n"
    "                       [--state-in FILE] [--state-out FILE]\n"
    "       kep-host state BUNDLE [--state-in FILE] [--state-out FILE] [--write-limit BYTES]\n"
    "       kep-host edit BUNDLE [--rate HZ] [--block FRAMES] [--state-in FILE] [--state-out FILE] [--score FILE]\n"
    "                     [--editor drawn|native] [--out FILE.wav [--bus all|N[,N...]]]\n"
    "       kep-host load BUNDLE [--rate HZ] [--block FRAMES]\n"
    "--editor sets KEP_SAMPLE_EDITOR for this process: Kep Sample opens its drawn editor for \"drawn\",\n"
    "its sampler window for \"native\" (and when the option is left out).\n"
    "\n"
    "A score has one entry per line, times in seconds (\"#\" starts a comment):\n"
    "  length SECONDS                      render (or keep the editor open) at least this long\n"
    "  tempo BPM                           host tempo\n"
    "  play                                the host transport runs from the start\n"
    "  note START DURATION PITCH [VELOCITY [CHANNEL]]\n"
    "  param TIME ID VALUE                 normalized 0..1, to the processor's next block and the controller,\n"
    "                                      as a host plays automation\n"
    "  cc TIME CONTROLLER VALUE [CHANNEL]  0..127, 128 aftertouch, 129 pitch bend; value normalized 0..1\n"
    "  key TIME KEY                        a key pressed and released in the plug-in's view as a host hands\n"
    "                                      it over: one character or a name (Escape, Return, Enter, Tab,\n"
    "                                      BackSpace, Delete, Insert, Space, Home, End, PageUp, PageDown, Up,\n"
    "                                      Down, Left, Right), after any of Shift+, Ctrl+, Alt+ (\"Ctrl+v\")\n"
    "edit plays these lines against the open window, TIME counted from the window's first drawing, then\n"
    "closes the window as a user would, 0.5 s after the last line, once the editor has settled and the audio\n"
    "has played as far (note, param, key and cc lines too, with the window open; a param line logs\n"
    "\"param ID = VALUE from frame N\"):\n"
    "  click TIME X Y                      left button pressed and released at window pixel (X, Y)\n"
    "  doubleclick TIME X Y                two clicks there\n"
    "  drag TIME X1 Y1 X2 Y2 [SECONDS]     pressed at (X1, Y1), moved to (X2, Y2) in steps over SECONDS\n"
    "                                      (default 0.2), released\n"
    "  wheel TIME X Y STEPS [shift]        the wheel turned STEPS notches at window pixel (X, Y), up for\n"
    "                                      positive STEPS, down for negative; \"shift\" holds Shift meanwhile\n"
    "  screenshot TIME FILE                the editor window's pixels written as a PNG file, once the editor\n"
    "                                      has drawn since the last input, settled and its window has the\n"
    "                                      window's size\n"
    "  resize TIME WIDTH HEIGHT            the window resized by its user, as a window manager does it\n"
    "  geometry TIME                       the sizes the X server holds for the window and the plug-in's\n"
    "                                      window inside it, logged once the editor has settled\n"
    "  restore TIME FILE [SAVEFILE]        the state in FILE given to the open instance as a host loads a\n"
    "                                      preset; with SAVEFILE the state is then saved there at once\n"
    "  save TIME FILE                      the instance's state saved into FILE, as a host saves its project\n"
    "  reopen TIME                         the editor closed and a new one of the instance opened in the window\n"
    "  values TIME                         the controller's value of every automatable parameter, read as a host\n"
    "                                      reads them and logged as \"the host's values: ID=PLAIN ...\"\n"
    "  wait TIME X Y RRGGBB [SECONDS]      from TIME no later line runs and no note from TIME on begins until\n"
    "                                      window pixel (X, Y) has the colour RRGGBB (hex, exact); then they move\n"
    "                                      later by the time waited (logged as \"waited S s for (X, Y) to turn\n"
    "                                      RRGGBB\"); not within SECONDS (default 30), the run fails\n"
    "  wait TIME X Y not RRGGBB [SECONDS]  the same until the pixel has any other colour\n"
    "  sync TIME [SECONDS]                 from TIME no later line runs until the audio has played to TIME on\n"
    "                                      its timeline (below), however far it fell behind; not within\n"
    "                                      SECONDS (default 30), the run fails\n"
    "A click, drag or wheel turn waits (up to 10 s) for a window of the plug-in's view at its pixel, where\n"
    "alone it reaches the view; with none there the run fails.\n"
    "edit places a note on the audio timeline counted from the frames processed when the window first\n"
    "drew (F0, logged as \"editor drawn, playing the score from frame F0\"): on at F0 + round(START x rate),\n"
    "off at F0 + round((START + DURATION) x rate), each in the block that holds its frame; it logs\n"
    "\"note on PITCH channel C at frame N\" and \"note off PITCH channel C at frame N\", N counted from the\n"
    "first block processed, where --out's capture begins. --out writes every block's output of the --bus\n"
    "choice (default 0) until the window closes, as render does. The window stays open until the audio\n"
    "has played to F0 + round((END + 0.5) x rate), END the score's end, later by what its waits held, however\n"
    "far the audio fell behind the window's clock (logged as \"the window closes once the audio has played\n"
    "to frame E\" when it waits for it).\n"
    "For tests, KEP_HOST_SKIP_AUDIO_TICK=N in the environment makes edit's audio let every Nth tick of its\n"
    "timer pass without a block (2: half speed, 3: two thirds), as a busy machine holds it back.\n";

// KEP_HOST_SKIP_AUDIO_TICK=N, for tests: edit's audio lets every Nth tick of its timer pass without a
// block, so it falls behind the window's clock as on a busy machine; 0 or unset for none.
int audioTickSkipped() {
    const char* text = std::getenv("KEP_HOST_SKIP_AUDIO_TICK");
    // An unset or empty variable means no tick is skipped.
    if (text == nullptr || *text == 0) return 0;
    int value = 0;
    const auto r = std::from_chars(text, text + std::strlen(text), value);
    // The whole text must be a number: "2a" fails because parsing stops before the end, and
    // negatives fail too. 1 is refused because it would skip every tick and no block would ever
    // play. With 3, ticks 3, 6, 9 … pass without a block, so two in three play.
    if (r.ec != std::errc() || *r.ptr != 0 || value < 0 || value == 1) {
        throw HostError("KEP_HOST_SKIP_AUDIO_TICK must be 0 or a whole number from 2 up");
    }
    return value;
}

// How long the editor may take to draw for the first time before a score gives up on it.
constexpr double kFirstDrawTimeoutSeconds = 30;

// readStateFile refuses files larger than 256 << 20 bytes, which is 256 MiB.
constexpr uint64_t kMaxStateFile = 256ull << 20;

// command and bundle are the two positional arguments. values holds options given with a value; a
// repeated option keeps its last value. flags holds options that take none.
struct Options {
    std::string command;
    std::string bundle;
    std::map<std::string, std::string> values;
    std::set<std::string> flags;

    // Returns a copy of the value, or nullopt when the option was not given at all.
    std::optional<std::string> get(const std::string& key) const {
        auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    // fallback applies only when the option is absent. A given value must parse completely and lie
    // in [low, high] inclusive, otherwise HostError names the option and its range. For example,
    // "--block 0" fails against 1..8192, and "--rate 44100x" fails because parsing stops at the x.
    long long integer(const std::string& key, long long fallback, long long low, long long high) const {
        auto text = get(key);
        if (!text) return fallback;
        long long value = 0;
        const auto r = std::from_chars(text->data(), text->data() + text->size(), value);
        if (r.ec != std::errc() || r.ptr != text->data() + text->size() || value < low || value > high) {
            throw HostError("--" + key + " must be a whole number from " + std::to_string(low) + " to " +
                            std::to_string(high));
        }
        return value;
    }
};

Options parse(const std::vector<std::string>& args) {
    // Only these options consume the following argument, and they take it even when it begins with
    // "--": "--out --all" sets out to "--all".
    static const std::set<std::string> withValue = {"class", "score", "out", "rate", "block", "bus",
                                                    "state-in", "state-out", "write-limit", "editor"};
    static const std::set<std::string> plainFlags = {"all"};
    Options options;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Every argument beginning with "--" is treated as an option, so a positional argument can
        // never start with "--".
        if (arg.rfind("--", 0) == 0) {
            const std::string key = arg.substr(2);
            if (withValue.count(key)) {
                if (i + 1 >= args.size()) throw HostError(arg + " needs a value");
                options.values[key] = args[++i];
            } else if (plainFlags.count(key)) {
                options.flags.insert(key);
            } else {
                throw HostError("unknown option " + arg);
            }
        } else {
            positional.push_back(arg);
        }
    }
    // Exactly two positional arguments are needed, wherever they sit among the options: "info
    // --class 1 BUNDLE" is accepted.
    if (positional.size() != 2) throw HostError("expected a command and a bundle");
    options.command = positional[0];
    options.bundle = positional[1];
    return options;
}

std::vector<uint8_t> readStateFile(const std::string& file) {
    std::error_code ec;
    // The read gives nothing on failure. The error code's message is appended only when the code
    // was set.
    auto bytes = platform::readFileLimited(file, kMaxStateFile, ec);
    if (!bytes) throw HostError("cannot read the state file " + file + (ec ? ": " + ec.message() : ""));
    return *bytes;
}

void writeStateFile(const std::string& file, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    // A failed write becomes a HostError that carries the error code's message.
    if (!platform::writeFileAtomically(file, std::span<const uint8_t>(bytes), ec)) {
        throw HostError("cannot write the state file " + file + ": " + ec.message());
    }
}

// Ends an instance and its module, reporting every reference or registration left behind.
int finish(std::optional<PluginInstance>& instance, std::optional<PluginModule>& module, std::ostream& err,
           std::vector<std::string> problems = {}) {
    // The instance is shut down before the module is unloaded, since it was created from that
    // module. The problems then read in order: the caller's, the instance's, the module's. The
    // clean-shutdown line and status 0 come only when the list ends up empty.
    if (instance) {
        for (auto& p : instance->shutdown()) problems.push_back(std::move(p));
        instance.reset();
    }
    if (module) {
        for (auto& p : module->unload()) problems.push_back(std::move(p));
        module.reset();
    }
    for (const auto& p : problems) err << "kep-host: error: " << p << "\n";
    if (!problems.empty()) return 1;
    err << "kep-host: clean shutdown: every reference released, module unloaded\n";
    return 0;
}

// Any media type other than kAudio is printed as event, and any direction other than kInput as
// output.
const char* mediaName(int32_t type) { return type == kAudio ? "audio" : "event"; }
const char* directionName(int32_t dir) { return dir == kInput ? "input" : "output"; }

// Prints six significant digits: 0.1234567 becomes "0.123457" and 440.0 becomes "440".
std::string number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// What a host reads of the instance's automatable parameters, in the plug-in's own units.
std::string hostValuesText(PluginInstance& instance) {
    // Only automatable parameters appear. Each normalized value is converted by the controller
    // into plain units, giving entries such as " 3=440". With none automatable, only the prefix is
    // returned.
    std::string text = "the host's values:";
    IEditController* controller = instance.controller();
    if (controller == nullptr) return text + " none, no controller";
    for (const ParameterDescription& p : instance.parameters()) {
        if ((p.flags & kCanAutomate) == 0) continue;
        text += " " + std::to_string(p.id) + "=" + number(controller->normalizedParamToPlain(p.id, controller->getParamNormalized(p.id)));
    }
    return text;
}

// Module, factory and class descriptions are written before any instance is created, so they
// appear even when creating it throws.
int commandInfo(const Options& options, std::ostream& out, std::ostream& err) {
    std::optional<PluginModule> module(std::in_place, options.bundle);
    const FactoryDescription factory = module->factoryInfo();
    out << "module: " << module->path().string() << "\n";
    out << "factory: vendor \"" << factory.vendor << "\", url \"" << factory.url << "\", email \"" << factory.email
        << "\", flags " << factory.flags << "\n";
    const std::vector<ClassDescription> classes = module->classes();
    out << "classes: " << classes.size() << "\n";
    for (size_t i = 0; i < classes.size(); ++i) {
        const ClassDescription& c = classes[i];
        out << "  class " << i << ": \"" << c.name << "\" category \"" << c.category << "\" subcategories \""
            << c.subCategories << "\" vendor \"" << c.vendor << "\" version \"" << c.version << "\" sdk \""
            << c.sdkVersion << "\" flags " << c.classFlags << " cardinality " << c.cardinality << " id "
            << c.classId.toString() << "\n";
    }
    std::optional<int> classIndex;
    // Without --class the index stays empty and the choice of class is left to PluginInstance.
    if (options.get("class")) classIndex = static_cast<int>(options.integer("class", 0, 0, 1000000));
    std::optional<PluginInstance> instance(std::in_place, *module, classIndex);
    for (const BusDescription& bus : instance->buses()) {
        out << "bus: " << mediaName(bus.mediaType) << " " << directionName(bus.direction) << " " << bus.index << " \""
            << bus.name << "\" channels " << bus.channels << " " << (bus.busType == kMain ? "main" : "aux")
            << ((bus.flags & kDefaultActive) ? " default-active" : "") << "\n";
    }
    for (const UnitDescription& unit : instance->units()) {
        out << "unit: " << unit.id << " \"" << unit.name << "\" parent " << unit.parentId << " program list "
            << unit.programListId << "\n";
    }
    out << "parameters: " << instance->parameters().size() << "\n";
    // Messages the instance collected while it was set up are printed after the parameter count.
    for (const std::string& line : instance->messageLog()) out << "message: " << line << "\n";
    return finish(instance, module, err);
}

int commandParams(const Options& options, std::ostream& out, std::ostream& err) {
    std::optional<PluginModule> module(std::in_place, options.bundle);
    std::optional<PluginInstance> instance(std::in_place, *module);
    const bool all = options.flags.count("all") != 0;
    size_t hidden = 0;
    for (const ParameterDescription& p : instance->parameters()) {
        // Hidden parameters are skipped and counted unless --all is given; the count is reported
        // once at the end.
        if ((p.flags & kIsHidden) && !all) {
            ++hidden;
            continue;
        }
        out << p.id << "\t\"" << p.title << "\"\tunits \"" << p.units << "\"\tunit " << p.unitId << "\trange "
            << number(p.minPlain) << " .. " << number(p.maxPlain) << "\tsteps " << p.stepCount << "\tdefault "
            << number(p.defaultNormalized) << " \"" << p.defaultText << "\"\tflags " << p.flags << "\n";
    }
    if (hidden > 0) out << "(" << hidden << " hidden parameters; --all lists them)\n";
    return finish(instance, module, err);
}

// The parameter a score's MIDI controller reaches. Throws HostError when the plug-in maps none.
ParamID mappedController(const PluginInstance& instance, const ScoreController& cc) {
    // Channel and controller are narrowed to int16_t for the controller's MIDI mapping lookup.
    const auto id = instance.midiMapping(static_cast<int16_t>(cc.channel), static_cast<int16_t>(cc.controller));
    if (!id) {
        throw HostError("the plug-in maps no parameter to MIDI controller " + std::to_string(cc.controller) +
                        " on channel " + std::to_string(cc.channel));
    }
    return *id;
}

std::vector<int> chosenBuses(const Options& options, int busCount) {
    const std::string text = options.get("bus").value_or("0");
    std::vector<int> buses;
    // "all" yields every index from 0 up, and nothing when the plug-in has no output buses.
    if (text == "all") {
        for (int b = 0; b < busCount; ++b) buses.push_back(b);
        return buses;
    }
    size_t start = 0;
    // The <= also parses an empty text after a trailing comma, so "0," fails on its empty item.
    // Duplicates are kept: "1,1" gives {1, 1}. The default "0" fails when the plug-in has no
    // output bus.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string item = text.substr(start, comma - start);
        int value = -1;
        const auto r = std::from_chars(item.data(), item.data() + item.size(), value);
        if (r.ec != std::errc() || r.ptr != item.data() + item.size() || value < 0 || value >= busCount) {
            throw HostError("--bus: \"" + item + "\" is not an output bus (the plug-in has " + std::to_string(busCount) +
                            ")");
        }
        buses.push_back(value);
        start = comma + 1;
    }
    return buses;
}

// Renders a score offline, with no window. Keys go to a view that is created but never attached.
// Parameter and controller changes are merged into one time-ordered list. Each block takes its
// keys, notes and automation before it is processed and captured.
int commandRender(const Options& options, std::ostream& out, std::ostream& err) {
    (void)out;
    const auto scoreFile = options.get("score");
    const auto outFile = options.get("out");
    if (!scoreFile || !outFile) throw HostError("render needs --score and --out");
    const int rate = static_cast<int>(options.integer("rate", 48000, 8000, 384000));
    const int block = static_cast<int>(options.integer("block", 256, 1, 8192));
    const Score score = Score::load(*scoreFile);
    // Lines that need a window are refused before the bundle is even loaded.
    if (score.hasUi()) {
        throw HostError("click, doubleclick, drag, wheel, screenshot, resize, geometry, restore, save, wait, sync, reopen and values lines need an editor window: use kep-host edit");
    }

    std::optional<PluginModule> module(std::in_place, options.bundle);
    std::optional<PluginInstance> instance(std::in_place, *module);
    // A state from --state-in is set before any view exists or processing starts.
    if (auto stateIn = options.get("state-in")) instance->setState(readStateFile(*stateIn));
    IPtr<IPlugView> view;
    if (!score.keys.empty()) {
        // A view is made only when the score has keys, and it is never attached to a window.
        view = instance->createView();
        if (!view) throw HostError("the score presses keys but the plug-in offers no view");
    }
    // MIDI controllers reach the processor as the parameters the controller maps them to.
    std::vector<ScoreParam> params = score.params;
    // Every controller is resolved to its parameter now, so an unmapped controller fails before
    // any audio is processed.
    for (const ScoreController& cc : score.controllers) params.push_back({cc.time, mappedController(*instance, cc), cc.value});
    // A stable sort keeps the file's order among equal times, so at the same time param lines come
    // before cc lines.
    std::stable_sort(params.begin(), params.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    instance->startProcessing(rate, block, kOffline);
    HostProcessData& process = instance->processData();
    process.setTempo(score.tempo);
    process.setPlaying(score.playing);
    const int outputs = process.busCount(kOutput);
    const std::vector<int> buses = chosenBuses(options, outputs);

    NoteSchedule notes(score.notes, rate);
    notes.start(0);

    // For example, a 2.5 s score at 48000 Hz gives 120000 frames: 468 blocks of 256 and a last
    // block of 192.
    const int64_t total = std::llround(score.end() * rate);
    OutputCapture capture(process, buses, rate, total);
    err << "kep-host: rendering " << number(static_cast<double>(total) / rate) << " s at " << rate << " Hz in blocks of "
        << block << "\n";
    size_t nextParam = 0;
    size_t nextKey = 0;
    for (int64_t position = 0; position < total; position += block) {
        const int n = static_cast<int>(std::min<int64_t>(block, total - position));
        const int64_t end = position + n;
        // An event joins the block whose end lies past its rounded frame. Keys are pressed and
        // released at once, with no offset inside the block, before the notes and automation are
        // queued.
        while (nextKey < score.keys.size() && std::llround(score.keys[nextKey].time * rate) < end) {
            const ScoreKey& key = score.keys[nextKey++];
            view->onKeyDown(key.key, key.keyCode, key.modifiers);
            view->onKeyUp(key.key, key.keyCode, key.modifiers);
        }
        notes.queueBlock(position, n, process.inputEvents());
        while (nextParam < params.size() && std::llround(params[nextParam].time * rate) < end) {
            const ScoreParam& p = params[nextParam++];
            // The offset is the change's frame inside the block, never negative: 0.01 s at 48000
            // Hz is frame 480, which lands at offset 224 in the block starting at 256.
            const auto offset = static_cast<int32>(std::max<int64_t>(std::llround(p.time * rate) - position, 0));
            instance->automate(p.id, offset, p.value);
        }
        const tresult result = instance->processBlock(n);
        // Any result other than kResultOk aborts the render before anything is written.
        if (result != kResultOk) throw HostError("process failed at frame " + std::to_string(position) + " (" + resultText(result) + ")");
        capture.append(process, n);
    }
    instance->stopProcessing();
    if (view) {
        // take hands over the last host reference so it can be released here; any count left means
        // the plug-in still holds the view.
        const uint32 left = view.take()->release();
        if (left != 0) throw HostError("the view still has " + std::to_string(left) + " references");
    }
    // The WAV file is written before --state-out, and only after processing has stopped.
    capture.write(*outFile, err);
    if (auto stateOut = options.get("state-out")) writeStateFile(*stateOut, instance->getState());
    return finish(instance, module, err);
}

// Loads an optional state, saves it, gives the saved bytes to a second instance of the same
// module, and requires that instance to save the identical bytes. A refused state skips the round
// trip.
int commandState(const Options& options, std::ostream& out, std::ostream& err) {
    std::optional<PluginModule> module(std::in_place, options.bundle);
    std::optional<PluginInstance> instance(std::in_place, *module);
    // A refused state is reported and fails the command, but what the plug-in then saves is still
    // written: a plug-in that keeps a state it cannot read gives it back here.
    std::optional<std::string> refusal;
    if (auto stateIn = options.get("state-in")) {
        const std::vector<uint8_t> bytes = readStateFile(*stateIn);
        const tresult result = instance->offerState(bytes);
        if (result == kResultOk) {
            err << "kep-host: loaded the state from " << *stateIn << "\n";
        } else {
            refusal = refusalText(bytes.size(), result) + " from " + *stateIn;
        }
    }
    std::optional<size_t> limit;
    // The limit is handed to getState only when --write-limit is given; it may be anything from 0
    // to 2^40.
    if (options.get("write-limit")) limit = static_cast<size_t>(options.integer("write-limit", 0, 0, 1ll << 40));
    const std::vector<uint8_t> first = instance->getState(limit);
    if (refusal) {
        out << "state: " << first.size() << " bytes\n";
        if (auto stateOut = options.get("state-out")) {
            writeStateFile(*stateOut, first);
            err << "kep-host: wrote the state to " << *stateOut << "\n";
        }
        // The refusal goes to finish as the first problem, so the command fails even though the
        // state was written.
        return finish(instance, module, err, {*refusal});
    }
    // A second instance takes the state and must give back the same bytes.
    std::vector<uint8_t> second;
    {
        // The second instance lives only in this block and is shut down before the comparison. Its
        // problems end the command at once.
        PluginInstance other(*module);
        other.setState(first);
        second = other.getState();
        const std::vector<std::string> problems = other.shutdown();
        if (!problems.empty()) return finish(instance, module, err, problems);
    }
    out << "state: " << first.size() << " bytes\n";
    // The two saves are compared byte for byte; a different size or any differing byte fails the
    // command.
    if (first != second) {
        return finish(instance, module, err, {"the state changed in a round trip (" + std::to_string(first.size()) +
                                                  " bytes became " + std::to_string(second.size()) + ")"});
    }
    out << "round trip: identical\n";
    if (auto stateOut = options.get("state-out")) {
        writeStateFile(*stateOut, first);
        err << "kep-host: wrote the state to " << *stateOut << "\n";
    }
    return finish(instance, module, err);
}

// Shared objects mapped in this process, the executable included.
int loadedObjectCount() {
    int count = 0;
    // The callback counts every object it is shown and returns 0 so the walk goes on to the next
    // one.
    dl_iterate_phdr([](dl_phdr_info*, size_t, void* data) {
        ++*static_cast<int*>(data);
        return 0;
    }, &count);
    return count;
}

std::string milliseconds(double seconds) {
    char text[32];
    // For example, 0.01234 s prints as "12.3 ms".
    std::snprintf(text, sizeof text, "%.1f ms", seconds * 1000);
    return text;
}

// What a host waits for before the first sound: the module mapped and entered, the processor and
// controller created, initialised and connected, set up and activated, and one block processed.
// Meaningful in a fresh process only: a module loaded before leaves its libraries mapped.
int commandLoad(const Options& options, std::ostream& out, std::ostream& err) {
    // Each step is timed on its own with a steady clock, starting from the moment the module
    // begins loading. The difference in mapped objects shows what loading the bundle brought in.
    const int rate = static_cast<int>(options.integer("rate", 48000, 8000, 384000));
    const int block = static_cast<int>(options.integer("block", 256, 1, 8192));
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); };
    const int objectsBefore = loadedObjectCount();
    const auto start = Clock::now();
    std::optional<PluginModule> module(std::in_place, options.bundle);
    const double moduleTime = since(start);
    const int objectsAfter = loadedObjectCount();
    auto step = Clock::now();
    std::optional<PluginInstance> instance(std::in_place, *module);
    const double instanceTime = since(step);
    step = Clock::now();
    instance->startProcessing(rate, block, kRealtime);
    const double activateTime = since(step);
    step = Clock::now();
    // A note-on at frame 0 is queued so that the first block has an event to handle.
    instance->processData().inputEvents().addNoteOn(0, 0, 60, 1.0f);
    const tresult result = instance->processBlock(block);
    const double processTime = since(step);
    const double total = since(start);
    // A failed first block throws before any timing is printed.
    if (result != kResultOk) throw HostError("the first process failed (" + resultText(result) + ")");
    out << "module: " << milliseconds(moduleTime) << " (dlopen " << milliseconds(module->openSeconds()) << ", "
        << objectsAfter - objectsBefore << " shared objects mapped)\n";
    out << "create, initialise and connect: " << milliseconds(instanceTime) << "\n";
    out << "setup and activate: " << milliseconds(activateTime) << "\n";
    out << "first process: " << milliseconds(processTime) << " (" << block << " frames at " << rate << " Hz)\n";
    out << "load to first process: " << milliseconds(total) << "\n";
    instance->stopProcessing();
    return finish(instance, module, err);
}

// Opens the plug-in's view in an X11 window and runs everything on one poll loop: window events,
// the plug-in's timers, a repeating audio timer and an optional score player. After the loop
// stops, the view, the window and then the instance are torn down. Any leftover reference,
// registration or score error makes the exit status 1.
int commandEdit(const Options& options, std::ostream& out, std::ostream& err) {
    (void)out;
    const int rate = static_cast<int>(options.integer("rate", 48000, 8000, 384000));
    const int block = static_cast<int>(options.integer("block", 256, 1, 8192));
    // The variable is read before anything is loaded, so a bad value fails at once.
    const int skippedTick = audioTickSkipped();
    std::optional<Score> score;
    if (auto scoreFile = options.get("score")) {
        score = Score::load(*scoreFile);
    }
    const auto outFile = options.get("out");
    if (options.get("bus") && !outFile) throw HostError("--bus needs --out");
    if (auto editor = options.get("editor")) {
        if (*editor != "drawn" && *editor != "native") throw HostError("--editor must be drawn or native");
        // The plug-in reads it when it makes its view, in this process.
        ::setenv("KEP_SAMPLE_EDITOR", editor->c_str(), 1);
    }
    platform::PollRunLoop loop;
    // adopt takes over the reference created by new, which is the one the final refCount checks
    // expect to remain alone. The frame gets the host loop so that the view can reach the run loop
    // through the frame.
    auto hostLoop = IPtr<HostRunLoop>::adopt(new HostRunLoop(loop));
    auto frame = IPtr<HostPlugFrame>::adopt(new HostPlugFrame(hostLoop.get()));

    std::optional<PluginModule> module(std::in_place, options.bundle);
    std::optional<PluginInstance> instance(std::in_place, *module);
    if (auto stateIn = options.get("state-in")) {
        // An editor opens on whatever the instance has after a refusal, as in a host.
        const std::vector<uint8_t> bytes = readStateFile(*stateIn);
        // A refusal is only logged, and the editor opens on whatever state the instance kept.
        if (const tresult result = instance->offerState(bytes); result != kResultOk)
            err << "kep-host: " << refusalText(bytes.size(), result) << " from " << *stateIn << std::endl;
    }
    // Every handler call is printed to err as it happens, flushed by std::endl.
    instance->handler().setObserver([&err](const std::string& line) { err << "kep-host: " << line << std::endl; });
    // MIDI controllers reach the processor as the parameters the controller maps them to.
    std::map<std::pair<int, int>, ParamID> controllerParams;
    // Controllers are resolved before the window opens, so an unmapped one fails early. The map
    // later serves sendController.
    if (score) {
        for (const ScoreController& cc : score->controllers) {
            controllerParams[{cc.channel, cc.controller}] = mappedController(*instance, cc);
        }
    }
    instance->startProcessing(rate, block, kRealtime);
    if (score) {
        instance->processData().setTempo(score->tempo);
        instance->processData().setPlaying(score->playing);
    }
    std::optional<OutputCapture> capture;
    if (outFile) {
        // The capture is built without a total length, since recording runs until the window
        // closes.
        capture.emplace(instance->processData(), chosenBuses(options, instance->processData().busCount(kOutput)), rate);
    }
    // Notes and the score's end lie on the audio timeline from the window's first drawing, later by
    // what the waits held: their frames are exact however late the loop runs a block, and the window
    // stays open until the blocks have played up to the end, however far they fell behind the clock.
    int64_t processed = 0;
    // processed counts frames since the first block. origin is processed at the first drawing,
    // heldFrames adds up the frames held by waits, and playedEnd is the frame the audio must reach
    // before the window may close.
    std::optional<NoteSchedule> notes;
    int64_t origin = 0;
    int64_t heldFrames = 0;
    int64_t playedEnd = 0;
    bool closeWhenPlayed = false;
    if (score && !score->notes.empty()) notes.emplace(score->notes, rate);
    const int64_t settleFrames = std::llround(EditorScorePlayer::kSettleSeconds * rate);
    auto placeEnd = [&] {
        // With origin 9600, a score ending at 2 s, 24000 settle frames and nothing held, at 48000
        // Hz playedEnd is 9600 + 96000 + 24000 = 129600. It moves later still when the notes end
        // past the score.
        playedEnd = origin + std::llround(score->end() * rate) + settleFrames + heldFrames;
        if (notes) playedEnd = std::max(playedEnd, notes->endFrame() + settleFrames);
    };

    IPtr<IPlugView> view = instance->createView();
    if (!view) throw HostError("the plug-in offers no editor view");
    // Only X11 embedding is offered to the view; anything else ends the command.
    if (view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue) {
        throw HostError("the plug-in's view does not support X11 embedding");
    }
    // 640x480 stays if getSize does not fill the rectangle, and each side is kept at least 1.
    ViewRect size{0, 0, 640, 480};
    view->getSize(&size);
    const int width = std::max(size.right - size.left, 1);
    const int height = std::max(size.bottom - size.top, 1);
    std::optional<EditorWindow> window(std::in_place, loop, "kep-host: " + instance->processorClass().name, width, height);
    // The resizer always agrees, so resizeView goes on to call onSize with the new size.
    frame->setResizer([&](int w, int h) {
        window->resize(w, h);
        err << "kep-host: the view asked for " << w << "x" << h << std::endl;
        return true;
    });
    window->setOnResize([&](int w, int h) {
        ViewRect rect{0, 0, w, h};
        // The view may adjust a size the user chose. When it does, the window is resized again to
        // the adjusted size, and the view is told the adjusted rectangle. When the check fails,
        // the view gets the user's size unchanged.
        if (view->checkSizeConstraint(&rect) == kResultOk &&
            (rect.right - rect.left != w || rect.bottom - rect.top != h)) {
            window->resize(rect.right - rect.left, rect.bottom - rect.top);
        }
        err << "kep-host: the window was resized to " << w << "x" << h << ", the view takes "
            << rect.right - rect.left << "x" << rect.bottom - rect.top << std::endl;
        view->onSize(&rect);
    });
    // Closing the window stops the loop, which is how loop.run returns.
    window->setOnClose([&] { loop.stop(); });

    // The user closes the editor and opens it again: the view goes as at the end, and a new one of the
    // same instance takes the window at the size it asks for.
    std::vector<std::string> problems;
    auto attach = [&] {
        // The frame is set before attached, so the view can reach the frame and its run loop while
        // attaching.
        view->setFrame(frame->plugFrame());
        const tresult attached = view->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(window->window())),
                                                kPlatformTypeX11EmbedWindowID);
        if (attached != kResultOk) throw HostError("the view refused to attach (" + resultText(attached) + ")");
    };
    auto reopenView = [&] {
        // The old view goes in the same order as at the end: removed, frame cleared, reference
        // released. References left behind are recorded as a problem rather than thrown.
        view->removed();
        view->setFrame(nullptr);
        if (const uint32 left = view.take()->release(); left != 0)
            problems.push_back("the closed view still has " + std::to_string(left) + " references");
        view = instance->createView();
        if (!view) throw HostError("the plug-in offers no editor view when opened again");
        ViewRect asked{0, 0, window->width(), window->height()};
        view->getSize(&asked);
        const int w = std::max(asked.right - asked.left, 1);
        const int h = std::max(asked.bottom - asked.top, 1);
        // The window is resized only when the new view asks for a size other than the window's
        // current one.
        if (w != window->width() || h != window->height()) window->resize(w, h);
        attach();
        err << "kep-host: editor reopened" << std::endl;
    };

    // A score plays once the view has drawn, then closes the window as its user would.
    std::optional<PointerInjector> pointer;
    std::optional<EditorScorePlayer> player;
    std::string scoreError;
    platform::RunLoopHandle drawDeadline;
    if (score) {
        // A score needs the DAMAGE extension to know when the editor first drew.
        if (!window->canTellDrawing()) throw HostError("the X server has no DAMAGE extension to tell when the editor drew");
        pointer.emplace(window->connection(), window->window());
        auto pressKey = [&view](const ScoreKey& key) {
            // Each key is pressed and released at once.
            view->onKeyDown(key.key, key.keyCode, key.modifiers);
            view->onKeyUp(key.key, key.keyCode, key.modifiers);
        };
        // Taken by the next audio block, as a host passes on what arrived since the last one.
        auto sendController = [&](const ScoreController& cc) {
            // at cannot miss here, since every controller of the score was mapped above. Offset 0
            // places the change at the start of the next block.
            instance->automate(controllerParams.at({cc.channel, cc.controller}), 0, cc.value);
        };
        auto automate = [&](const ScoreParam& param) {
            instance->automate(param.id, 0, param.value);
            err << "kep-host: param " << param.id << " = " << number(param.value) << " from frame " << processed
                << std::endl;
        };
        // In one turn of the loop: no timer of the editor runs between a restore and its save.
        auto hostAction = [&](const ScoreUi& line) {
            // Reopen, save and values are handled first. Any other line restores the state from
            // its file and may save it straight away.
            if (line.kind == ScoreUi::Kind::reopen) {
                reopenView();
                return;
            }
            if (line.kind == ScoreUi::Kind::save) {
                writeStateFile(line.file, instance->getState());
                return;
            }
            if (line.kind == ScoreUi::Kind::values) {
                err << "kep-host: " << hostValuesText(*instance) << std::endl;
                return;
            }
            const std::vector<uint8_t> bytes = readStateFile(line.file);
            // A refused restore is logged and the instance keeps what it had; an optional save
            // still follows.
            if (const tresult result = instance->offerState(bytes); result != kResultOk)
                err << "kep-host: " << refusalText(bytes.size(), result) << " from " << line.file << std::endl;
            if (!line.saveFile.empty()) writeStateFile(line.saveFile, instance->getState());
        };
        player.emplace(loop, *score, *window, *pointer, pressKey, sendController, automate, hostAction);
        player->setLog([&err](const std::string& line) { err << "kep-host: " << line << std::endl; });
        // Audio played counts from the first drawing, minus held frames, in seconds: processed
        // 129600 with origin 9600, nothing held, at 48000 Hz gives 2.5 s.
        player->setAudioPlayed([&] { return static_cast<double>(processed - origin - heldFrames) / rate; });
        // Notes after a wait keep their distance to the lines after it: none sounds while it holds.
        player->setOnWait([&](double from) { if (notes) notes->hold(from); },
                          [&](double from, double seconds) {
                              // When a wait ends, its length is added to heldFrames and the notes
                              // from that time are moved later. The end is then recomputed, so the
                              // window stays open that much longer.
                              const int64_t frames = std::llround(seconds * rate);
                              heldFrames += frames;
                              const int64_t moved = notes ? notes->delay(from, frames, processed) : 0;
                              placeEnd();
                              if (moved > 0) {
                                  err << "kep-host: the notes from " << number(from) << " s on play " << moved
                                      << " frames later" << std::endl;
                              }
                          });
        player->setOnDone([&](const std::string& error) {
            scoreError = error;
            // On an error, or when the audio already reached playedEnd, the window closes now.
            // Otherwise the audio timer closes it once it gets there.
            if (!error.empty() || processed >= playedEnd) {
                window->requestClose();
                return;
            }
            closeWhenPlayed = true;
            err << "kep-host: the score is done at frame " << processed
                << "; the window closes once the audio has played to frame " << playedEnd << std::endl;
        });
        window->setOnFirstDrawn([&] {
            // The draw deadline is cancelled first, so it cannot close the window after the score
            // has begun.
            drawDeadline.cancel();
            err << "kep-host: editor drawn, playing the score from frame " << processed << std::endl;
            // origin must be set before placeEnd, which counts the end from it.
            origin = processed;
            if (notes) notes->start(processed);
            placeEnd();
            player->start();
        });
        // If the editor has not drawn within the timeout, the run ends with this error.
        drawDeadline = loop.scheduleOnce(kFirstDrawTimeoutSeconds, [&] {
            scoreError = "the editor did not draw within " + number(kFirstDrawTimeoutSeconds) + " s";
            window->requestClose();
        });
        // The pointer's replies may have queued the window's first events (its mapping and exposure),
        // which its descriptor no longer announces: an editor that draws nothing more would wait.
        window->handleEvents();
    }
    // The view is attached only after the score's callbacks are in place, so its first drawing
    // already finds setOnFirstDrawn set.
    attach();
    char id[32];
    // The X window ID is printed in hex.
    std::snprintf(id, sizeof id, "0x%x", window->window());
    err << "kep-host: editor open in window " << id << ", " << width << "x" << height << "; " << hostLoop->timerCount()
        << " timers and " << hostLoop->eventHandlerCount() << " event handlers registered" << std::endl;

    // Audio runs on the loop too: one block per block's worth of time.
    auto logNote = [&err](const NoteEvent& e) {
        err << "kep-host: note " << (e.on ? "on " : "off ") << e.note->pitch << " channel " << e.note->channel
            << " at frame " << e.frame << std::endl;
    };
    int64_t ticks = 0;
    // The period is one block's worth of time: 256 frames at 48000 Hz is about 5.33 ms.
    platform::RunLoopHandle audio = loop.scheduleRepeating(static_cast<double>(block) / rate, [&] {
        // A skipped tick returns before processing, so processed does not advance and the audio
        // falls behind the clock.
        if (skippedTick > 0 && ++ticks % skippedTick == 0) return;
        // Notes are queued at the block's position before the block is processed, as in render.
        if (notes) notes->queueBlock(processed, block, instance->processData().inputEvents(), logNote);
        instance->processBlock(block);
        if (capture) capture->append(instance->processData(), block);
        processed += block;
        // The flag is cleared so the close is requested only once.
        if (closeWhenPlayed && processed >= playedEnd) {
            closeWhenPlayed = false;
            window->requestClose();
        }
    });
    loop.run();
    // The timers and the player are stopped before the view goes, so none of them runs against a
    // removed view.
    audio.cancel();
    drawDeadline.cancel();
    player.reset();
    pointer.reset();

    if (!scoreError.empty()) problems.push_back(scoreError);
    view->removed();
    view->setFrame(nullptr);
    // clear reports how many timers and event handlers the view left registered on the host loop.
    if (const size_t left = hostLoop->clear(); left > 0) {
        problems.push_back("the view left " + std::to_string(left) + " run loop registrations behind");
    }
    const uint32 viewLeft = view.take()->release();
    if (viewLeft != 0) problems.push_back("the view still has " + std::to_string(viewLeft) + " references");
    window.reset();
    // One more block is processed after the view is gone.
    instance->processBlock(block);  // edits made last still reach the processor
    instance->stopProcessing();
    err << "kep-host: editor closed" << std::endl;
    if (capture) capture->write(*outFile, err);
    if (auto stateOut = options.get("state-out")) writeStateFile(*stateOut, instance->getState());
    const int code = finish(instance, module, err, problems);
    // Only the references adopted above may remain; anything more means the plug-in kept one, and
    // the status is 1 even if finish returned 0.
    if (frame->refCount() != 1 || hostLoop->refCount() != 1) {
        err << "kep-host: error: the plug-in kept references to the frame or the run loop\n";
        return 1;
    }
    return code;
}

} // namespace

int runKepHost(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        // Help is recognised only as the first argument; "--help" anywhere else reaches parse as
        // an unknown option.
        if (args.empty() || args[0] == "--help" || args[0] == "help") {
            (args.empty() ? err : out) << kUsage;
            return args.empty() ? 2 : 0;
        }
        const Options options = parse(args);
        if (options.command == "info") return commandInfo(options, out, err);
        if (options.command == "params") return commandParams(options, out, err);
        if (options.command == "render") return commandRender(options, out, err);
        if (options.command == "state") return commandState(options, out, err);
        if (options.command == "edit") return commandEdit(options, out, err);
        if (options.command == "load") return commandLoad(options, out, err);
        throw HostError("unknown command \"" + options.command + "\"");
    } catch (const HostError& e) {
        err << "kep-host: error: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << "kep-host: error: " << e.what() << "\n";
        return 1;
    }
}

} // namespace kep
