/*
 * Shows file and folder choosers by running zenity or kdialog as a child process. choose checks
 * that the program is installed, builds its command line, and starts it through ChildProcess,
 * keeping the process in running_ under a fresh id. The exit callback parses the printed paths and
 * hands the result to done, then posts removal of the process. Failures before start are posted to
 * the run loop, and every path checks the alive_ flag first.
 */
#include "ui/ProgramFileChooser.h"

#include <cstdlib>

namespace kep::ui {

namespace {

// Falls back to $HOME when it is absolute, else "/", so the result is never empty and
// folder.back() below is safe.
std::string startFolder(const FileChooserRequest& request) {
    if (!request.folder.empty() && request.folder.is_absolute()) return request.folder.string();
    const char* home = std::getenv("HOME");
    return home && home[0] == '/' ? home : "/";
}

// {"*.png", "*.jpg"} gives "*.png *.jpg".
std::string joined(const std::vector<std::string>& patterns) {
    std::string out;
    for (const auto& p : patterns) out += (out.empty() ? "" : " ") + p;
    return out;
}

} // namespace

// Slashes become '-'; control characters and DEL are dropped, while bytes of 0x80 and up stay, so
// UTF-8 names survive. "a/b\t.txt" gives "a-b.txt", and "." or ".." give empty.
std::string plainFileName(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c == '/') out += '-';
        else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
    }
    if (out == "." || out == "..") out.clear();
    return out;
}

ProgramFileChooser::ProgramFileChooser(platform::RunLoop& loop, Program program)
    : loop_(loop), program_(program), alive_(std::make_shared<bool>(true)) {}

// alive_ goes false first, so exit callbacks and posted results that still arrive return early.
ProgramFileChooser::~ProgramFileChooser() {
    *alive_ = false;
    running_.clear();
}

const char* ProgramFileChooser::programName(Program program) {
    return program == Program::zenity ? "zenity" : "kdialog";
}

// A trailing slash on --filename makes zenity open in the folder; folder "/home/u" and name
// "notes.txt" give "--filename=/home/u/notes.txt". Filters read "Images | *.png *.jpg". The
// newline separator makes multiple paths one per line, as parse expects.
std::vector<std::string> ProgramFileChooser::zenityArguments(const FileChooserRequest& r) {
    std::vector<std::string> a = {"zenity", "--file-selection", "--title=" + r.title};
    const std::string folder = startFolder(r);
    const std::string slash = folder.back() == '/' ? "" : "/";
    switch (r.mode) {
    case FileChooserRequest::Mode::openFile:
        if (r.allowsMultiple) {
            a.push_back("--multiple");
            a.push_back("--separator=\n");
        }
        a.push_back("--filename=" + folder + slash);
        for (const auto& f : r.filters) a.push_back("--file-filter=" + f.name + " | " + joined(f.patterns));
        if (!r.filters.empty()) a.push_back("--file-filter=All files | *");
        break;
    case FileChooserRequest::Mode::openFolder:
        a.push_back("--directory");
        a.push_back("--filename=" + folder + slash);
        break;
    case FileChooserRequest::Mode::saveFile:
        a.push_back("--save");
        a.push_back("--confirm-overwrite");
        a.push_back("--filename=" + folder + slash + plainFileName(r.proposedName));
        break;
    }
    if (r.parentWindow != 0) a.push_back("--attach=" + std::to_string(r.parentWindow));
    return a;
}

std::vector<std::string> ProgramFileChooser::kdialogArguments(const FileChooserRequest& r) {
    std::vector<std::string> a = {"kdialog", "--title", r.title};
    if (r.parentWindow != 0) {
        a.push_back("--attach");
        a.push_back(std::to_string(r.parentWindow));
    }
    const std::string folder = startFolder(r);
    std::string filter;
    for (const auto& f : r.filters) filter += (filter.empty() ? "" : "\n") + joined(f.patterns) + "|" + f.name;
    switch (r.mode) {
    case FileChooserRequest::Mode::openFile:
        a.push_back("--getopenfilename");
        a.push_back(folder);
        if (!filter.empty()) a.push_back(filter);
        if (r.allowsMultiple) {
            a.push_back("--multiple");
            a.push_back("--separate-output");
        }
        break;
    case FileChooserRequest::Mode::openFolder:
        a.push_back("--getexistingdirectory");
        a.push_back(folder);
        break;
    case FileChooserRequest::Mode::saveFile: {
        const std::string slash = folder.back() == '/' ? "" : "/";
        a.push_back("--getsavefilename");
        a.push_back(folder + slash + plainFileName(r.proposedName));
        break;
    }
    }
    return a;
}

// Output "/a\n/b\n" with multiple false gives {/a}; trailing '\r' is trimmed and empty lines are
// skipped. Any status other than 0 or 1 is unavailable and names the status.
FileChooserResult ProgramFileChooser::parse(const ChildProcess::Exit& exit, bool multiple, Program program) {
    // Both programs exit with 1 when the user closes them without choosing.
    if (exit.status == 1) return FileChooserResult::cancel();
    if (exit.status != 0) {
        return FileChooserResult::unavailable(std::string(programName(program)) + " ended without an answer (status " +
                                              std::to_string(exit.status) + ").");
    }
    FileChooserResult result;
    size_t start = 0;
    while (start < exit.output.size()) {
        size_t end = exit.output.find('\n', start);
        if (end == std::string::npos) end = exit.output.size();
        std::string line = exit.output.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::filesystem::path path(line);
        // Only absolute paths are answers; anything else is noise from the chooser.
        if (path.is_absolute()) result.paths.push_back(std::move(path));
    }
    if (!multiple && result.paths.size() > 1) result.paths.resize(1);
    // An accepted chooser without a path is a cancel.
    if (result.paths.empty()) return FileChooserResult::cancel();
    return result;
}

void ProgramFileChooser::choose(const FileChooserRequest& request, std::function<void(FileChooserResult)> done) {
    std::weak_ptr<bool> alive = alive_;
    // Answers that come before a process exists are posted, so done never runs inside choose.
    auto deliver = [this, alive, done](FileChooserResult result) {
        loop_.post([alive, done, result = std::move(result)] {
            if (auto a = alive.lock(); a && *a) done(result);
        });
    };
    const std::string name = programName(program_);
    if (!ChildProcess::isInstalled(name)) {
        deliver(FileChooserResult::unavailable(name + " is not installed."));
        return;
    }
    const std::vector<std::string> arguments =
        program_ == Program::zenity ? zenityArguments(request) : kdialogArguments(request);
    const uint64_t id = nextId_++;
    const bool multiple = request.allowsMultiple && request.mode == FileChooserRequest::Mode::openFile;
    const Program program = program_;
    // The exit callback calls done directly; only the removal of the process from running_ is
    // posted.
    auto process = ChildProcess::start(loop_, arguments, [this, alive, id, multiple, program, done](ChildProcess::Exit exit) {
        if (auto a = alive.lock(); !a || !*a) return;
        // The finished process is dropped after this turn, outside its own callback.
        loop_.post([this, alive, id] {
            if (auto a = alive.lock(); a && *a) running_.erase(id);
        });
        done(parse(exit, multiple, program));
    });
    // A process that fails to start is not kept and reports unavailable.
    if (!process) {
        deliver(FileChooserResult::unavailable(name + " could not be started."));
        return;
    }
    // Kept until its exit callback posts the erase.
    running_.emplace(id, std::move(process));
}

} // namespace kep::ui
