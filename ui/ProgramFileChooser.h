#pragma once
// A file chooser program of the desktop (zenity or kdialog) run with an argument vector, never
// through a shell, its answer read from a pipe watched by the run loop.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/RunLoop.h"
#include "ui/ChildProcess.h"
#include "ui/FileChooser.h"

namespace kep::ui {

class ProgramFileChooser final : public FileChooser {
public:
    enum class Program { zenity, kdialog };

    ProgramFileChooser(platform::RunLoop& loop, Program program);
    // Choosers still open are closed; their callbacks do not run.
    ~ProgramFileChooser() override;

    // Unavailable when the program is not on PATH, cannot be started or fails without an answer.
    void choose(const FileChooserRequest& request, std::function<void(FileChooserResult)> done) override;
    size_t openCount() const { return running_.size(); }

    static const char* programName(Program program);
    static std::vector<std::string> zenityArguments(const FileChooserRequest& request);
    static std::vector<std::string> kdialogArguments(const FileChooserRequest& request);
    // The program's exit status and output as a result.
    static FileChooserResult parse(const ChildProcess::Exit& exit, bool multiple, Program program);

private:
    platform::RunLoop& loop_;
    Program program_;
    std::map<uint64_t, std::unique_ptr<ChildProcess>> running_;
    uint64_t nextId_ = 1;
    std::shared_ptr<bool> alive_;
};

// A name for a chooser's name field: one path component, whatever the document said.
std::string plainFileName(const std::string& name);

} // namespace kep::ui
