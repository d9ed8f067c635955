#pragma once
// The file chooser the editor's document and file code holds for its whole life: it passes each
// request to the chooser of the open window (or one a test put in). Without one the request is
// dropped and its answer never comes, as for a chooser that was closed.

#include "ui/FileChooser.h"

namespace kep::vst3::winui {

class FileChooserProxy final : public ui::FileChooser {
public:
    void setTarget(ui::FileChooser* target) { target_ = target; }
    ui::FileChooser* target() const { return target_; }
    void choose(const ui::FileChooserRequest& request, std::function<void(ui::FileChooserResult)> done) override;

private:
    ui::FileChooser* target_ = nullptr;
};

} // namespace kep::vst3::winui
