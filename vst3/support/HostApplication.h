#pragma once
// The host context handed to initialize: a name, and the factory for messages and attribute lists
// that plug-ins use to talk between their processor and controller.

#include <string>

#include "vst3/support/FObject.h"
#include "vst3/support/IHostApplication.h"

namespace kep::vst3 {

class HostApplication final : public FObject {
public:
    explicit HostApplication(std::string name = "kep-host");

    IHostApplication* hostApplication() { return &slot_; }
    FUnknown* unknown() override { return &slot_; }
    FUnknown* findInterface(const FUID& iid) override;

    // IHostApplication
    tresult getName(String128 name) const;
    tresult createInstance(const uint8* cid, const uint8* iid, void** obj);

private:
    std::string name_;
    Slot<IHostApplication, HostApplication> slot_{this};
};

} // namespace kep::vst3
