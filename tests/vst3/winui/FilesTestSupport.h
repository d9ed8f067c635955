/*
 * Test doubles for the editor's dialog, list and view interfaces, used to drive the file and theme
 * models without drawing anything. Each double stores the arguments of its latest call in public
 * fields and counts calls, so a test runs the model and then reads back what it was told.
 * FakeDialogs keeps every request with its callback, and a test fires the callback later to act as
 * the user. FilesEngine adds three hooks to FakeEngine's hook table that append audition calls and
 * monitor levels to vectors the test can compare.
 */
#pragma once
// Stand-ins for the drawn editor's views in the file and theme tests: a modal dialog that records
// what it was asked and answers when told, and a drop-down list that records what it opened.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vst3/winui/Files/DropdownMenu.h"
#include "vst3/winui/Files/EditorDialogs.h"
#include "vst3/winui/Files/LoadSampleDialogView.h"
#include "vst3/winui/Files/PresetBrowserView.h"
#include "vst3/winui/Files/WaveformDialogView.h"
#include "WinuiTestSupport.h"

namespace kep::vst3::winui::test {

// Keeps every request in call order and answers nothing by itself, so a model waiting on a confirm
// or prompt stays waiting until the test calls confirm() or enter().
class FakeDialogs final : public EditorDialogs {
public:
    // One record shape serves all three kinds: fields a kind does not use stay empty or false, and
    // only the matching callback is set (onConfirm for confirm, onPrompt for prompt, neither for
    // alert).
    struct Request {
        std::string kind;  // "alert", "confirm", "prompt"
        std::string title;
        std::string message;
        std::string confirmLabel;
        std::string initialText;
        bool requireText = false;
        std::function<void()> onConfirm;
        std::function<void(const std::string&)> onPrompt;
    };
    // Never cleared by the class, so alerts and questions from earlier steps of a test stay
    // visible.
    std::vector<Request> requests;

    void ShowAlert(const std::string& title, const std::string& message) override {
        requests.push_back({"alert", title, message, "", "", false, {}, {}});
    }
    void AskConfirm(const std::string& title, const std::string& message, const std::string& confirmLabel,
                    std::function<void()> onConfirm) override {
        requests.push_back({"confirm", title, message, confirmLabel, "", false, std::move(onConfirm), {}});
    }
    void AskPrompt(const std::string& title, const std::string& message, const std::string& confirmLabel,
                   const std::string& initialText, bool requireText,
                   std::function<void(const std::string&)> onConfirm) override {
        requests.push_back({"prompt", title, message, confirmLabel, initialText, requireText, {}, std::move(onConfirm)});
    }

    // The user confirms the last confirmation, or enters text into the last prompt.
    void confirm() { requests.back().onConfirm(); }
    // Acts on the newest request only: it must be a prompt, because any other kind leaves onPrompt
    // empty and calling an empty std::function throws std::bad_function_call; with no requests,
    // back() is undefined.
    void enter(const std::string& text) { requests.back().onPrompt(text); }
    // Requires at least one request; tests use it right after the step that should have asked.
    const Request& last() const { return requests.back(); }
    // Filters by the kind string and returns copies, so the test can check that only alerts were
    // raised, in order.
    std::vector<Request> alerts() const {
        std::vector<Request> out;
        for (const Request& r : requests)
            if (r.kind == "alert") out.push_back(r);
        return out;
    }
};

// Each Open overwrites the previous anchor, items, options and callback. To pick an item, a test
// calls onChoose with the item's index itself.
class FakeDropdown final : public DropdownMenu {
public:
    ui::Rect anchor;
    std::vector<DropdownItem> items;
    DropdownOptions options;
    std::function<void(int)> onChoose;
    // Counts Open calls, so a test can tell a re-open with equal items from no open at all.
    int opened = 0;

    void Open(const ui::Rect& a, std::vector<DropdownItem> i, const DropdownOptions& o,
              std::function<void(int)> choose) override {
        anchor = a;
        items = std::move(i);
        options = o;
        onChoose = std::move(choose);
        ++opened;
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const DropdownItem& item : items) out.push_back(item.label);
        return out;
    }
};

// Open and SetRows fill the same row fields, so a test reads them the same way whichever path the
// model took.
class FakePresetBrowser final : public PresetBrowserView {
public:
    // -1 until the first Open.
    int mode = -1;
    std::vector<PresetBrowserRow> folderRows;
    std::vector<PresetBrowserRow> fileRows;
    int selectedFolderRow = -1;
    std::string nameText;
    bool shown = false;
    bool overwrite = false;
    int opens = 0;
    int scrolledTo = -1;

