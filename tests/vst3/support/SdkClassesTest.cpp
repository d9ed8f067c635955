// The plug-in side classes, exercised through the ABI as a host reaches them.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "vst3/support/AudioEffect.h"
#include "vst3/support/CPluginFactory.h"
#include "vst3/support/CPluginView.h"
#include "vst3/support/ConnectionProxy.h"
#include "vst3/support/EditControllerEx1.h"
#include "vst3/support/HostApplication.h"
#include "vst3/support/RangeParameter.h"
#include "vst3/support/StringConvert.h"
#include "vst3/support/StringListParameter.h"

using namespace kep::vst3;

namespace {

// The test effect adds four buses only after the base `initialize` succeeds. Because of this, the
// refused second `initialize` in the bus test adds no duplicates. `notify` records each message id
// it receives.
class TestEffect final : public AudioEffect {
public:
    tresult initialize(FUnknown* context) override {
        if (tresult r = AudioEffect::initialize(context); r != kResultOk) return r;
        // Buses are indexed per media type and direction in the order they are added, so "Stereo
        // Out" is audio output 0 and "Out 1" is audio output 1.
        addAudioOutput("Stereo Out", SpeakerArr::kStereo);
        addAudioOutput("Out 1", SpeakerArr::kStereo, kAux);
        addAudioInput("Sampling In", SpeakerArr::kStereo, kAux);
        addEventInput("MIDI In", 16);
        return kResultOk;
    }
    tresult process(ProcessData&) override { return kResultOk; }
    tresult notify(IMessage* message) override {
        // A null message id is stored as an empty string, since building a `std::string` from a
        // null pointer is undefined.
        received.emplace_back(message->getMessageID() ? message->getMessageID() : "");
        return kResultOk;
    }
    std::vector<std::string> received;
};

// A host-side component handler that records each call as text. The test shows that calls made
// through the `IComponentHandler` pointer from `handler()` reach these methods via `slot_`.
class RecordingHandler final : public FObject {
public:
    IComponentHandler* handler() { return &slot_; }
    FUnknown* unknown() override { return &slot_; }
    // Only the `IComponentHandler` iid resolves to the slot; every other iid goes to the `FObject`
    // lookup.
    FUnknown* findInterface(const FUID& iid) override {
        return iid == IComponentHandler::iid ? &slot_ : FObject::findInterface(iid);
    }
    tresult beginEdit(ParamID id) { calls.push_back("begin " + std::to_string(id)); return kResultOk; }
    // `std::to_string(double)` prints six decimals, which is why a value of 0 is recorded as
    // "0.000000".
    tresult performEdit(ParamID id, double v) { calls.push_back("perform " + std::to_string(id) + " " + std::to_string(v)); return kResultOk; }
    tresult endEdit(ParamID id) { calls.push_back("end " + std::to_string(id)); return kResultOk; }
    tresult restartComponent(int32 flags) { calls.push_back("restart " + std::to_string(flags)); return kResultOk; }
    std::vector<std::string> calls;

private:
    Slot<IComponentHandler, RecordingHandler> slot_{this};
};

class SdkClasses : public ::testing::Test {
protected:
    // `liveObjects` is snapshotted before each test and compared after it, so every test must
    // release all the objects it created.
    void SetUp() override { baseline_ = FObject::liveObjects(); }
    void TearDown() override { EXPECT_EQ(FObject::liveObjects(), baseline_) << "objects leaked"; }

private:
    int64 baseline_ = 0;
};

} // namespace

