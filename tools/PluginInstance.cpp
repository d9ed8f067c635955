/*
 * Wraps one processor class of a loaded module. The constructor creates and initializes the
 * component and its controller, wires them through logging proxies, and reports each stage to the
 * step observer. Queries list buses, parameters, units and MIDI mappings. startProcessing comes
 * before processBlock, and parameter changes pass both ways through the component handler.
 * getState and setState move the component state, handing it on to a separate controller. shutdown
 * undoes the construction in reverse and reports references still held; the destructor calls it if
 * nothing did.
 */
#include "tools/PluginInstance.h"

#include <cinttypes>
#include <cstdio>

#include "tools/HostError.h"
#include "vst3/support/HostMessage.h"
#include "vst3/support/MemoryStream.h"
#include "vst3/support/StringConvert.h"

namespace kep {

using namespace vst3;

// Codes without a case here show only their number.
std::string resultText(tresult result) {
    switch (result) {
    case kResultOk: return "ok";
    case kResultFalse: return "result 1, false";
    case kInvalidArgument: return "result 2, invalid argument";
    case kNotImplemented: return "result 3, not implemented";
    case kInternalError: return "result 4, internal error";
    case kNotInitialized: return "result 5, not initialized";
    case kOutOfMemory: return "result 6, out of memory";
    case kNoInterface: return "result -1, no such interface";
    default: return "result " + std::to_string(result);
    }
}

PluginInstance::PluginInstance(PluginModule& module, std::optional<int> classIndex, StepObserver steps)
    : steps_(std::move(steps)),
      hostApplication_(IPtr<HostApplication>::adopt(new HostApplication("kep-host"))),
      handler_(IPtr<HostComponentHandler>::adopt(new HostComponentHandler)) {
    const std::vector<ClassDescription> classes = module.classes();
    const ClassDescription* chosen = nullptr;
    // An explicit index must be in range. Without one, the first class whose category is "Audio
    // Module Class" is chosen.
    if (classIndex) {
        if (*classIndex < 0 || static_cast<size_t>(*classIndex) >= classes.size()) {
            throw HostError("the module has no class number " + std::to_string(*classIndex));
        }
        chosen = &classes[static_cast<size_t>(*classIndex)];
    } else {
        for (const auto& c : classes) {
            if (c.category == "Audio Module Class") {
                chosen = &c;
                break;
            }
        }
    }
    if (chosen == nullptr) throw HostError("the module offers no audio processor class");
    // Copied, because chosen points into the local classes vector, which ends with the
    // constructor.
    processorClass_ = *chosen;

    void* obj = nullptr;
    tresult result = module.factory()->createInstance(processorClass_.classId.data(), IComponent::iid.data(), &obj);
    if (result != kResultOk || obj == nullptr) {
        throw HostError("the factory could not create \"" + processorClass_.name + "\" (" + resultText(result) + ")");
    }
    component_ = IPtr<IComponent>::adopt(static_cast<IComponent*>(obj));
    stepDone("create");
    result = component_->initialize(hostApplication_->unknown());
    if (result != kResultOk) throw HostError("the processor failed to initialize (" + resultText(result) + ")");
    stepDone("initialize");
    // processor_ may stay empty; startProcessing checks for that before any audio runs.
    processor_ = queryAs<IAudioProcessor>(component_.get());

    TUID controllerId{};
    // A valid controller class id means a separate controller object. Otherwise the component
    // itself is asked for the controller interface, and controller_ may remain empty.
    if (component_->getControllerClassId(controllerId) == kResultOk && FUID(controllerId).isValid()) {
        obj = nullptr;
        result = module.factory()->createInstance(controllerId, IEditController::iid.data(), &obj);
        if (result != kResultOk || obj == nullptr) {
            throw HostError("the factory could not create the controller " + FUID(controllerId).toString() + " (" +
                            resultText(result) + ")");
        }
        controller_ = IPtr<IEditController>::adopt(static_cast<IEditController*>(obj));
        // This flag later decides whether the controller is terminated and released on its own and
        // whether state bytes are passed on to it.
        separateController_ = true;
        result = controller_->initialize(hostApplication_->unknown());
        if (result != kResultOk) throw HostError("the controller failed to initialize (" + resultText(result) + ")");
    } else {
        controller_ = queryAs<IEditController>(component_.get());
    }
    // The handler collects the controller's parameter edits, which processBlock later feeds to the
    // processor.
    if (controller_) controller_->setComponentHandler(handler_->componentHandler());
    stepDone("controller");

    if (separateController_) {
        componentPoint_ = queryAs<IConnectionPoint>(component_.get());
        controllerPoint_ = queryAs<IConnectionPoint>(controller_.get());
        if (componentPoint_ && controllerPoint_) {
            // Each proxy forwards to one side and logs what passes: the component sends to
            // toController_, which forwards to the controller, and the controller sends to
            // toProcessor_, which forwards to the component.
            toController_ = IPtr<ConnectionProxy>::adopt(new ConnectionProxy);
            toProcessor_ = IPtr<ConnectionProxy>::adopt(new ConnectionProxy);
            toController_->setObserver([this](IMessage* m) { logMessage("processor -> controller", m); });
            toProcessor_->setObserver([this](IMessage* m) { logMessage("controller -> processor", m); });
            toController_->connect(controllerPoint_.get());
            toProcessor_->connect(componentPoint_.get());
            // The controller first, so that it can answer what the processor sends as it connects.
            controllerPoint_->connect(toProcessor_->connectionPoint());
            componentPoint_->connect(toController_->connectionPoint());
        }
        // Hosts show the controller the processor's state after creating both.
        auto stream = IPtr<MemoryStream>::adopt(new MemoryStream);
        if (component_->getState(stream->stream()) == kResultOk) {
            stream->rewind();
            controller_->setComponentState(stream->stream());
        }
    }
    stepDone("connect");
}

PluginInstance::~PluginInstance() {
    // Any problems shutdown reports are discarded here.
    if (!shutDown_) shutdown();
}

void PluginInstance::logMessage(const char* direction, IMessage* message) {
    const char* id = message->getMessageID();
    std::string line = std::string(direction) + " \"" + (id ? id : "") + "\"";
    // Attributes can be listed only for messages the host made (plug-ins should use those).
    if (HostMessage* ours = HostMessage::fromMessage(message)) {
        for (const auto& [key, value] : ours->attributes().values()) {
            // Each attribute is cut to 128 bytes of text by snprintf.
            char text[128];
            if (const auto* i = std::get_if<int64>(&value)) {
                std::snprintf(text, sizeof text, " %s=%" PRId64, key.c_str(), *i);
            } else if (const auto* f = std::get_if<double>(&value)) {
                std::snprintf(text, sizeof text, " %s=%.6g", key.c_str(), *f);
            } else if (const auto* s = std::get_if<std::u16string>(&value)) {
                std::snprintf(text, sizeof text, " %s=\"%s\"", key.c_str(), toUtf8(*s).c_str());
            } else {
                std::snprintf(text, sizeof text, " %s=<%zu bytes>", key.c_str(),
                              std::get<std::vector<uint8>>(value).size());
            }
            line += text;
        }
    } else {
        line += " (a message the plug-in made itself)";
    }
    messageLog_.push_back(std::move(line));
}

std::vector<BusDescription> PluginInstance::buses() const {
    std::vector<BusDescription> result;
    // Order is audio inputs, audio outputs, event inputs, then event outputs. A bus whose info
    // fails is skipped but keeps its own index in the rest.
    for (int32 type : {kAudio, kEvent}) {
        for (int32 dir : {kInput, kOutput}) {
            const int32 count = component_->getBusCount(type, dir);
            for (int32 i = 0; i < count; ++i) {
                BusInfo info{};
                if (component_->getBusInfo(type, dir, i, info) != kResultOk) continue;
                result.push_back({type, dir, i, info.channel_count, toUtf8(info.bus_name), info.bus_type, info.flags});
            }
        }
    }
    return result;
}

std::vector<ParameterDescription> PluginInstance::parameters() const {
    std::vector<ParameterDescription> result;
    if (!controller_) return result;
    const int32 count = controller_->getParameterCount();
    for (int32 i = 0; i < count; ++i) {
        ParameterInfo info{};
        if (controller_->getParameterInfo(i, info) != kResultOk) continue;
        ParameterDescription d;
        d.id = info.param_id;
        d.title = toUtf8(info.title);
        d.shortTitle = toUtf8(info.short_title);
        d.units = toUtf8(info.units);
        d.stepCount = info.step_count;
        d.defaultNormalized = info.default_normalised_value;
        // The plain range comes from converting the normalized ends 0 and 1.
        d.minPlain = controller_->normalizedParamToPlain(info.param_id, 0.0);
        d.maxPlain = controller_->normalizedParamToPlain(info.param_id, 1.0);
        String128 text{};
        // defaultText stays empty when the controller cannot name the default value.
        if (controller_->getParamStringByValue(info.param_id, info.default_normalised_value, text) == kResultOk) {
            d.defaultText = toUtf8(text);
        }
        d.unitId = info.unit_id;
        d.flags = info.flags;
        result.push_back(std::move(d));
    }
    return result;
}

std::vector<UnitDescription> PluginInstance::units() const {
    std::vector<UnitDescription> result;
    IPtr<IUnitInfo> info = queryAs<IUnitInfo>(controller_.get());
    // A controller without the unit interface gives an empty list.
    if (!info) return result;
    const int32 count = info->getUnitCount();
    for (int32 i = 0; i < count; ++i) {
        UnitInfo unit{};
        if (info->getUnitInfo(i, unit) != kResultOk) continue;
        result.push_back({unit.id, unit.parent_unit_id, toUtf8(unit.name), unit.program_list_id});
    }
    return result;
}

std::optional<ParamID> PluginInstance::midiMapping(int16_t channel, int16_t controllerNumber) const {
    IPtr<IMidiMapping> mapping = queryAs<IMidiMapping>(controller_.get());
    if (!mapping) return std::nullopt;
    ParamID id = 0;
    // Only bus 0 is asked; any result other than ok means no mapping.
    if (mapping->getMidiControllerAssignment(0, channel, controllerNumber, id) != kResultOk) return std::nullopt;
    return id;
}

void PluginInstance::startProcessing(double sampleRate, int32_t maxBlockSize, int32_t processMode) {
    if (!processor_) throw HostError("the component has no audio processor interface");
    // Only 32-bit float samples are used, as HostProcessData and OutputCapture expect.
    if (processor_->canProcessSampleSize(kSample32) != kResultTrue) {
        throw HostError("the processor cannot process 32-bit float samples");
    }
    ProcessSetup setup{processMode, kSample32, maxBlockSize, sampleRate};
    tresult result = processor_->setupProcessing(setup);
    if (result != kResultOk) throw HostError("the processor refused the setup (" + resultText(result) + ")");
    stepDone("setupProcessing");
    std::vector<int32> inputs;
    std::vector<int32> outputs;
    // Every bus is activated, event buses included. Only audio buses size the buffers, with their
    // channel counts in bus order for each direction.
    for (const BusDescription& bus : buses()) {
        component_->activateBus(bus.mediaType, bus.direction, bus.index, true);
        if (bus.mediaType == kAudio) (bus.direction == kInput ? inputs : outputs).push_back(bus.channels);
    }
    processData_ = std::make_unique<HostProcessData>(inputs, outputs, maxBlockSize, sampleRate);
    processData_->data().process_mode = processMode;
    result = component_->setActive(true);
    if (result != kResultOk) {
        // The buffers are dropped on failure, so stopProcessing later finds nothing to stop.
        processData_.reset();
        throw HostError("the processor failed to activate (" + resultText(result) + ")");
    }
    processor_->setProcessing(true);
    stepDone("setActive");
}

void PluginInstance::automate(ParamID id, int32_t offset, double value) {
    // Needs startProcessing first. The point reaches the processor in the next processBlock, while
    // the controller sees the value at once.
    processData_->inputChanges().addPoint(id, offset, value);
    if (controller_) controller_->setParamNormalized(id, value);
}

tresult PluginInstance::processBlock(int32_t frames) {
    // Edits the controller made since the last block enter this block at offset 0.
    for (const auto& [id, value] : handler_->takePending()) processData_->inputChanges().addPoint(id, 0, value);
    processData_->beginBlock(frames);
    const tresult result = processor_->process(processData_->data());
    // What the processor changed itself reaches the controller, each parameter's last value.
    HostParameterChanges& changes = processData_->outputChanges();
    // Only each queue's last point is passed on. Example: points 0.2 at offset 0 and 0.7 at offset
    // 100 give the controller 0.7.
    for (int32 i = 0; i < changes.getParameterCount(); ++i) {
        const HostParamValueQueue* queue = changes.queueAt(i);
        int32 offset = 0;
        ParamValue value = 0;
        if (queue == nullptr || queue->getPointCount() < 1 ||
            queue->getPoint(queue->getPointCount() - 1, &offset, &value) != kResultOk)
            continue;
        handler_->processorChanged(queue->getParameterId(), value);
        if (controller_) controller_->setParamNormalized(queue->getParameterId(), value);
    }
    // The output changes are read above, before endBlock runs.
    processData_->endBlock();
    return result;
}

void PluginInstance::stopProcessing() {
    // Returns at once when processing never started or has already stopped, so a second call does
    // nothing.
    if (!processData_) return;
    processor_->setProcessing(false);
    component_->setActive(false);
    processData_.reset();
}

std::vector<uint8_t> PluginInstance::getState(std::optional<size_t> sizeLimit) const {
    auto stream = IPtr<MemoryStream>::adopt(new MemoryStream);
    stream->setSizeLimit(sizeLimit);
    const tresult result = component_->getState(stream->stream());
    // A failing component throws here rather than returning partial bytes.
    if (result != kResultOk) throw HostError("the plug-in could not write its state (" + resultText(result) + ")");
    return stream->bytes();
}

void PluginInstance::setState(const std::vector<uint8_t>& bytes) {
    const tresult result = offerState(bytes);
    if (result != kResultOk) throw HostError(refusalText(bytes.size(), result));
}

tresult PluginInstance::offerState(const std::vector<uint8_t>& bytes) {
    auto stream = IPtr<MemoryStream>::adopt(new MemoryStream(bytes));
    const tresult result = component_->setState(stream->stream());
    // A separate controller gets the same bytes only when the component accepted them; its own
    // answer is not checked.
    if (result == kResultOk && separateController_) {
        stream->rewind();
        controller_->setComponentState(stream->stream());
    }
    return result;
}

// Example: 10 bytes refused with kResultFalse give "the plug-in refused the state of 10 bytes
// (result 1, false)".
std::string refusalText(size_t size, tresult result) {
    return "the plug-in refused the state of " + std::to_string(size) + " bytes (" + resultText(result) + ")";
}

IPtr<IPlugView> PluginInstance::createView() {
    // Without a controller the answer is an empty pointer.
    if (!controller_) return {};
    return IPtr<IPlugView>::adopt(controller_->createView("editor"));
}

std::vector<std::string> PluginInstance::shutdown() {
    std::vector<std::string> problems;
    if (shutDown_) return problems;
    // The flag is set first, so a later call or the destructor returns an empty list.
    shutDown_ = true;
    stopProcessing();
    // Disconnecting happens only when the proxies were made, each link undone before the pointers
    // are reset.
    if (toController_) {
        componentPoint_->disconnect(toController_->connectionPoint());
        toController_->disconnect(controllerPoint_.get());
        controllerPoint_->disconnect(toProcessor_->connectionPoint());
        toProcessor_->disconnect(componentPoint_.get());
    }
    componentPoint_.reset();
    controllerPoint_.reset();
    if (controller_) controller_->setComponentHandler(nullptr);
    // The controller is terminated before the component.
    if (separateController_) controller_->terminate();
    component_->terminate();
    processor_.reset();
    if (separateController_) {
        // After take, the pointer no longer owns this reference, so release gives the count still
        // held elsewhere; anything above 0 is reported.
        const uint32 left = controller_.take()->release();
        if (left != 0) problems.push_back("the controller still has " + std::to_string(left) + " references");
    } else {
        controller_.reset();
    }
    const uint32 left = component_.take()->release();
    if (left != 0) problems.push_back("the processor still has " + std::to_string(left) + " references");

    // Each host object should keep only the host's own reference, so every extra one is reported;
    // objects never made are skipped.
    auto check = [&](FObject* object, const char* what) {
        if (object != nullptr && object->refCount() != 1) {
            problems.push_back("the plug-in kept " + std::to_string(object->refCount() - 1) + " references to the " + what);
        }
    };
    check(hostApplication_.get(), "host context");
    check(handler_.get(), "component handler");
    check(toController_.get(), "connection proxy of the controller");
    check(toProcessor_.get(), "connection proxy of the processor");
    return problems;
}

} // namespace kep
