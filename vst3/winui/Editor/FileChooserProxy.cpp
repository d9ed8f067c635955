/*
 * Sends each file request to the test's target, else to the provider's chooser, else answers at
 * once that no chooser exists.
 */
#include "vst3/winui/Editor/FileChooserProxy.h"

namespace kep::vst3::winui {

void FileChooserProxy::choose(const ui::FileChooserRequest& request, std::function<void(ui::FileChooserResult)> done) {
    // A set target wins over the provider, and the provider is asked again on each request.
    ui::FileChooser* chooser = target_ != nullptr ? target_ : provider_ ? provider_() : nullptr;
    if (chooser != nullptr) chooser->choose(request, std::move(done));
    else done(ui::FileChooserResult::noChooser());
}

} // namespace kep::vst3::winui
