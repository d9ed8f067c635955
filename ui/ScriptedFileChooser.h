#pragma once
// A chooser for tests: records each request and answers from a script of prepared results, on
// the next turn of the run loop (or cancels when the script is empty).

#include <deque>

#include "platform/RunLoop.h"
#include "ui/FileChooser.h"

namespace kep::ui {

class ScriptedFileChooser final : public FileChooser {
public:
    explicit ScriptedFileChooser(platform::RunLoop& loop);
    ~ScriptedFileChooser() override;

    void answer(std::vector<std::filesystem::path> paths);
    void answerCancelled();
    void answerError(platform::Error error);

    void choose(const FileChooserRequest& request, std::function<void(FileChooserResult)> done) override;
    const std::vector<FileChooserRequest>& requests() const { return requests_; }

private:
    platform::RunLoop& loop_;
    std::deque<FileChooserResult> script_;
    std::vector<FileChooserRequest> requests_;
    std::shared_ptr<bool> alive_;
};

} // namespace kep::ui