TEST_F(SdkClasses, RangeParametersConvertBetweenPlainNormalizedAndText) {
    struct Case {
        double min, max, defaultPlain;
        int32 steps;
        double plain, normalized;
        const char* text;
    };
    // Worked case: on -12..12 with 24 steps, plain -6 gives (-6 + 12) / 24 = 0.25, and 0.25
    // converts back to -6. The last case, 0..1 in 4 steps, expects its text as "0.7500".
    for (const Case c : {Case{-12, 12, 0, 24, -6, 0.25, "-6"}, Case{0, 100, 50, 100, 50, 0.5, "50"},
                         Case{-50, 50, 0, 100, 50, 1.0, "50"}, Case{0, 1000, 1000, 1000, 250, 0.25, "250"},
                         Case{0, 1, 0, 4, 0.75, 0.75, "0.7500"}}) {
        RangeParameter p("P", 7, "", c.min, c.max, c.defaultPlain, c.steps);
        // The default reported in the parameter info must equal the default plain value run
        // through the parameter's own conversion.
        EXPECT_EQ(p.getInfo().default_normalised_value, p.toNormalized(c.defaultPlain));
        EXPECT_DOUBLE_EQ(p.toNormalized(c.plain), c.normalized);
        EXPECT_DOUBLE_EQ(p.toPlain(c.normalized), c.plain);
        EXPECT_EQ(p.toString(c.normalized), c.text);
        ParamValue back = -1;
        ASSERT_TRUE(p.fromString(c.text, back));
        EXPECT_DOUBLE_EQ(back, c.normalized);
    }
    RangeParameter coarse("COARSE", 1, "", -12, 12, 0, 24);
    // 0.51 × 24 = 12.24 snaps to step 12, and -12 + 12 gives plain 0.
    EXPECT_EQ(coarse.toPlain(0.51), 0) << "stepped values snap to the nearest step";
    EXPECT_EQ(coarse.toPlain(std::nan("")), -12) << "NaN never reaches a conversion";
    // Plain values above the maximum clamp to normalized 1.0.
    EXPECT_EQ(coarse.toNormalized(99), 1.0);
    EXPECT_FALSE(coarse.setNormalized(std::nan("")));
    // 2.0 is clamped to 1.0 and returns true because the stored value changed. The NaN on the line
    // above is refused and leaves the value alone.
    EXPECT_TRUE(coarse.setNormalized(2.0));
    EXPECT_EQ(coarse.getNormalized(), 1.0);
    EXPECT_FALSE(coarse.setNormalized(1.0)) << "no change";
    ParamValue v = 0;
    EXPECT_FALSE(coarse.fromString("loud", v));
    // Leading spaces and a trailing unit suffix are tolerated: " 12 st" reads as 12, which is the
    // maximum, so 1.0. Text with no number, like "loud", fails.
    EXPECT_TRUE(coarse.fromString(" 12 st", v));
    EXPECT_EQ(v, 1.0);
}

TEST_F(SdkClasses, StringListParametersUseTheirNames) {
    StringListParameter mute("Slot 1 MUTE", 100010);
    mute.appendString("OFF");
    mute.appendString("ON");
    // The step count is the number of strings minus one: two strings give 1, and eight scene names
    // give 7.
    EXPECT_EQ(mute.getInfo().step_count, 1);
    EXPECT_EQ(mute.getInfo().flags, kCanAutomate | kIsList);
    EXPECT_EQ(mute.toString(1.0), "ON");
    // 0.4 over one step rounds to index 0, so "OFF".
    EXPECT_EQ(mute.toString(0.4), "OFF");
    ParamValue v = -1;
    EXPECT_TRUE(mute.fromString("ON", v));
    EXPECT_EQ(v, 1.0);
    // String lookup is case sensitive.
    EXPECT_FALSE(mute.fromString("on", v));

    StringListParameter scene("Scene", 200000);
    for (int i = 1; i <= 8; ++i) scene.appendString("Scene " + std::to_string(i));
    EXPECT_EQ(scene.getInfo().step_count, 7);
    // On seven steps, index 3 normalizes to 3/7 and converts back to index 3.
    EXPECT_DOUBLE_EQ(scene.toNormalized(3), 3.0 / 7);
    EXPECT_EQ(scene.toPlain(3.0 / 7), 3);
    EXPECT_EQ(scene.toString(1.0), "Scene 8");
    EXPECT_TRUE(scene.replaceString(0, "Intro"));
    EXPECT_EQ(scene.toString(0), "Intro");
    // The valid indices run 0..7, so 8 is out of range and nothing is replaced.
    EXPECT_FALSE(scene.replaceString(8, "x"));
}

TEST_F(SdkClasses, ParameterContainerRefusesTakenIds) {
    ParameterContainer container;
    // `addParameter` returns null for an id already taken and keeps the first parameter, as the
    // title check below confirms.
    ASSERT_NE(container.addParameter("MIDI ch1 #0", "", 0, 0, kIsHidden, 1000), nullptr);
    EXPECT_EQ(container.addParameter("again", "", 0, 0, 0, 1000), nullptr);
    EXPECT_EQ(container.getParameterCount(), 1);
    EXPECT_EQ(container.getParameter(1000)->getTitle(), "MIDI ch1 #0");
    EXPECT_EQ(container.getParameter(1001), nullptr);
    // Lookup by an unknown id or by an index past the end returns null.
    EXPECT_EQ(container.getParameterByIndex(1), nullptr);
}

