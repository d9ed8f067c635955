// The built bundle "Kep Sample.vst3" as a host sees it: the factory and its classes, the buses,
// units and parameters, MIDI controller mapping, the processor state through host streams, and the
// editor view's size rules.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Shared/SamplePresetJson.h"
#include "Shared/SampleStore/PresetDocument.h"
#include "tests/vst3/plugin/PluginTestSupport.h"
#include "tools/demo-state/DemoState.h"
#include "tools/HostError.h"
#include "vst3/support/HostApplication.h"
#include "vst3/support/HostMessage.h"
#include "vst3/support/IEditController.h"
#include "vst3/support/MemoryStream.h"
#include "vst3/support/StringConvert.h"
#include "tests/support/DamagedStates.h"
#include "tests/support/TestPaths.h"

using namespace kep;
using namespace kep::vst3;

namespace {

// Class ids the factory must report; the four 32-bit words print in order as one 32-digit hex
// string, as the toString check in the factory test shows.
constexpr FUID kProcessorId{0x9DB38220, 0xFAADC05B, 0xB7D1EDD6, 0xAB580D8A};
constexpr FUID kControllerId{0xD1E643DA, 0x3EC5999A, 0x201BBA48, 0xF08B6940};

// Each test gets its own fixture, so the bundle is loaded at most once per test, on the first
// module() call, and is checked for a clean unload when the test ends.
class PluginHostTest : public ::testing::Test {
protected:
    // Runs after the test body has returned, so every PluginInstance held in a local has already
    // been destroyed. unload() returns a list of problems, and an empty list means the module went
    // away cleanly. Tests that never call module() skip this check.
    void TearDown() override {
        if (module_) {
            EXPECT_EQ(module_->unload(), std::vector<std::string>{}) << "the module did not unload cleanly";
        }
    }
    // Lazy creation: instance() and the factory tests all go through here, so they share one
    // loaded module.
    PluginModule& module() {
        if (!module_) module_ = std::make_unique<PluginModule>(kep::test::sampleBundle());
        return *module_;
    }
    // Each call builds a new processor/controller pair on the shared module. The unique_ptr
    // ensures the pair is destroyed when the test's local goes out of scope.
    std::unique_ptr<PluginInstance> instance() { return std::make_unique<PluginInstance>(module()); }

    // The processor's state through a memory stream, with its result.
    static tresult getState(PluginInstance& plugin, std::vector<uint8_t>& out, std::optional<int32> chunk = {},
                            std::optional<size_t> sizeLimit = {}) {
        // The stream is adopted so the IPtr holds its only reference. chunk caps the bytes taken
        // per write call, and sizeLimit caps the total the stream will accept. out is filled even
        // when getState fails, which lets the save-failure test compare the partial size with the
        // limit.
        auto stream = IPtr<MemoryStream>::adopt(new MemoryStream);
        stream->setChunkLimit(chunk);
        stream->setSizeLimit(sizeLimit);
        const tresult result = plugin.component()->getState(stream->stream());
        out = stream->bytes();
        return result;
    }
    // The stream starts with bytes and hands out at most chunk bytes per read. This forces the
    // plug-in to loop on short reads instead of expecting the whole state in one call.
    static tresult setState(PluginInstance& plugin, const std::vector<uint8_t>& bytes, std::optional<int32> chunk = {}) {
        auto stream = IPtr<MemoryStream>::adopt(new MemoryStream(bytes));
        stream->setChunkLimit(chunk);
        return plugin.component()->setState(stream->stream());
    }
    // rect starts zeroed, so a failing getSize yields an all-zero rect as well as a failed
    // expectation.
    static ViewRect sizeOf(IPlugView* view) {
        ViewRect rect{};
        EXPECT_EQ(view->getSize(&rect), kResultOk);
        return rect;
    }

private:
    std::unique_ptr<PluginModule> module_;
};

// kind is the offset added to a slot's id base, and min/max/defaultPlain are the plain range. list
// marks the two-state parameters whose text is OFF/ON rather than a number.
struct ExpectedKind {
    int32 kind;
    const char* name;
    double min, max, defaultPlain;
    int32 steps;
    bool list;
};

// The slot parameters as hosts must see them.
const ExpectedKind kKinds[] = {
    {0, "COARSE", -12, 12, 0, 24, false},  {1, "ATTACK", 0, 100, 0, 100, false},
    {2, "RELEASE", 0, 100, 18, 100, false}, {3, "GAIN", 0, 100, 0, 100, false},
    {4, "HPF", 0, 100, 0, 100, false},      {5, "LPF", 0, 100, 100, 100, false},
    {6, "FINE", -50, 50, 0, 100, false},    {7, "DELAY", 0, 100, 0, 100, false},
    {8, "DEPTH", 0, 100, 0, 100, false},    {9, "SPEED", 0, 100, 18, 100, false},
    {10, "MUTE", 0, 1, 0, 1, true},         {11, "OCTAVE", -2, 2, 0, 4, false},
    {12, "LEVEL", 0, 100, 100, 100, false}, {13, "PAN", 0, 100, 50, 100, false},
    {14, "SPREAD", -50, 50, 0, 100, false}, {15, "END", 0, 1000, 1000, 1000, false},
    {16, "LOOP", 0, 1000, 0, 1000, false},  {17, "START", 0, 1000, 0, 1000, false},
    {26, "SOLO", 0, 1, 0, 1, true},
};

// The text is cut at 63 characters plus the terminator. With "%d" the second argument is passed
// but never printed.
std::string formatted(const char* format, int a, int b) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

} // namespace

