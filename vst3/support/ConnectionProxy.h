#pragma once
// The host's go-between for two connection points: the processor is connected to one proxy that
// forwards to the controller, and the controller to another that forwards to the processor, so
// neither side ever holds the other directly.

#include <functional>

#include "vst3/support/FObject.h"
#include "vst3/support/IMessage.h"

namespace kep::vst3 {

class ConnectionProxy final : public FObject {
public:
    ConnectionProxy() = default;

    IConnectionPoint* connectionPoint() { return &slot_; }
    FUnknown* unknown() override { return &slot_; }
    FUnknown* findInterface(const FUID& iid) override;

    // Seen before each message is forwarded (kep-host logs the traffic).
    void setObserver(std::function<void(IMessage*)> observer) { observer_ = std::move(observer); }
    int64 forwardedCount() const { return forwarded_; }
    bool isConnected() const { return static_cast<bool>(destination_); }

    // IConnectionPoint: connect() takes the destination the messages go to.
    tresult connect(IConnectionPoint* destination);
    tresult disconnect(IConnectionPoint* destination);
    tresult notify(IMessage* message);

private:
    IPtr<IConnectionPoint> destination_;
    std::function<void(IMessage*)> observer_;
    int64 forwarded_ = 0;
    Slot<IConnectionPoint, ConnectionProxy> slot_{this};
};

} // namespace kep::vst3
