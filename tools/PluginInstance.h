#pragma once
// One instance of a plug-in as a host runs it: the processor component and its controller created
// separately, initialized with the host's context, connected through the host's proxies, and
// driven block by block.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/HostComponentHandler.h"
#include "tools/PluginModule.h"
#include "vst3/support/ConnectionProxy.h"
#include "vst3/support/HostApplication.h"
#include "vst3/support/HostProcessData.h"
#include "vst3/support/IAudioProcessor.h"
#include "vst3/support/IEditController.h"
#include "vst3/support/IUnitInfo.h"

namespace kep {

struct BusDescription {
    int32_t mediaType = 0;
    int32_t direction = 0;
    int32_t index = 0;
    int32_t channels = 0;
    std::string name;
    int32_t busType = 0;
    uint32_t flags = 0;
};

struct ParameterDescription {
    vst3::ParamID id = 0;
    std::string title;
    std::string shortTitle;
    std::string units;
    int32_t stepCount = 0;
    double defaultNormalized = 0;
    double minPlain = 0;
    double maxPlain = 0;
    std::string defaultText;
    int32_t unitId = 0;
    int32_t flags = 0;
};

struct UnitDescription {
    int32_t id = 0;
    int32_t parentId = 0;
    std::string name;
    int32_t programListId = 0;
};

// Text for a result code, for error messages.
std::string resultText(vst3::tresult result);
// "the plug-in refused the state of SIZE bytes (RESULT)".
std::string refusalText(size_t size, vst3::tresult result);

class PluginInstance {
public:
    // Told the name of each step of setting up as it ends ("create", "initialize", "controller",
    // "connect", "setupProcessing", "setActive"), so that a caller can time them one by one.
    using StepObserver = std::function<void(const char* step)>;

    // Creates the first processor class of the module (or the class at classIndex).
    explicit PluginInstance(PluginModule& module, std::optional<int> classIndex = {}, StepObserver steps = {});
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    const ClassDescription& processorClass() const { return processorClass_; }
    vst3::IComponent* component() const { return component_.get(); }
    vst3::IEditController* controller() const { return controller_.get(); }
    HostComponentHandler& handler() { return *handler_; }
    vst3::HostApplication& hostApplication() { return *hostApplication_; }
    // Messages seen by the proxies, one line each ("processor -> controller KepEngineHooks ...").
    const std::vector<std::string>& messageLog() const { return messageLog_; }
    int64_t messagesToController() const { return toController_ ? toController_->forwardedCount() : 0; }
    int64_t messagesToProcessor() const { return toProcessor_ ? toProcessor_->forwardedCount() : 0; }

    std::vector<BusDescription> buses() const;
    std::vector<ParameterDescription> parameters() const;
    std::vector<UnitDescription> units() const;
    // The controller's parameter for a MIDI controller on the first event bus, if it maps one.
    std::optional<vst3::ParamID> midiMapping(int16_t channel, int16_t controller) const;

    // Sets up, activates every bus and starts processing. Throws HostError.
    void startProcessing(double sampleRate, int32_t maxBlockSize, int32_t processMode);
    bool isProcessing() const { return processData_ != nullptr; }
    vst3::HostProcessData& processData() { return *processData_; }
    // One block: the controller's pending edits go in at offset 0 beside what the caller queued,
    // and the parameters the processor changed itself go to the controller, as a host's main
    // thread hands them on.
    vst3::tresult processBlock(int32_t frames);
    // A value as a host plays automation: the next block takes it at offset, the controller shows it.
    void automate(vst3::ParamID id, int32_t offset, double value);
    void stopProcessing();

    // The processor's state through a memory stream; sizeLimit makes the stream accept only that
    // many bytes. Throws HostError when the plug-in fails.
    std::vector<uint8_t> getState(std::optional<size_t> sizeLimit = {}) const;
    // Throws HostError when the plug-in refuses the state; then hands it to the controller.
    void setState(const std::vector<uint8_t>& bytes);
    // The same without throwing: the processor's answer, and on kResultOk the controller has the
    // state too. A refused state goes no further, as a host leaves it.
    vst3::tresult offerState(const std::vector<uint8_t>& bytes);

    // The controller's view "editor", with one reference; empty when it offers none.
    vst3::IPtr<vst3::IPlugView> createView();

    // Disconnects, terminates and releases everything. Returns what was not clean: references
    // the plug-in kept or lost. Called by the destructor when not called before.
    std::vector<std::string> shutdown();

private:
    void logMessage(const char* direction, vst3::IMessage* message);
    void stepDone(const char* step) const {
        if (steps_) steps_(step);
    }

    StepObserver steps_;
    ClassDescription processorClass_;
    vst3::IPtr<vst3::HostApplication> hostApplication_;
    vst3::IPtr<HostComponentHandler> handler_;
    vst3::IPtr<vst3::IComponent> component_;
    vst3::IPtr<vst3::IAudioProcessor> processor_;
    vst3::IPtr<vst3::IEditController> controller_;
    bool separateController_ = false;
    vst3::IPtr<vst3::IConnectionPoint> componentPoint_;
    vst3::IPtr<vst3::IConnectionPoint> controllerPoint_;
    vst3::IPtr<vst3::ConnectionProxy> toController_;
    vst3::IPtr<vst3::ConnectionProxy> toProcessor_;
    std::unique_ptr<vst3::HostProcessData> processData_;
    std::vector<std::string> messageLog_;
    bool shutDown_ = false;
};

} // namespace kep