TEST_F(PluginHostTest, FactoryDescribesTheProcessorAndTheController) {
    const FactoryDescription factory = module().factoryInfo();
    EXPECT_EQ(factory.vendor, "Kep Music");
    EXPECT_EQ(factory.url, KEP_VENDOR_URL);
    EXPECT_EQ(factory.email, KEP_VENDOR_EMAIL);
    EXPECT_EQ(factory.flags, 16);

    const std::vector<ClassDescription> classes = module().classes();
    ASSERT_EQ(classes.size(), 2u);
    struct Expected {
        FUID id;
        const char* category;
        const char* name;
        uint32_t flags;
        const char* subCategories;
    };
    const Expected expected[] = {
        {kProcessorId, "Audio Module Class", "Kep Sample", 1, "Instrument|Sampler"},
        {kControllerId, "Component Controller Class", "Kep SampleController", 0, ""},
    };
    // Both classes share vendor, version and SDK string. 0x7FFFFFFF is the VST3 value for an
    // unlimited number of instances.
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(classes[i].classId, expected[i].id);
        EXPECT_EQ(classes[i].cardinality, 0x7FFFFFFF);
        EXPECT_EQ(classes[i].category, expected[i].category);
        EXPECT_EQ(classes[i].name, expected[i].name);
        EXPECT_EQ(classes[i].classFlags, expected[i].flags);
        EXPECT_EQ(classes[i].subCategories, expected[i].subCategories);
        EXPECT_EQ(classes[i].vendor, "Kep Music");
        EXPECT_EQ(classes[i].version, "2.0.0");
        EXPECT_EQ(classes[i].sdkVersion, "VST 3.7.12");
    }
    EXPECT_EQ(classes[0].classId.toString(), "9DB38220FAADC05BB7D1EDD6AB580D8A");

    // One factory per module: a second call shares it and counts the reference.
    void* handle = dlopen(module().path().c_str(), RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD returns a handle only if module() has already loaded the bundle, so this also
    // proves the load. The handle adds a reference that the dlclose below gives back, so the
    // fixture's unload can still unload the bundle.
    ASSERT_NE(handle, nullptr);
    // Resolves the factory entry point by hand, as a host does, instead of going through
    // PluginModule.
    auto get = reinterpret_cast<IPluginFactory* (*)()>(dlsym(handle, "GetPluginFactory"));
    ASSERT_NE(get, nullptr);
    // Reference counts traced: the module holds 1, the two calls raise it to 3, and the releases
    // return 2 and then 1. The remaining 1 is the module's own reference.
    IPluginFactory* first = get();
    IPluginFactory* second = get();
    EXPECT_EQ(first, module().factory());
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->release(), 2u);
    EXPECT_EQ(first->release(), 1u);
    dlclose(handle);
}

