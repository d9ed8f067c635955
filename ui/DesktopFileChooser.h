#pragma once
// The product's one file chooser: the desktop portal's chooser on the session bus first, then the
// zenity program, then kdialog. A chooser that cannot be shown hands the request to the next; when
// none can, the answer is FileChooserResult::noChooser(), which every caller shows as an alert.

#include <functional>
#include <memory>
#include <vector>

#include "platform/RunLoop.h"
#include "ui/FileChooser.h"

namespace kep::ui {

class DesktopFileChooser final : public FileChooser {
public:
    // parentWindow gives the window a request without one stays above (at the time it is made).
    explicit DesktopFileChooser(platform::RunLoop& loop, std::function<uint32_t()> parentWindow = {});
    // The given choosers in their order instead of the desktop's.
    DesktopFileChooser(platform::RunLoop& loop, std::vector<std::unique_ptr<FileChooser>> choosers,
                       std::function<uint32_t()> parentWindow = {});
    // Open choosers are closed; their callbacks do not run.
    ~DesktopFileChooser() override;

    void choose(const FileChooserRequest& request, std::function<void(FileChooserResult)> done) override;

private:
    void attempt(size_t index, const FileChooserRequest& request, std::function<void(FileChooserResult)> done);

    platform::RunLoop& loop_;
    std::vector<std::unique_ptr<FileChooser>> choosers_;
    std::function<uint32_t()> parentWindow_;
    std::shared_ptr<bool> alive_;
};

} // namespace kep::ui
