#pragma once
// The plug-in's edit controller on an engine a test holds, given that engine as the processor's
// message gives it, in front of a host's component handler that logs every call: what a host sees
// of the parameters while an editor works on the engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/SamplerSettings.h"
#include "tools/HostComponentHandler.h"
#include "vst3/KepSampleController.h"
#include "vst3/KepSampleIds.h"
#include "vst3/support/HostApplication.h"
#include "vst3/support/HostMessage.h"
#include "vst3/support/MemoryStream.h"
#include "vst3/support/Parameter.h"

namespace kep::test {

class EngineController {
public:
    // The engine must be one the registry knows, as a processor's engine is.
    explicit EngineController(Engine& engine) {
        controller_->initialize(host_->unknown());
        controller_->setComponentHandler(handler_->componentHandler());
        auto message = vst3::IPtr<vst3::HostMessage>::adopt(new vst3::HostMessage);
        message->setMessageID(vst3::kEngineMessageId);
        message->attributes().setInt(vst3::kEngineAttribute, static_cast<vst3::int64>(reinterpret_cast<intptr_t>(&engine)));
        controller_->notify(message->message());
    }
    ~EngineController() { controller_->terminate(); }
    EngineController(const EngineController&) = delete;
    EngineController& operator=(const EngineController&) = delete;

    vst3::KepSampleController& controller() { return *controller_; }
    // The host shows the controller the processor's state, as it does after restoring it.
    void showState(const std::vector<uint8_t>& state) {
        auto stream = vst3::IPtr<vst3::MemoryStream>::adopt(new vst3::MemoryStream(state));
        ASSERT_EQ(controller_->setComponentState(stream->stream()), vst3::kResultOk);
    }
    // A parameter's value in its own units (a slot setting, the scene index).
    double plain(vst3::ParamID id) {
        const vst3::Parameter* parameter = controller_->getParameterObject(id);
        return parameter != nullptr ? parameter->toPlain(parameter->getNormalized()) : -1.0;
    }
    double slotValue(int slot, int kind) { return plain(vst3::slotParameterId(slot, kind)); }
    // Whether every slot parameter holds what the engine plays of this 248-word configuration.
    ::testing::AssertionResult holds(const int32_t* words, size_t count) {
        SamplerSettings settings;
        if (!SamplerSettings::decode(words, count, settings)) return ::testing::AssertionFailure() << "no configuration";
        settings.clampAll();
        for (int slot = 0; slot < kSlotCount; ++slot) {
            for (int kind = 0; kind < kSlotParameterKinds; ++kind) {
                if (!isSlotSettingKind(kind)) continue;
                const int32_t expected = settings.slots[static_cast<size_t>(slot)].valueForKind(kind);
                if (slotValue(slot, kind) != expected) {
                    return ::testing::AssertionFailure() << "slot " << slot << " kind " << kind << ": "
                                                         << slotValue(slot, kind) << ", not " << expected;
                }
            }
        }
        return ::testing::AssertionSuccess();
    }
    // The values performed since the last take, in order: what a host hands the processor next.
    std::vector<std::pair<vst3::ParamID, double>> takePerformedEdits() { return handler_->takePending(); }
    // Since the last forget: edits the host was given, and the times it was told to read values again.
    int edits() const { return count("begin edit "); }
    int valueRereads() const { return count("restart component, flags " + std::to_string(vst3::kParamValuesChanged)); }
    void forget() { seen_ = handler_->log().size(); }

private:
    int count(const std::string& prefix) const {
        const auto& log = handler_->log();
        return static_cast<int>(std::count_if(log.begin() + static_cast<std::ptrdiff_t>(seen_), log.end(),
                                              [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }

    vst3::IPtr<vst3::HostApplication> host_ = vst3::IPtr<vst3::HostApplication>::adopt(new vst3::HostApplication("test"));
    vst3::IPtr<HostComponentHandler> handler_ = vst3::IPtr<HostComponentHandler>::adopt(new HostComponentHandler);
    vst3::IPtr<vst3::KepSampleController> controller_ =
        vst3::IPtr<vst3::KepSampleController>::adopt(new vst3::KepSampleController);
    size_t seen_ = 0;
};

} // namespace kep::test