TEST_F(PluginHostTest, ProcessorDeclaresItsBusesAndPairsWithItsController) {
    auto plugin = instance();
    EXPECT_EQ(plugin->processorClass().name, "Kep Sample");
    // Zeroed so a call that writes nothing cannot match the controller id by chance.
    TUID controllerId{};
    ASSERT_EQ(plugin->component()->getControllerClassId(controllerId), kResultOk);
    EXPECT_EQ(FUID(controllerId), kControllerId);

    struct Bus {
        int32_t media, direction, index, channels;
        const char* name;
        int32_t type;
    };
    // Expected order is the audio input, the main stereo output, five aux outputs, then the event
    // input. The event bus's 16 channels are the MIDI channels.
    const Bus expected[] = {
        {kAudio, kInput, 0, 2, "Sampling In", kAux},  {kAudio, kOutput, 0, 2, "Stereo Out", kMain},
        {kAudio, kOutput, 1, 2, "Out 1", kAux},       {kAudio, kOutput, 2, 2, "Out 2", kAux},
        {kAudio, kOutput, 3, 2, "Out 3", kAux},       {kAudio, kOutput, 4, 2, "Out 4", kAux},
        {kAudio, kOutput, 5, 2, "Out 5", kAux},       {kEvent, kInput, 0, 16, "MIDI In", kMain},
    };
    const std::vector<BusDescription> buses = plugin->buses();
    ASSERT_EQ(buses.size(), std::size(expected));
    for (size_t i = 0; i < buses.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(buses[i].mediaType, expected[i].media);
        EXPECT_EQ(buses[i].direction, expected[i].direction);
        EXPECT_EQ(buses[i].index, expected[i].index);
        EXPECT_EQ(buses[i].channels, expected[i].channels);
        EXPECT_EQ(buses[i].name, expected[i].name);
        EXPECT_EQ(buses[i].busType, expected[i].type);
        // Every bus, aux ones included, must start active.
        EXPECT_EQ(buses[i].flags, kDefaultActive);
    }

    IPtr<IAudioProcessor> processor = queryAs<IAudioProcessor>(plugin->component());
    ASSERT_TRUE(processor);
    // Only 32-bit float processing is offered; 64-bit is refused.
    EXPECT_EQ(processor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(processor->canProcessSampleSize(kSample64), kResultFalse);
    // The controller learned of the engine when the two were connected.
    ASSERT_EQ(plugin->messageLog().size(), 1u);
    EXPECT_EQ(plugin->messageLog()[0].rfind("processor -> controller \"KepEngineHooks\" enginePtr=", 0), 0u)
        << plugin->messageLog()[0];
}

TEST_F(PluginHostTest, ControllerPublishesUnitsAndEveryParameter) {
    auto plugin = instance();
    const std::vector<UnitDescription> units = plugin->units();
    ASSERT_EQ(units.size(), 7u);
    for (int32_t i = 0; i < 7; ++i) {
        const UnitDescription& unit = units[static_cast<size_t>(i)];
        // The six slot units get ids 100 to 105 and the global unit gets 200. All hang off the
        // root unit 0, and -1 means no program list.
        EXPECT_EQ(unit.id, i < 6 ? 100 + i : 200);
        EXPECT_EQ(unit.name, i < 6 ? "Slot " + std::to_string(i + 1) : std::string("Global"));
        EXPECT_EQ(unit.parentId, 0);
        EXPECT_EQ(unit.programListId, -1);
    }

    const std::vector<ParameterDescription> parameters = plugin->parameters();
    // Parameter count traced: 6 slots × 19 kinds + 1 scene + 16 channels × 130 controllers = 114 +
    // 1 + 2080 = 2195. The list comes in that order, so `at` walks it once.
    ASSERT_EQ(parameters.size(), 6u * std::size(kKinds) + 1 + 16 * 130);
    size_t at = 0;
    for (int32_t slot = 0; slot < 6; ++slot) {
        for (const ExpectedKind& kind : kKinds) {
            const ParameterDescription& p = parameters[at++];
            const std::string title = "Slot " + std::to_string(slot + 1) + " " + kind.name;
            SCOPED_TRACE(title);
            // Each slot owns a block of 32 ids and uses only the 19 listed offsets. For example,
            // slot index 5's SOLO (offset 26) gives 100000 + 160 + 26 = 100186, which the spot
            // check below uses.
            EXPECT_EQ(p.id, static_cast<ParamID>(100000 + 32 * slot + kind.kind));
            EXPECT_EQ(p.title, title);
            EXPECT_EQ(p.shortTitle, "");
            EXPECT_EQ(p.units, "");
            EXPECT_EQ(p.unitId, 100 + slot);
            EXPECT_EQ(p.flags, kCanAutomate);
            EXPECT_EQ(p.stepCount, kind.steps);
            EXPECT_EQ(p.minPlain, kind.min);
            EXPECT_EQ(p.maxPlain, kind.max);
            // RELEASE defaults to (18 − 0) / 100 = 0.18, and COARSE defaults to (0 + 12) / 24 =
            // 0.5.
            EXPECT_DOUBLE_EQ(p.defaultNormalized, (kind.defaultPlain - kind.min) / (kind.max - kind.min));
            // List kinds show "OFF" by default; the others show their plain default as a whole
            // number, e.g. "100" for LPF.
            EXPECT_EQ(p.defaultText, kind.list ? std::string("OFF") : formatted("%d", int(kind.defaultPlain), 0));
            // The other end of a list parameter, normalized 1.0, must read "ON".
            if (kind.list) {
                String128 text{};
                ASSERT_EQ(plugin->controller()->getParamStringByValue(p.id, 1.0, text), kResultOk);
                EXPECT_EQ(toUtf8(text), "ON");
            }
        }
    }

    const ParameterDescription& scene = parameters[at++];
    EXPECT_EQ(scene.id, 200000u);
    EXPECT_EQ(scene.title, "Scene");
    EXPECT_EQ(scene.unitId, 200);
    EXPECT_EQ(scene.flags, kCanAutomate);
    // Seven steps give eight values. Normalized i/7 reads as scene i+1, e.g. 3/7 gives "Scene 4".
    EXPECT_EQ(scene.stepCount, 7);
    EXPECT_EQ(scene.defaultNormalized, 0.0);
    EXPECT_EQ(scene.defaultText, "Scene 1");
    for (int i = 0; i < 8; ++i) {
        String128 text{};
        ASSERT_EQ(plugin->controller()->getParamStringByValue(200000, i / 7.0, text), kResultOk);
        EXPECT_EQ(toUtf8(text), "Scene " + std::to_string(i + 1));
    }

    // id = 1000 + 130 × channel + controller, so channel 15 controller 129 gives 1000 + 1950 + 129
    // = 3079, the last id. In VST3's numbering, 128 and 129 follow the 128 MIDI CCs as aftertouch
    // and pitch bend, and only 129 rests at the middle.
    for (int32_t channel = 0; channel < 16; ++channel) {
        for (int32_t controller = 0; controller < 130; ++controller) {
            const ParameterDescription& p = parameters[at++];
            ASSERT_EQ(p.id, static_cast<ParamID>(1000 + 130 * channel + controller));
            EXPECT_EQ(p.title, formatted("MIDI ch%d #%d", channel + 1, controller));
            EXPECT_EQ(p.stepCount, 0);
            EXPECT_EQ(p.defaultNormalized, controller == 129 ? 0.5 : 0.0);
            // Exactly kIsHidden, so these controller parameters never show up as automation lanes.
            EXPECT_EQ(p.flags, kIsHidden) << "hidden, not automatable";
            EXPECT_EQ(p.unitId, 0);
        }
    }
    EXPECT_EQ(parameters.back().id, 3079u);
    // Spot checks of ids and plain values hosts show.
    EXPECT_EQ(parameters[6 * 19 - 1].title, "Slot 6 SOLO");
    EXPECT_EQ(parameters[6 * 19 - 1].id, 100186u);
    // Offset 13 is PAN on slot index 2; its plain range is 0 to 100, so 0.5 gives 50.
    EXPECT_EQ(plugin->controller()->normalizedParamToPlain(100000 + 32 * 2 + 13, 0.5), 50.0);
    // COARSE spans −12 to 12, so plain 0 sits at 0.5.
    EXPECT_EQ(plugin->controller()->plainParamToNormalized(100000 + 0, 0.0), 0.5);
}

TEST_F(PluginHostTest, MidiControllersMapToTheHiddenParameters) {
    auto plugin = instance();
    IPtr<IMidiMapping> mapping = queryAs<IMidiMapping>(plugin->controller());
    ASSERT_TRUE(mapping);
    struct Case {
        int32 bus;
        int16 channel, controller;
        std::optional<ParamID> id;
    };
    // Only bus 0, channels 0 to 15 and controllers 0 to 129 map. For example, channel 3 controller
    // 128 gives 1000 + 390 + 128 = 1518. Any value outside, including negatives, must be refused.
    const Case cases[] = {
        {0, 0, 0, 1000u},       {0, 15, 129, 3079u},   {0, 3, 128, 1000u + 390 + 128},
        {0, 15, 130, std::nullopt}, {0, 16, 0, std::nullopt}, {1, 0, 7, std::nullopt},
        {0, -1, 7, std::nullopt},   {0, 0, -1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bus " << c.bus << " channel " << c.channel << " controller " << c.controller);
        ParamID id = 0;
        const tresult result = mapping->getMidiControllerAssignment(c.bus, c.channel, c.controller, id);
        if (c.id) {
            EXPECT_EQ(result, kResultOk);
            EXPECT_EQ(id, *c.id);
        } else {
            // On refusal only the result is checked; id is left unchecked.
            EXPECT_EQ(result, kResultFalse);
        }
    }
    EXPECT_TRUE(plugin->controller()->getParameterCount() > 0);
    IPtr<IUnitInfo> unitInfo = queryAs<IUnitInfo>(plugin->controller());
    EXPECT_TRUE(unitInfo) << "the controller answers IUnitInfo";
}

TEST_F(PluginHostTest, StateRoundTripIsByteIdentical) {
    // A full state is built from the shared test blob and the test expects it written back byte
    // for byte.
    const std::vector<uint8_t> saved = test::writtenState(test::combinedBlob(), 1280, 802);
    auto first = instance();
    ASSERT_EQ(setState(*first, saved), kResultOk);
    std::vector<uint8_t> written;
    ASSERT_EQ(getState(*first, written), kResultOk);
    EXPECT_EQ(written, saved);

    // Into a fresh instance, through a stream that hands out a few bytes per call.
    auto second = instance();
    // Reading in 1000-byte pieces and writing in 7-byte pieces makes both directions loop on
    // partial transfers.
    ASSERT_EQ(setState(*second, written, 1000), kResultOk);
    std::vector<uint8_t> again;
    ASSERT_EQ(getState(*second, again, 7), kResultOk) << "a stream taking 7 bytes per call gets everything";
    EXPECT_EQ(again, saved);
}

TEST_F(PluginHostTest, StatesOfEverySizeAreReadWhole) {
    // Around the 4096-byte chunks a host stream reads in, and with short reads.
    for (size_t total : {4095u, 4096u, 4097u, 8192u}) {
        for (std::optional<int32> chunk : {std::optional<int32>{}, std::optional<int32>{1000}}) {
            SCOPED_TRACE(testing::Message() << total << " bytes, chunk " << chunk.value_or(0));
            // The state puts 24 bytes of framing around the blob, so 4096 total leaves a 4072-byte
            // blob. The size assertion checks this arithmetic.
            const size_t blobSize = total - 24;
            // A sampler preset padded with blanks to the size wanted.
            std::string blob = R"({"slots": []})";
            blob.resize(blobSize, ' ');
            const std::vector<uint8_t> state = test::bareState(blob, 900, 600);
            ASSERT_EQ(state.size(), total);
            auto plugin = instance();
            ASSERT_EQ(setState(*plugin, state, chunk), kResultOk);
            std::vector<uint8_t> written;
            ASSERT_EQ(getState(*plugin, written), kResultOk);
            // Layout read back: the blob length is a little-endian word at offset 8, the blob
            // starts at 12, and the last eight bytes hold the saved width and height.
            ASSERT_GE(written.size(), 12 + blobSize);
            EXPECT_EQ(test::readLe32(written, 8), blobSize);
            EXPECT_EQ(std::string(written.begin() + 12, written.begin() + 12 + static_cast<long>(blobSize)), blob);
            EXPECT_EQ(test::readLe32(written, written.size() - 8), 900u);
            EXPECT_EQ(test::readLe32(written, written.size() - 4), 600u);
        }
    }
}

TEST_F(PluginHostTest, DamagedStatesAreRefusedAndKeptAsTheyCame) {
    const std::vector<uint8_t> good = test::writtenState(test::combinedBlob(), 1000, 700);
    std::vector<uint8_t> wrongOrder = good;
    // The first four bytes are replaced; the rest of the good state is untouched.
    std::memcpy(wrongOrder.data(), "KESP", 4);
    std::vector<uint8_t> longBlob = good;
    // The length word becomes 0x00FFFFFF = 16777215, far beyond the bytes that follow.
    longBlob[8] = 0xFF, longBlob[9] = 0xFF, longBlob[10] = 0xFF, longBlob[11] = 0x00;
    std::vector<uint8_t> garbage(300);
    // Deterministic filler: byte i is (i × 37 + 11) mod 256.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
    const std::string json = "{\"slots\": []}";
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"eleven bytes", std::vector<uint8_t>(good.begin(), good.begin() + 11)},
        {"magic in the wrong byte order", wrongOrder},
        {"blob length past the end", longBlob},
        {"unrelated bytes", garbage},
        {"a bare preset document", std::vector<uint8_t>(json.begin(), json.end())},
    };

    // A good state is loaded first so that each refusal has something it must not disturb.
    auto plugin = instance();
    ASSERT_EQ(setState(*plugin, good), kResultOk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each refusal still makes getState return the refused bytes unchanged, so saving the
        // project keeps what the host gave.
        EXPECT_EQ(setState(*plugin, c.bytes), kResultFalse);
        std::vector<uint8_t> kept;
        ASSERT_EQ(getState(*plugin, kept), kResultOk);
        EXPECT_EQ(kept, c.bytes) << "the project's bytes are saved back as they came";
    }
    // PluginInstance::setState turns a kResultFalse into a HostError, so this call also leaves the
    // eleven-byte case as the last refused state.
    EXPECT_THROW(plugin->setState(cases[0].bytes), HostError) << "hosts see the refusal";

    // An empty stream restores nothing and is not an error; a missing stream is.
    EXPECT_EQ(setState(*plugin, {}), kResultOk);
    std::vector<uint8_t> kept;
    ASSERT_EQ(getState(*plugin, kept), kResultOk);
    EXPECT_EQ(kept, cases[0].bytes);
    EXPECT_EQ(plugin->component()->setState(nullptr), kResultFalse);
    EXPECT_EQ(plugin->component()->getState(nullptr), kResultFalse);

    // A good state ends the keeping.
    ASSERT_EQ(setState(*plugin, good), kResultOk);
    ASSERT_EQ(getState(*plugin, kept), kResultOk);
    EXPECT_EQ(kept, good);
}

