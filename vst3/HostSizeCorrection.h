#pragma once
// For an editor view whose content needs one height at each width: when the host sets a size the
// view's constraint would have changed (a host that resizes without asking first), the view asks
// the host for the size its content needs, once for each such size. A host that refuses, or that
// answers with the same size again, keeps it: asking again would only go back and forth.

#include <optional>

#include "vst3/support/IPlugView.h"

namespace kep::vst3 {

class HostSizeCorrection {
public:
    // hostSize: the size the host set; fitted: that size passed through the view's constraint.
    // True when the host is to be asked for fitted now.
    bool shouldAsk(const ViewRect& hostSize, const ViewRect& fitted) {
        if (same(hostSize, fitted)) {
            answered_.reset();
            return false;
        }
        if (answered_ && same(*answered_, hostSize)) return false;
        answered_ = hostSize;
        return true;
    }
    void reset() { answered_.reset(); }

private:
    static bool same(const ViewRect& a, const ViewRect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }

    std::optional<ViewRect> answered_;
};

} // namespace kep::vst3
