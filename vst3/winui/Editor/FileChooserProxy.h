#pragma once
// The file chooser the editor's document and file code holds for its whole life: it passes each
// request to the chooser of the open window (or one a test put in), asking the provider for one
// when it has none. Without one the request is answered at once as one no chooser could show.

#include <functional>

#include "ui/FileChooser.h"

namespace kep::vst3::winui {

class FileChooserProxy final : public ui::FileChooser {
public:
    void setTarget(ui::FileChooser* target) { target_ = target; }
    void setProvider(std::function<ui::FileChooser*()> provider) { provider_ = std::move(provider); }
    ui::FileChooser* target() const { return target_; }
    void choose(const ui::FileChooserRequest& request, std::function<void(ui::FileChooserResult)> done) override;

private:
    ui::FileChooser* target_ = nullptr;
    std::function<ui::FileChooser*()> provider_;
};

} // namespace kep::vst3::winui