// Damage made to a state the plug-in wrote itself (a factory kit with its samples and a sequencer
// pattern, saved by an instance): each is refused whole and the instance goes on playing what it
// had, while the project's bytes are saved back exactly as they came, through host edits, until a
// good state is taken.
TEST_F(PluginHostTest, DamagedRealStatesAreRefusedWholeKeptAndTheInstancePlaysOn) {
    // The saver lives in its own scope, so only its written bytes outlive it.
    std::vector<uint8_t> good;
    {
        auto saver = instance();
        ASSERT_EQ(setState(*saver, demo::makeDemoState(test::sampleBundle() + "/Contents/Resources/Presets/Drums/Kit 1.json")),
                  kResultOk);
        ASSERT_EQ(getState(*saver, good), kResultOk);
    }
    // The blob is taken out using the length word at offset 8 and the data starting at offset 12.
    const std::string blob(good.begin() + 12, good.begin() + 12 + static_cast<long>(test::readLe32(good, 8)));
    // The first slot's channel and key are kept to play it after all the refusals.
    const SampleSlot firstSlot = parseSamplePreset(*extractPresetMember("kep_sample", blob)).slots[0];

    auto plugin = instance();
    ASSERT_EQ(setState(*plugin, good), kResultOk);
    std::vector<uint8_t> before;
    ASSERT_EQ(getState(*plugin, before), kResultOk);
    ASSERT_EQ(before, good);
    // Processing is started so that the parameter edits below also pass through processBlock.
    plugin->startProcessing(48000, 256, 1);
    HostProcessData& process = plugin->processData();
    // Slot 2's low-pass, as a host automates it.
    const ParamID lowPass = 100000 + 32 + 5;
    for (const test::DamagedState& c : test::damagedStates(good)) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(setState(*plugin, c.bytes), kResultFalse);
        std::vector<uint8_t> kept;
        ASSERT_EQ(getState(*plugin, kept), kResultOk);
        EXPECT_TRUE(kept == c.bytes) << "the saved state is not the project's";

        // The edit goes through both the controller and the processor's input changes; neither may
        // alter the kept bytes.
        ASSERT_EQ(plugin->controller()->setParamNormalized(lowPass, 0.25), kResultOk);
        process.inputChanges().addPoint(lowPass, 0, 0.25);
        ASSERT_EQ(plugin->processBlock(256), kResultOk);
        ASSERT_EQ(getState(*plugin, kept), kResultOk);
        EXPECT_TRUE(kept == c.bytes) << "an edit changed the saved state";

        // Accepting good ends the keeping, and refusing the damaged bytes again puts the instance
        // back into keeping before the next case.
        ASSERT_EQ(setState(*plugin, good), kResultOk);
        ASSERT_EQ(getState(*plugin, kept), kResultOk);
        EXPECT_TRUE(kept == good) << "a good state did not end the keeping";
        ASSERT_EQ(setState(*plugin, c.bytes), kResultFalse);
    }

    // Slot 1 of the kit still answers its channel and key.
    process.inputEvents().addNoteOn(0, static_cast<int16>(firstSlot.channel - 1), static_cast<int16>(firstSlot.key), 0.8f);
    float loudest = 0;
    // Twenty blocks of 256 samples give the note time to sound. The loudest peak is kept across
    // all blocks.
    for (int block = 0; block < 20; ++block) {
        ASSERT_EQ(plugin->processBlock(256), kResultOk);
        loudest = std::max(loudest, test::peak(process, 0, 0, 256));
    }
    plugin->stopProcessing();
    EXPECT_GT(loudest, 0.05f) << "the instance went silent";

    // What the state format allows stays accepted: a trailer cut short, an empty blob.
    EXPECT_EQ(setState(*plugin, std::vector<uint8_t>(good.begin(), good.end() - 3)), kResultOk);
    EXPECT_EQ(setState(*plugin, test::bareState("", 0, 0)), kResultOk);
}