TEST_F(SdkClasses, ComponentAnswersBusesAndSetupThroughTheAbi) {
    auto host = IPtr<HostApplication>::adopt(new HostApplication);
    auto effect = IPtr<TestEffect>::adopt(new TestEffect);
    effect->setControllerClass(FUID(1, 2, 3, 4));
    IComponent* component = effect->component();
    // The effect is driven only through its `IComponent` pointer, the way a host would. A second
    // `initialize` returns `kResultFalse`.
    ASSERT_EQ(component->initialize(host->unknown()), kResultOk);
    EXPECT_EQ(component->initialize(host->unknown()), kResultFalse) << "initialized twice";

    // The aux output counts among the audio outputs, giving 2; the aux sampling input is the only
    // audio input.
    EXPECT_EQ(component->getBusCount(kAudio, kOutput), 2);
    EXPECT_EQ(component->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(component->getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(component->getBusCount(kEvent, kOutput), 0);
    BusInfo info{};
    ASSERT_EQ(component->getBusInfo(kAudio, kOutput, 1, info), kResultOk);
    EXPECT_EQ(toUtf8(info.bus_name), "Out 1");
    EXPECT_EQ(info.channel_count, 2);
    EXPECT_EQ(info.bus_type, kAux);
    // Added buses report `kDefaultActive` as their flags.
    EXPECT_EQ(info.flags, kDefaultActive);
    EXPECT_EQ(info.direction, kOutput);
    ASSERT_EQ(component->getBusInfo(kEvent, kInput, 0, info), kResultOk);
    EXPECT_EQ(info.channel_count, 16);
    // Bus indices past the end, whether in `getBusInfo` or `activateBus`, return
    // `kInvalidArgument`.
    EXPECT_EQ(component->getBusInfo(kAudio, kOutput, 2, info), kInvalidArgument);
    EXPECT_EQ(component->activateBus(kAudio, kInput, 0, false), kResultOk);
    EXPECT_EQ(component->activateBus(kAudio, kInput, 1, true), kInvalidArgument);
    TUID cid{};
    ASSERT_EQ(component->getControllerClassId(cid), kResultOk);
    EXPECT_EQ(FUID(cid), FUID(1, 2, 3, 4));

    // `queryAs` returns a holding pointer; it is reset before `terminate` so that no reference
    // outlives the test.
    IPtr<IAudioProcessor> processor = queryAs<IAudioProcessor>(component);
    ASSERT_TRUE(processor);
    EXPECT_EQ(processor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(processor->canProcessSampleSize(kSample64), kResultFalse);
    ProcessSetup setup{kRealtime, kSample64, 512, 48000};
    // The setup is refused while asking for 64-bit samples, matching `canProcessSampleSize`;
    // switching to 32-bit is accepted.
    EXPECT_EQ(processor->setupProcessing(setup), kResultFalse);
    setup.symbolic_sample_size = kSample32;
    EXPECT_EQ(processor->setupProcessing(setup), kResultOk);
    EXPECT_EQ(effect->getProcessSetup().sample_rate, 48000);
    SpeakerArrangement outs[2] = {SpeakerArr::kMono, SpeakerArr::kStereo};
    SpeakerArrangement ins[1] = {SpeakerArr::kStereo};
    // The arrangement count must equal the bus count: one output arrangement for two output buses
    // is refused.
    EXPECT_EQ(processor->setBusArrangements(ins, 1, outs, 1), kResultFalse) << "bus counts differ";
    EXPECT_EQ(processor->setBusArrangements(ins, 1, outs, 2), kResultTrue);
    SpeakerArrangement arrangement = 0;
    ASSERT_EQ(processor->getBusArrangement(kOutput, 0, arrangement), kResultOk);
    // Accepted arrangements replace the buses' own: output 0 declared stereo now reports mono.
    EXPECT_EQ(arrangement, SpeakerArr::kMono);
    EXPECT_TRUE(queryAs<IProcessContextRequirements>(component));
    EXPECT_TRUE(queryAs<IConnectionPoint>(component));
    EXPECT_FALSE(queryAs<IEditController>(component));
    // The processor and component interfaces resolve to the same `FUnknown`, so the host sees a
    // single object.
    EXPECT_EQ(queryAs<FUnknown>(processor.get()).get(), queryAs<FUnknown>(component).get()) << "one identity";
    EXPECT_TRUE(effect->isTypeOf("ComponentBase"));
    // With the second argument false, only the exact class name matches, so the base
    // `ComponentBase` no longer counts.
    EXPECT_FALSE(effect->isTypeOf("ComponentBase", false));

    processor.reset();
    ASSERT_EQ(component->terminate(), kResultOk);
    // `terminate` removes the buses added in `initialize`.
    EXPECT_EQ(component->getBusCount(kAudio, kOutput), 0);
    EXPECT_EQ(host->refCount(), 1u) << "terminate let go of the host context";
}

TEST_F(SdkClasses, MessagesGoThroughHostProxiesAndHostMessages) {
    auto host = IPtr<HostApplication>::adopt(new HostApplication);
    auto a = IPtr<TestEffect>::adopt(new TestEffect);
    auto b = IPtr<TestEffect>::adopt(new TestEffect);
    // Without a host context the effect has nothing to allocate messages from, so it returns null.
    EXPECT_FALSE(a->allocateMessage()) << "no host context yet";
    a->component()->initialize(host->unknown());
    b->component()->initialize(host->unknown());
    auto toB = IPtr<ConnectionProxy>::adopt(new ConnectionProxy);
    // `a` never links to `b` directly; its peer is the proxy, which forwards to `b`'s connection
    // point.
    toB->connect(b->connectionPoint());
    IPtr<IMessage> message = a->allocateMessage();
    ASSERT_TRUE(message);
    message->setMessageID("KepEngineHooks");
    EXPECT_EQ(a->sendMessage(message.get()), kResultFalse) << "no peer yet";
    ASSERT_EQ(a->connectionPoint()->connect(toB->connectionPoint()), kResultOk);
    // A second `connect` while a peer is set is refused.
    EXPECT_EQ(a->connectionPoint()->connect(toB->connectionPoint()), kResultFalse);
    ASSERT_EQ(a->sendMessage(message.get()), kResultOk);
    EXPECT_EQ(b->received, std::vector<std::string>{"KepEngineHooks"});
    // `disconnect` must name the current peer; `b` is reached through the proxy, so naming `b` is
    // refused.
    EXPECT_EQ(a->connectionPoint()->disconnect(b->connectionPoint()), kInvalidArgument) << "not its peer";
    EXPECT_EQ(a->connectionPoint()->disconnect(toB->connectionPoint()), kResultOk);
    // The proxy is unlinked and both effects are terminated so that no references remain for the
    // leak check in `TearDown`.
    toB->disconnect(b->connectionPoint());
    a->component()->terminate();
    b->component()->terminate();
}

TEST_F(SdkClasses, ControllerWithUnitsThroughTheAbi) {
    // The controller registers two units, and a second unit with id 200 is refused. Each parameter
    // is tied to one of those units by its last constructor argument.
    class Controller final : public EditControllerEx1 {
    public:
        tresult initialize(FUnknown* context) override {
            if (tresult r = EditControllerEx1::initialize(context); r != kResultOk) return r;
            addUnit(new Unit("Slot 1", 100));
            addUnit(new Unit("Global", 200));
            EXPECT_FALSE(addUnit(new Unit("again", 200)));
            // The arguments are title, id, units, min 0, max 100, default 50, 100 steps, flags,
            // and unit 100, so plain 25 normalizes to 0.25.
            parameters.addParameter(new RangeParameter("Slot 1 PAN", 100013, "", 0, 100, 50, 100, kCanAutomate, 100));
            auto* scene = new StringListParameter("Scene", 200000, "", kCanAutomate, 200);
            for (int i = 1; i <= 8; ++i) scene->appendString("Scene " + std::to_string(i));
            parameters.addParameter(scene);
            return kResultOk;
        }
    };
    auto handler = IPtr<RecordingHandler>::adopt(new RecordingHandler);
    auto controller = IPtr<Controller>::adopt(new Controller);
    IEditController* c = controller->editController();
    // The controller accepts a null context.
    ASSERT_EQ(c->initialize(nullptr), kResultOk);
    // Edits before a component handler is set return `kResultFalse` instead of being dropped
    // silently.
    EXPECT_EQ(controller->performEdit(100013, 0.5), kResultFalse) << "no handler yet";
    ASSERT_EQ(c->setComponentHandler(handler->handler()), kResultOk);
    // Setting the same handler again returns `kResultTrue`, which separates "unchanged" from the
    // first `kResultOk`.
    EXPECT_EQ(c->setComponentHandler(handler->handler()), kResultTrue);

    ASSERT_EQ(c->getParameterCount(), 2);
    ParameterInfo info{};
    // Index 1 is the second parameter added, "Scene", carrying unit 200 and seven steps; index 2
    // is past the end.
    ASSERT_EQ(c->getParameterInfo(1, info), kResultOk);
    EXPECT_EQ(info.param_id, 200000u);
    EXPECT_EQ(info.unit_id, 200);
    EXPECT_EQ(info.step_count, 7);
    EXPECT_EQ(c->getParameterInfo(2, info), kResultFalse);
    String128 text{};
    ASSERT_EQ(c->getParamStringByValue(200000, 1.0, text), kResultOk);
    EXPECT_EQ(toUtf8(text), "Scene 8");
    ParamValue value = -1;
    ASSERT_EQ(c->getParamValueByString(100013, u"25", value), kResultOk);
    EXPECT_EQ(value, 0.25);
    // "Scene 9" matches no entry, so the lookup fails.
    EXPECT_EQ(c->getParamValueByString(200000, u"Scene 9", value), kResultFalse);
    EXPECT_EQ(c->normalizedParamToPlain(100013, 0.5), 50);
    // Plain 7 over seven steps is 7 / 7 = 1.0.
    EXPECT_EQ(c->plainParamToNormalized(200000, 7), 1.0);
    EXPECT_EQ(c->getParamNormalized(100013), 0.5);
    EXPECT_EQ(c->setParamNormalized(100013, 0.75), kResultOk);
    EXPECT_EQ(c->getParamNormalized(100013), 0.75);
    // Unknown parameter ids are refused.
    EXPECT_EQ(c->setParamNormalized(5, 0.75), kResultFalse);
    EXPECT_EQ(c->createView("editor"), nullptr);

    controller->beginEdit(100013);
    // The recorded "0.000000" shows that a NaN edit reaches the handler as 0.
    controller->performEdit(100013, std::nan(""));
    controller->endEdit(100013);
    // The flag value reaches the handler unchanged and is recorded as its integer value.
    controller->restartComponent(kParamValuesChanged);
    EXPECT_EQ(handler->calls, (std::vector<std::string>{"begin 100013", "perform 100013 0.000000", "end 100013",
                                                        "restart 4"}));

    IPtr<IUnitInfo> units = queryAs<IUnitInfo>(c);
    ASSERT_TRUE(units);
    ASSERT_EQ(units->getUnitCount(), 2);
    UnitInfo unit{};
    ASSERT_EQ(units->getUnitInfo(1, unit), kResultOk);
    EXPECT_EQ(unit.id, 200);
    // Units added with `addUnit` report the root unit as their parent and no program list.
    EXPECT_EQ(unit.parent_unit_id, kRootUnitId);
    EXPECT_EQ(unit.program_list_id, kNoProgramListId);
    EXPECT_EQ(toUtf8(unit.name), "Global");
    EXPECT_EQ(units->getProgramListCount(), 0);
    // Only known unit ids can be selected; 999 leaves the selection at 100.
    EXPECT_EQ(units->selectUnit(100), kResultOk);
    EXPECT_EQ(units->getSelectedUnit(), 100);
    EXPECT_EQ(units->selectUnit(999), kResultFalse);
    // The query result is released before `terminate` so the leak check sees no extra holder.
    units.reset();
    EXPECT_TRUE(controller->isTypeOf("EditController"));
    EXPECT_TRUE(controller->isTypeOf("FObject"));

    ASSERT_EQ(c->terminate(), kResultOk);
    EXPECT_EQ(c->getParameterCount(), 0);
    // A count of 1 means `terminate` released the controller's reference to the handler.
    EXPECT_EQ(handler->refCount(), 1u) << "terminate let go of the handler";
}

namespace {

// Three creation functions cover `createInstance` outcomes: a real effect, a null result and an
// exception.
FUnknown* createEffect(void*) { return (new TestEffect)->unknown(); }
FUnknown* createNothing(void*) { return nullptr; }
FUnknown* createThrowing(void*) { throw std::runtime_error("no engine"); }

// Builds a class description; `copyToAscii` is bounded by each field's size.
PClassInfo2 classInfo(const FUID& id, const char* name, const char* vendor) {
    PClassInfo2 info{};
    id.toTUID(info.class_id);
    info.cardinality = kManyInstances;
    copyToAscii("Audio Module Class", info.category, sizeof info.category);
    copyToAscii(name, info.name, sizeof info.name);
    info.class_flags = kDistributable;
    copyToAscii("Instrument|Sampler", info.sub_categories, sizeof info.sub_categories);
    copyToAscii(vendor, info.vendor, sizeof info.vendor);
    copyToAscii("2.0.0", info.version, sizeof info.version);
    copyToAscii("VST 3.7.12", info.sdk_version, sizeof info.sdk_version);
    return info;
}

// Counts how many times `moduleFactory` actually ran the builder.
int factoriesMade = 0;
CPluginFactory* makeFactory() {
    ++factoriesMade;
    PFactoryInfo info{};
    copyToAscii("Kep Music", info.vendor, sizeof info.vendor);
    info.flags = kUnicode;
    auto* factory = new CPluginFactory(info);
    factory->registerClass(classInfo(FUID(1, 1, 1, 1), "Kep Sample", ""), &createEffect);
    // Registering the same class id twice is refused, and the first registration stays.
    EXPECT_FALSE(factory->registerClass(classInfo(FUID(1, 1, 1, 1), "Twin", ""), &createEffect));
    factory->registerClass(classInfo(FUID(2, 2, 2, 2), "Empty", "Other Vendor"), &createNothing);
    factory->registerClass(classInfo(FUID(3, 3, 3, 3), "Throwing", ""), &createThrowing);
    return factory;
}

} // namespace

TEST_F(SdkClasses, FactoryDescribesAndCreatesClasses) {
    // `moduleFactory` builds the factory once and hands the cached instance back on later calls,
    // adding a reference each time.
    IPluginFactory* factory = CPluginFactory::moduleFactory(&makeFactory);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(CPluginFactory::moduleFactory(&makeFactory), factory) << "one factory per module";
    EXPECT_EQ(factoriesMade, 1);
    // `release` returns the remaining count: the second call's reference is dropped, leaving the
    // first.
    EXPECT_EQ(factory->release(), 1u) << "the second call added a reference";

    EXPECT_EQ(factory->countClasses(), 3);
    PClassInfo one{};
    ASSERT_EQ(factory->getClassInfo(0, one), kResultOk);
    EXPECT_STREQ(one.name, "Kep Sample");
    EXPECT_EQ(factory->getClassInfo(3, one), kInvalidArgument);
    IPtr<IPluginFactory3> factory3 = queryAs<IPluginFactory3>(factory);
    ASSERT_TRUE(factory3);
    PClassInfoW w{};
    ASSERT_EQ(factory3->getClassInfoUnicode(0, w), kResultOk);
    EXPECT_EQ(toUtf8(w.name, 64), "Kep Sample");
    EXPECT_EQ(toUtf8(w.vendor, 64), "Kep Music") << "an empty class vendor shows the factory's";
    EXPECT_EQ(toUtf8(w.version, 64), "2.0.0");
    EXPECT_STREQ(w.sub_categories, "Instrument|Sampler");
    ASSERT_EQ(factory3->getClassInfoUnicode(1, w), kResultOk);
    EXPECT_EQ(toUtf8(w.vendor, 64), "Other Vendor");
    PClassInfo2 two{};
    ASSERT_EQ(factory3->getClassInfo2(0, two), kResultOk);
    EXPECT_EQ(two.class_flags, static_cast<uint32>(kDistributable));

    void* obj = nullptr;
    // The new instance comes back holding a reference for the caller, which `adopt` takes over.
    ASSERT_EQ(factory->createInstance(FUID(1, 1, 1, 1).data(), IAudioProcessor::iid.data(), &obj), kResultOk);
    auto processor = IPtr<IAudioProcessor>::adopt(static_cast<IAudioProcessor*>(obj));
    // A class without the requested interface returns `kNoInterface` and leaves the out pointer
    // null; the leak check shows the created object was not kept.
    EXPECT_EQ(factory->createInstance(FUID(1, 1, 1, 1).data(), IEditController::iid.data(), &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    // An unregistered class id returns `kInvalidArgument`.
    EXPECT_EQ(factory->createInstance(FUID(9, 9, 9, 9).data(), IComponent::iid.data(), &obj), kInvalidArgument);
    // Both a null result from the creation function and an exception thrown by it come back as
    // `kOutOfMemory`.
    EXPECT_EQ(factory->createInstance(FUID(2, 2, 2, 2).data(), IComponent::iid.data(), &obj), kOutOfMemory);
    EXPECT_EQ(factory->createInstance(FUID(3, 3, 3, 3).data(), IComponent::iid.data(), &obj), kOutOfMemory)
        << "a throwing constructor never reaches the host";
    processor.reset();
    factory3.reset();

    // After the host let go of the last reference, the next call builds a new factory.
    EXPECT_EQ(factory->release(), 0u);
    // With the last reference gone, the cached factory is gone too, so the builder runs a second
    // time.
    IPluginFactory* again = CPluginFactory::moduleFactory(&makeFactory);
    EXPECT_EQ(factoriesMade, 2);
    EXPECT_EQ(again->release(), 0u);
}

TEST_F(SdkClasses, ViewAttachesOnlyToX11Windows) {
    // The view starts at 1100 × 740.
    const ViewRect rect{0, 0, 1100, 740};
    auto view = IPtr<CPluginView>::adopt(new CPluginView(&rect));
    IPlugView* v = view->plugView();
    EXPECT_EQ(v->isPlatformTypeSupported("X11EmbedWindowID"), kResultTrue);
    EXPECT_EQ(v->isPlatformTypeSupported("NSView"), kResultFalse);
    EXPECT_EQ(v->isPlatformTypeSupported(nullptr), kResultFalse);
    // Any non-null value serves as a window id; the test only checks that it is stored and
    // returned.
    void* window = reinterpret_cast<void*>(uintptr_t{0x400001});
    // Only "X11EmbedWindowID" is accepted as a platform type; a null window with that type is an
    // invalid argument.
    EXPECT_EQ(v->attached(window, "HWND"), kResultFalse);
    EXPECT_EQ(v->attached(nullptr, "X11EmbedWindowID"), kInvalidArgument);
    EXPECT_EQ(v->removed(), kResultFalse) << "not attached";
    ASSERT_EQ(v->attached(window, "X11EmbedWindowID"), kResultOk);
    EXPECT_TRUE(view->isAttached());
    EXPECT_EQ(view->getSystemWindow(), window);
    // Attaching again while already attached is refused.
    EXPECT_EQ(v->attached(window, "X11EmbedWindowID"), kResultFalse);
    ViewRect size{};
    ASSERT_EQ(v->getSize(&size), kResultOk);
    EXPECT_EQ(size.right, 1100);
    ViewRect bigger{0, 0, 1280, 802};
    // `onSize` replaces the stored rect, so the bottom becomes 802.
    EXPECT_EQ(v->onSize(&bigger), kResultOk);
    EXPECT_EQ(view->getRect().bottom, 802);
    EXPECT_EQ(v->onSize(nullptr), kInvalidArgument);
    // No frame was set, so the view has no host run loop.
    EXPECT_FALSE(view->getHostRunLoop()) << "no frame";
    ASSERT_EQ(v->removed(), kResultOk);
    EXPECT_FALSE(view->isAttached());

    IPtr<IPlugViewContentScaleSupport> scale = queryAs<IPlugViewContentScaleSupport>(v);
    ASSERT_TRUE(scale);
    // The scale factor must be a positive number: 2.0 is kept, while NaN and 0 are refused.
    EXPECT_EQ(scale->setContentScaleFactor(2.0f), kResultOk);
    EXPECT_EQ(view->getContentScaleFactor(), 2.0f);
    EXPECT_EQ(scale->setContentScaleFactor(std::nanf("")), kInvalidArgument);
    EXPECT_EQ(scale->setContentScaleFactor(0.0f), kInvalidArgument);
}
