#pragma once
// The desktop's own file chooser: zenity when installed, else kdialog, each run as a separate
// program with an argument vector, its answer read from a pipe watched by the run loop.

#include <map>
#include <memory>
#include <optional>

#include "platform/RunLoop.h"
#include "ui/ChildProcess.h"
#include "ui/FileChooser.h"

namespace kep::ui {

class DesktopFileChooser final : public FileChooser {
public:
    static constexpr int kErrorFailed = 1;
    static constexpr int kErrorNoChooser = 2;
    static const char* const kErrorDomain;

    explicit DesktopFileChooser(platform::RunLoop& loop);
    // Choosers still open are closed; their callbacks do not run.
    ~DesktopFileChooser() override;

    void choose(const FileChooserRequest& request, std::function<void(FileChooserResult)> done) override;
    size_t openCount() const { return running_.size(); }

    // "zenity" or "kdialog", whichever is installed first, or nothing.
    static std::optional<std::string> availableProgram();
    static std::vector<std::string> zenityArguments(const FileChooserRequest& request);
    static std::vector<std::string> kdialogArguments(const FileChooserRequest& request);
    // The chooser's exit status and output as a result.
    static FileChooserResult parse(const ChildProcess::Exit& exit, bool multiple);

private:
    platform::RunLoop& loop_;
    std::map<uint64_t, std::unique_ptr<ChildProcess>> running_;
    uint64_t nextId_ = 1;
    std::shared_ptr<bool> alive_;
};

} // namespace kep::ui
