#include "vst3/winui/Editor/FileChooserProxy.h"

namespace kep::vst3::winui {

void FileChooserProxy::choose(const ui::FileChooserRequest& request, std::function<void(ui::FileChooserResult)> done) {
    if (target_ != nullptr) target_->choose(request, std::move(done));
}

} // namespace kep::vst3::winui