TEST_F(PluginHostTest, AStreamThatStopsTakingBytesFailsTheSave) {
    auto plugin = instance();
    ASSERT_EQ(setState(*plugin, test::writtenState(test::combinedBlob(), 1000, 700)), kResultOk);
    std::vector<uint8_t> whole;
    ASSERT_EQ(getState(*plugin, whole), kResultOk);
    // A limit of 0, 100 or one byte short of the whole state must fail the save, and exactly that
    // many bytes must have been taken.
    for (size_t limit : {size_t{0}, size_t{100}, whole.size() - 1}) {
        SCOPED_TRACE(limit);
        std::vector<uint8_t> partial;
        EXPECT_NE(getState(*plugin, partial, 64, limit), kResultOk);
        EXPECT_EQ(partial.size(), limit);
    }
    std::vector<uint8_t> exact;
    // A limit equal to the state's size succeeds, so the plug-in writes no more than the state and
    // needs no spare room.
    EXPECT_EQ(getState(*plugin, exact, 64, whole.size()), kResultOk);
    EXPECT_EQ(exact, whole);
}

TEST_F(PluginHostTest, EditorViewTakesTheSavedSizeWithinItsLimits) {
    struct Case {
        const char* label;
        uint32_t savedWidth, savedHeight;
        int32 width, height;
    };
    // Without a saved size: 1100 wide and as high as the sampler's content at that width.
    const Case cases[] = {
        {"nothing saved", 0, 0, 1100, 360},
        {"below the minimum", 500, 100, 640, 200},
        {"a saved size", 1280, 802, 1280, 802},
        {"a width of 0 ignores the height", 0, 600, 1100, 360},
        {"beyond any screen", 4000000000u, 100000, 1100, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto plugin = instance();
        // An empty blob carries only the saved size, so only the size rules decide the view.
        ASSERT_EQ(setState(*plugin, test::bareState("", c.savedWidth, c.savedHeight)), kResultOk);
        IPtr<IPlugView> view = plugin->createView();
        ASSERT_TRUE(view);
        const ViewRect rect = sizeOf(view.get());
        EXPECT_EQ(rect.left, 0);
        EXPECT_EQ(rect.top, 0);
        EXPECT_EQ(rect.right, c.width);
        EXPECT_EQ(rect.bottom, c.height);
    }
}

TEST_F(PluginHostTest, EditorViewRemembersHostResizesAndKeepsItsMinimum) {
    auto plugin = instance();
    IPtr<IPlugView> view = plugin->createView();
    ASSERT_TRUE(view);
    // Only X11 embedding is offered; other platform types and a null type are refused.
    EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported("NSView"), kResultFalse);
    EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
    EXPECT_EQ(view->canResize(), kResultTrue);

    struct Constraint {
        ViewRect in, out;
    };
    // right and bottom are coordinates, so width = right − left. For example, {10,20,300,100} is
    // raised to the 640×200 minimum, giving right 650 and bottom 220. {5,5,700,150} keeps its 695
    // width and has its 145 height raised to 200, giving bottom 205.
    const Constraint constraints[] = {
        {{10, 20, 300, 100}, {10, 20, 650, 220}},
        {{0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
        {{5, 5, 700, 150}, {5, 5, 700, 205}},
        {{0, 0, -50, -50}, {0, 0, 640, 200}},
    };
    for (const Constraint& c : constraints) {
        ViewRect rect = c.in;
        EXPECT_EQ(view->checkSizeConstraint(&rect), kResultOk);
        EXPECT_EQ(rect.left, c.out.left);
        EXPECT_EQ(rect.top, c.out.top);
        EXPECT_EQ(rect.right, c.out.right);
        EXPECT_EQ(rect.bottom, c.out.bottom);
    }
    // Null rects are rejected instead of being read.
    EXPECT_EQ(view->checkSizeConstraint(nullptr), kInvalidArgument);
    EXPECT_EQ(view->onSize(nullptr), kInvalidArgument);

    // The host's resize to 900×650 is stored and must survive into the state and the next view.
    ViewRect size{0, 0, 900, 650};
    ASSERT_EQ(view->onSize(&size), kResultOk);
    EXPECT_EQ(sizeOf(view.get()).right, 900);
    // The size goes into the saved state and the next view opens with it.
    std::vector<uint8_t> state;
    ASSERT_EQ(getState(*plugin, state), kResultOk);
    // The last two little-endian words are the saved width and height.
    EXPECT_EQ(test::readLe32(state, state.size() - 8), 900u);
    EXPECT_EQ(test::readLe32(state, state.size() - 4), 650u);
    IPtr<IPlugView> next = plugin->createView();
    ASSERT_TRUE(next);
    EXPECT_EQ(sizeOf(next.get()).right, 900);
    EXPECT_EQ(sizeOf(next.get()).bottom, 650);

    // Without an editor the view attaches empty and detaches cleanly, also without a frame.
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t{0x400001}), "X11EmbedWindowID"), kResultOk);
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(view->removed(), kResultFalse) << "removed twice";
    // Views are released before shutdown, which must report no problems.
    view.reset();
    next.reset();
    EXPECT_EQ(plugin->shutdown(), std::vector<std::string>{});
}

