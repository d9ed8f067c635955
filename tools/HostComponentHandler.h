#pragma once
// The host's receiver of the controller's edits: each performed value waits here until the next
// processing block hands it to the processor, and every call is kept for the log.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "vst3/support/FObject.h"
#include "vst3/support/IEditController.h"

namespace kep {

class HostComponentHandler final : public vst3::FObject {
public:
    vst3::IComponentHandler* componentHandler() { return &slot_; }
    vst3::FUnknown* unknown() override { return &slot_; }
    vst3::FUnknown* findInterface(const vst3::FUID& iid) override;

    // Edits performed since the last take, in order.
    std::vector<std::pair<vst3::ParamID, double>> takePending() { return std::exchange(pending_, {}); }
    const std::vector<std::string>& log() const { return log_; }
    void setObserver(std::function<void(const std::string&)> observer) { observer_ = std::move(observer); }
    // Edits begun and not yet ended.
    int openEdits() const { return static_cast<int>(open_.size()); }
    // A parameter the processor changed itself in a block (its output changes), for the log.
    void processorChanged(vst3::ParamID id, double valueNormalized);

    // IComponentHandler
    vst3::tresult beginEdit(vst3::ParamID id);
    vst3::tresult performEdit(vst3::ParamID id, double valueNormalized);
    vst3::tresult endEdit(vst3::ParamID id);
    vst3::tresult restartComponent(vst3::int32 flags);

private:
    void note(std::string line);

    std::vector<std::pair<vst3::ParamID, double>> pending_;
    std::vector<vst3::ParamID> open_;
    std::vector<std::string> log_;
    std::function<void(const std::string&)> observer_;
    vst3::Slot<vst3::IComponentHandler, HostComponentHandler> slot_{this};
};

} // namespace kep
