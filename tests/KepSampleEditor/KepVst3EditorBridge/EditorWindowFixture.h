#pragma once
// Plug-in instances with their editors open as a host opens them: an engine behind the shell's
// hook table, the editor's hosting view (holder, stores and the root view it builds) in a window
// of its own, and a scripted file chooser in place of the desktop's (unless a test asks for that). Helpers click what a user
// clicks, found by the views' identifiers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BridgeTestSupport.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3EditorHolder.h"
#include "KepSampleEditor/KepVst3EditorBridge/KepVst3HostingView.h"
#include "KepSampleEditor/Window/KepAppView.h"
#include "KepSampleEditor/Window/KepDrumsRootView.h"
#include "engine/Engine.h"
#include "platform/ManualRunLoop.h"
#include "platform/UserDefaults.h"
#include "Shared/SampleStore/SampleStore.h"
#include "ui/HeadlessWindow.h"
#include "ui/Label.h"
#include "ui/ScriptedFileChooser.h"
#include "vst3/EngineRegistry.h"
#include "vst3/KepVst3EngineHookTable.h"
#include "tests/support/TestPaths.h"

namespace kep::testing {

inline std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeAll(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Sorted names in a folder; none for a missing folder.
inline std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline ui::View* findShownView(ui::View* view, const std::string& id) {
    if (view->identifier() == id && view->isShown()) return view;
    for (const auto& child : view->children()) {
        if (auto* found = findShownView(child.get(), id)) return found;
    }
    return nullptr;
}

// A shown label with exactly this text below `view`.
inline bool findShownLabel(ui::View* view, const std::string& text) {
    if (auto* label = dynamic_cast<ui::Label*>(view); label && label->isShown() && label->text() == text) return true;
    for (const auto& child : view->children()) {
        if (findShownLabel(child.get(), text)) return true;
    }
    return false;
}

// One instance of the plug-in: its engine, and its editor while open.
struct EditorInstance {
    std::unique_ptr<Engine> engine;
    KepVst3EngineHooks hooks{};
    std::unique_ptr<ui::HeadlessWindow> window;
    std::shared_ptr<ui::ScriptedFileChooser> chooser;
    vst3::KepVst3HostingView* hosting = nullptr;

    SampleStore& store() const { return hosting->holder()->store(); }
    KepDrumsRootView& root() const { return *static_cast<KepDrumsRootView*>(hosting->rootView()); }
    KepAppView& canvas() const { return *root().samplePanel(); }
};

class EditorWindowTest : public ::testing::Test {
protected:
    static constexpr ui::Size kWindowSize{1024, 860};

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kep-editor-window-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        outside_ = pattern;
        if (const char* old = std::getenv("TMPDIR")) oldTmp_ = old;
        std::filesystem::create_directories(outside_ / "tmp");
        setenv("TMPDIR", (outside_ / "tmp").c_str(), 1);
    }
    void TearDown() override {
        for (auto& instance : instances_) closeInstance(*instance);
        instances_.clear();
        if (oldTmp_) setenv("TMPDIR", oldTmp_->c_str(), 1);
        else unsetenv("TMPDIR");
        std::error_code ignored;
        std::filesystem::permissions(outside_ / "locked", std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(outside_, ignored);
    }

    // A new instance (no saved state), its editor open unless asked otherwise.
    EditorInstance& openInstance(bool withEditor = true) {
        auto instance = std::make_unique<EditorInstance>();
        instance->engine = std::make_unique<Engine>();
        vst3::EngineRegistry::shared().add(instance->engine.get());
        instance->hooks = vst3::buildEngineHooks(instance->engine.get());
        instance->window = std::make_unique<ui::HeadlessWindow>(kWindowSize, 1.0, loop);
        instances_.push_back(std::move(instance));
        if (withEditor) openEditor(*instances_.back());
        return *instances_.back();
    }
    // The host restores a project whose preset blob is this document.
    static void restoreState(EditorInstance& instance, const std::string& document) {
        Engine writer;
        writer.processorState().pushPresetBlob(reinterpret_cast<const uint8_t*>(document.data()),
                                               static_cast<int32_t>(document.size()));
        std::vector<uint8_t> state;
        writer.writeProcessorState(state);
        ASSERT_TRUE(instance.engine->readProcessorState(state.data(), static_cast<int64_t>(state.size())));
    }
    // The preset blob the instance would save now.
    static std::string savedBlob(EditorInstance& instance) {
        std::vector<uint8_t> state;
        instance.engine->writeProcessorState(state);
        const auto blob = instance.engine->processorState().presetBlob();
        return {blob.begin(), blob.end()};
    }
    void openEditor(EditorInstance& instance) {
        auto view = std::make_unique<vst3::KepVst3HostingView>(instance.hooks, &defaults);
        if (scriptedChooser) {
            instance.chooser = std::make_shared<ui::ScriptedFileChooser>(loop);
            view->setEnvironment(KepFileChooserKey, std::shared_ptr<ui::FileChooser>(instance.chooser));
        }
        instance.hosting = view.get();
        instance.window->root().setContentView(std::move(view));
        settle();
        instance.store().isTipsPresented.set(false);
        settle();
    }
    // The host closes the editor; the instance plays on.
    void closeEditor(EditorInstance& instance) {
        if (!instance.hosting) return;
        instance.window->root().setContentView(nullptr);
        instance.hosting = nullptr;
        settle();
    }
    void closeInstance(EditorInstance& instance) {
        closeEditor(instance);
        if (!instance.engine) return;
        instance.window.reset();
        vst3::EngineRegistry::shared().remove(instance.engine.get());
        instance.engine.reset();
    }
    void settle() {
        loop.runPending();
        for (auto& instance : instances_) {
            if (instance->window) instance->window->renderAll();
        }
    }
    // A click on the shown view with this identifier (inside `within` when given).
    void click(EditorInstance& instance, const std::string& id, ui::View* within = nullptr) {
        ui::View* view = findShownView(within ? within : &instance.window->root(), id);
        ASSERT_NE(view, nullptr) << "nothing shown is called " << id;
        instance.window->click(view->frameIn(nullptr).center());
        settle();
    }
    // The instance's window as a picture, to look at after the run.
    static void snapshot(EditorInstance& instance, const std::string& name) {
        const std::filesystem::path folder = std::filesystem::path(kep::test::buildDir()) / "test-artefacts" / "bridge";
        std::filesystem::create_directories(folder);
        instance.window->writePng(folder / (name + ".png"));
    }
    std::filesystem::path outside(const std::string& name) const { return outside_ / name; }
    std::vector<std::string> temporaryFolders() const { return namesIn(outside_ / "tmp"); }
    std::filesystem::path library() const { return storage.storageRoot() / "PresetStorage" / "Presets"; }
    std::filesystem::path themes() const { return storage.storageRoot() / "Themes"; }
    std::filesystem::path themeFile() const { return storage.storageRoot() / "PresetStorage" / "theme.json"; }

    ScopedStorage storage;
    platform::ManualRunLoop loop;
    // False: editors open with the desktop's chooser, as the plug-in opens them.
    bool scriptedChooser = true;
    platform::UserDefaults defaults{std::filesystem::path()};
    std::filesystem::path outside_;
    std::optional<std::string> oldTmp_;
    std::vector<std::unique_ptr<EditorInstance>> instances_;
};

} // namespace kep::testing