    void Open(int m, std::vector<PresetBrowserRow> folders, std::vector<PresetBrowserRow> files, int selected,
              const std::string& name) override {
        mode = m;
        // Goes through SetRows so an open and a later refresh store rows the same way.
        SetRows(std::move(folders), std::move(files), selected, name);
        // Each open starts without the overwrite look, whatever the previous session left.
        overwrite = false;
        shown = true;
        ++opens;
    }
    void SetRows(std::vector<PresetBrowserRow> folders, std::vector<PresetBrowserRow> files, int selected,
                 const std::string& name) override {
        folderRows = std::move(folders);
        fileRows = std::move(files);
        selectedFolderRow = selected;
        nameText = name;
    }
    bool IsShown() const override { return shown; }
    bool OverwriteLook() const override { return overwrite; }
    void SetOverwriteLook(bool on) override { overwrite = on; }
    // Rows, mode and name text are kept, so a test can still see what was listed after the browser
    // closed.
    void Close() override {
        shown = false;
        overwrite = false;
    }
    void ScrollFileRowIntoView(int row) override { scrolledTo = row; }

    std::vector<std::string> fileLabels() const {
        std::vector<std::string> out;
        for (const auto& row : fileRows) out.push_back(row.label);
        return out;
    }
    std::vector<std::string> folderLabels() const {
        std::vector<std::string> out;
        for (const auto& row : folderRows) out.push_back(row.label);
        return out;
    }
};

// Focus only counts; the text is whatever SetText or the test last stored.
class FakeNameField final : public PresetNameField {
public:
    std::string text;
    int focused = 0;
    std::string Text() const override { return text; }
    void SetText(const std::string& t) override { text = t; }
    void Focus() override { ++focused; }
};

// Records the latest rows, status, audition switch, level and slot; setRowsCalls counts refreshes
// so a test can tell whether a step redrew the lists.
class FakeLoadSampleView final : public LoadSampleDialogView {
public:
    bool shown = false;
    std::vector<LoadSampleRow> folderRows;
    std::vector<LoadSampleRow> fileRows;
    // -2 shows that SetRows has not run yet, apart from any row index and from -1.
    int selectedRoot = -2;
    std::string highlighted;
    std::string subtitle;
    bool canGoUp = false;
    std::string status;
    bool autoAudition = false;
    // -1 until the model sets a level; the dialog's own default shows up here once it opens.
    int monitorLevel = -1;
    int slotIndex = -1;
    int scrolledTo = -1;
    int setRowsCalls = 0;

    bool IsShown() const override { return shown; }
    void SetRows(std::vector<LoadSampleRow> folders, std::vector<LoadSampleRow> files, int selected,
                 const std::string& name, const std::string& sub, bool up) override {
        folderRows = std::move(folders);
        fileRows = std::move(files);
        selectedRoot = selected;
        highlighted = name;
        subtitle = sub;
        canGoUp = up;
        ++setRowsCalls;
    }
    void SetStatusText(const std::string& text) override { status = text; }
    void SetAutoAudition(bool on) override { autoAudition = on; }
    void SetMonitorLevel(int level) override { monitorLevel = level; }
    // The slot passed on each show is kept, so a test can check which slot the dialog opened for.
    void Show(int slot) override {
        shown = true;
        slotIndex = slot;
    }
    // Hiding keeps every list and field as it was.
    void Hide() override { shown = false; }
    void ScrollFileRowIntoView(int row) override { scrolledTo = row; }

    std::vector<std::string> fileLabels() const {
        std::vector<std::string> out;
        for (const auto& row : fileRows) out.push_back(row.label);
        return out;
    }
};

// shows counts every Show call, including ones made while already shown.
class FakeWaveformView final : public WaveformDialogView {
public:
    bool shown = false;
    int shows = 0;
    int cursorClears = 0;
    bool IsShown() const override { return shown; }
    void Show() override {
        shown = true;
        ++shows;
    }
    void Hide() override { shown = false; }
    void ClearPlayCursor() override { ++cursorClears; }
};

// The recording engine of the document tests, also recording auditions.
struct FilesEngine : FakeEngine {
    // The defaulted == lets a test compare whole audition records, for example against an expected
    // vector.
    struct Audition {
        int32_t slot, start, end, gain;
        bool operator==(const Audition&) const = default;
    };
    std::vector<Audition> auditions;
    int stops = 0;
    std::vector<int32_t> monitorLevels;

    // Starts from FakeEngine's table and replaces three entries. The lambdas capture nothing and
    // reach the object only through e, read as a FakeEngine* and then downcast, so they are
    // correct only when the table's engine pointer belongs to a FilesEngine, as with the table
    // built by engine.hooks() in LoadDialogFixture.
    KepVst3EngineHooks hooks() {
        KepVst3EngineHooks table = FakeEngine::hooks();
        table.auditionStart = [](void* e, int32_t slot, int32_t start, int32_t end, int32_t gain) {
            static_cast<FilesEngine*>(static_cast<FakeEngine*>(e))->auditions.push_back({slot, start, end, gain});
        };
        table.auditionStop = [](void* e) { ++static_cast<FilesEngine*>(static_cast<FakeEngine*>(e))->stops; };
        table.setAuditionMonitorKnob = [](void* e, int32_t level) {
            static_cast<FilesEngine*>(static_cast<FakeEngine*>(e))->monitorLevels.push_back(level);
        };
        return table;
    }
};

// Writes a whole file, creating its folder.
void writeTextFile(const std::filesystem::path& file, std::string_view text);
std::string readTextFile(const std::filesystem::path& file);

} // namespace kep::vst3::winui::test