TEST_F(PluginHostTest, ControllerTrustsOnlyEnginesOfLiveProcessors) {
    // A controller on its own, as a host makes it before connecting anything.
    IPluginFactory* factory = module().factory();
    void* obj = nullptr;
    // Made straight from the factory with the controller class id; adopt takes the reference
    // createInstance hands back.
    ASSERT_EQ(factory->createInstance(kControllerId.data(), IEditController::iid.data(), &obj), kResultOk);
    auto controller = IPtr<IEditController>::adopt(static_cast<IEditController*>(obj));
    auto host = IPtr<HostApplication>::adopt(new HostApplication("test"));
    ASSERT_EQ(controller->initialize(host->unknown()), kResultOk);
    // Until a usable engine has been announced, no view is offered.
    EXPECT_EQ(controller->createView("editor"), nullptr) << "no engine announced yet";

    IPtr<IConnectionPoint> point = queryAs<IConnectionPoint>(controller.get());
    ASSERT_TRUE(point);
    struct Case {
        const char* label;
        std::optional<int64_t> address;
    };
    // Its address is a real pointer into the test's own stack that is not an engine, so it must be
    // ignored like the others.
    int local = 0;
    const Case cases[] = {
        {"no attribute", std::nullopt},
        {"null", 0},
        {"an address of nothing", 0x12345678},
        {"an address in the host", static_cast<int64_t>(reinterpret_cast<intptr_t>(&local))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto message = IPtr<HostMessage>::adopt(new HostMessage);
        message->setMessageID("KepEngineHooks");
        // Only cases with an address set the attribute, so the first case sends the message id
        // alone.
        if (c.address) message->attributes().attributeList()->setInt("enginePtr", *c.address);
        // The message id is accepted even when the pointer is ignored; the missing view shows it
        // was not taken.
        EXPECT_EQ(point->notify(message->message()), kResultOk);
        EXPECT_EQ(controller->createView("editor"), nullptr);
    }
    auto other = IPtr<HostMessage>::adopt(new HostMessage);
    other->setMessageID("SomethingElse");
    // Other message ids and a null message are refused.
    EXPECT_EQ(point->notify(other->message()), kResultFalse);
    EXPECT_EQ(point->notify(nullptr), kResultFalse);

    // Once a processor of the module connects, its engine is taken and views are offered.
    auto plugin = instance();
    // A paired instance has announced its engine, so the "editor" view appears; any other name or
    // a null name gets none.
    IPtr<IPlugView> view = plugin->createView();
    EXPECT_TRUE(view);
    EXPECT_EQ(plugin->controller()->createView("something else"), nullptr);
    EXPECT_EQ(plugin->controller()->createView(nullptr), nullptr);
    view.reset();
    // This controller was made outside PluginInstance, so the test terminates it itself before the
    // adopted reference is released.
    EXPECT_EQ(controller->terminate(), kResultOk);
}
