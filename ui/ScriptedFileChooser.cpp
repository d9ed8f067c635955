/*
 * Answers each choose with the oldest scripted result, or with a cancel when the script is empty,
 * through a task posted to the run loop. The shared alive flag lets such tasks drop answers still
 * queued when the chooser is destroyed.
 */
#include "ui/ScriptedFileChooser.h"

namespace kep::ui {

ScriptedFileChooser::ScriptedFileChooser(platform::RunLoop& loop) : loop_(loop), alive_(std::make_shared<bool>(true)) {}

ScriptedFileChooser::~ScriptedFileChooser() { *alive_ = false; }

void ScriptedFileChooser::answer(std::vector<std::filesystem::path> paths) { script_.push_back({std::move(paths), std::nullopt}); }

void ScriptedFileChooser::answerCancelled() { script_.push_back({{}, platform::Error::cancelled()}); }

void ScriptedFileChooser::answerError(platform::Error error) { script_.push_back({{}, std::move(error)}); }

void ScriptedFileChooser::choose(const FileChooserRequest& request, std::function<void(FileChooserResult)> done) {
    requests_.push_back(request);
    FileChooserResult result{{}, platform::Error::cancelled()};
    if (!script_.empty()) {
        result = std::move(script_.front());
        script_.pop_front();
    }
    std::weak_ptr<bool> alive = alive_;
    loop_.post([alive, result = std::move(result), done = std::move(done)]() mutable {
        if (auto a = alive.lock(); a && *a) done(std::move(result));
    });
}

} // namespace kep::ui
