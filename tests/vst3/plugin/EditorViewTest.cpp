// Under a private Xvfb: the plug-in's editor view attached to a host window as a Linux host does
// it (an X11 window id, a plug frame offering the host's run loop), the editor shown inside it and
// served only by that loop, resized from both sides, and detached with every window, timer and
// descriptor handler given back; also when the processor goes away while the editor is open. The
// probe module stands in for the editor; the instrument's own bundle shows which editor the
// environment chooses and the drawn editor in a real X11 window.

#include <gtest/gtest.h>

#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/PollRunLoop.h"
#include "tests/vst3/plugin/PluginTestSupport.h"
#include "tools/HostPlugFrame.h"
#include "vst3/support/HostRunLoop.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/TestPaths.h"
#include "tests/support/WaitFor.h"
#include "tools/demo-state/DemoState.h"

using namespace kep;
using namespace kep::vst3;

namespace {

// The host's window that plug-in views are embedded in, on a connection of the host's own.
class HostWindow {
public:
    explicit HostWindow(const std::string& display) {
        connection_ = xcb_connect(display.c_str(), nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const uint32_t values[] = {screen->black_pixel};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1100, 740, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
    }
    ~HostWindow() { xcb_disconnect(connection_); }

    uint32_t window() const { return window_; }
    void resize(int width, int height) {
        const uint32_t size[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
        xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        xcb_flush(connection_);
    }
    void* parentHandle() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(window_)); }
    // The desktop's work area (x, y, width, height), as a window manager with panels sets it; none
    // leaves the whole screen. The server has it when this returns.
    void setWorkArea(const std::vector<uint32_t>& area) {
        const char name[] = "_NET_WORKAREA";
        auto* reply = xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        if (area.empty()) {
            xcb_delete_property(connection_, root, reply->atom);
        } else {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root, reply->atom, XCB_ATOM_CARDINAL, 32,
                                static_cast<uint32_t>(area.size()), area.data());
        }
        std::free(reply);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    std::vector<uint32_t> children() {
        std::vector<uint32_t> result;
        auto* reply = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window_), nullptr);
        if (reply == nullptr) return result;
        const xcb_window_t* list = xcb_query_tree_children(reply);
        result.assign(list, list + xcb_query_tree_children_length(reply));
        std::free(reply);
        return result;
    }
    std::pair<int, int> size(uint32_t window) {
        auto* reply = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        if (reply == nullptr) return {0, 0};
        const std::pair<int, int> result{reply->width, reply->height};
        std::free(reply);
        return result;
    }
    uint32_t pixel(uint32_t window, int x, int y) {
        auto* reply = xcb_get_image_reply(
            connection_, xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(x),
                                       static_cast<int16_t>(y), 1, 1, ~0u),
            nullptr);
        if (reply == nullptr) return 0xFFFFFFFF;
        const uint8_t* d = xcb_get_image_data(reply);
        const uint32_t rgb = static_cast<uint32_t>(d[2]) << 16 | d[1] << 8 | d[0];
        std::free(reply);
        return rgb;
    }

private:
    xcb_connection_t* connection_ = nullptr;
    uint32_t window_ = 0;
};

// A host around plug-in views: a private X server, the host's window, its run loop and plug frame.
class HostedViewTest : public ::testing::Test {
protected:
    explicit HostedViewTest(const std::string& screen = "1600x1200x24") : server_(screen) {}
    // Loads the bundle; false (the test skipped) without an X server.
    bool start(const std::string& bundle) {
        if (server_.display().empty()) return false;
        ::setenv("DISPLAY", server_.display().c_str(), 1);
        host_ = std::make_unique<HostWindow>(server_.display());
        module_ = std::make_unique<PluginModule>(bundle);
        hostLoop_ = IPtr<HostRunLoop>::adopt(new HostRunLoop(loop_));
        frame_ = IPtr<HostPlugFrame>::adopt(new HostPlugFrame(hostLoop_.get()));
        frame_->setResizer([this](int width, int height) {
            resizes_.emplace_back(width, height);
            return true;
        });
        return true;
    }
    void TearDown() override {
        if (!module_) return;
        EXPECT_EQ(module_->unload(), std::vector<std::string>{});
        EXPECT_EQ(hostLoop_->clear(), 0u) << "registrations left with the host's loop";
    }

    // Runs the host's loop until the condition holds (or the deadline passes).
    bool runUntil(const std::function<bool()>& condition) { return kep::test::waitFor(loop_, condition); }
    bool registrationsGone() { return hostLoop_->timerCount() == 0 && hostLoop_->eventHandlerCount() == 0; }

    kep::test::PrivateXServer server_;
    std::unique_ptr<HostWindow> host_;
    std::unique_ptr<PluginModule> module_;
    platform::PollRunLoop loop_;
    IPtr<HostRunLoop> hostLoop_;
    IPtr<HostPlugFrame> frame_;
    std::vector<std::pair<int, int>> resizes_;
};

// The probe module: its bridge shows a plain view in place of the editor and counts what it does.
class EditorViewTest : public HostedViewTest {
protected:
    void SetUp() override {
        if (!start(kep::test::probeBundle())) GTEST_SKIP() << "Xvfb did not start";
        probe_ = std::make_unique<test::Probe>(*module_);
        probe_->configure(0, true);
        probe_->askOnOpen(0, 0);
        probe_->contentPerWidth(0);
    }
    void TearDown() override {
        probe_.reset();
        HostedViewTest::TearDown();
    }

    std::unique_ptr<test::Probe> probe_;
};

TEST_F(EditorViewTest, EditorLivesInTheHostWindowAndLeavesNothingBehind) {
    PluginInstance plugin(*module_);
    const KepVst3EngineHooks hooks = probe_->hooks();
    IPtr<IPlugView> view = plugin.createView();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->setFrame(frame_->plugFrame()), kResultOk);

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(testing::Message() << "attach " << round);
        ASSERT_EQ(view->attached(host_->parentHandle(), "X11EmbedWindowID"), kResultOk);
        EXPECT_EQ(probe_->count("viewsCreated"), round);
        EXPECT_EQ(probe_->count("viewsOnScreen"), 1);
        // The window and its editor are served by the host's loop: a descriptor and the poll timer.
        EXPECT_GE(hostLoop_->eventHandlerCount(), 1u);
        EXPECT_GE(hostLoop_->timerCount(), 1u);
        ASSERT_EQ(host_->children().size(), 1u);
        const uint32_t child = host_->children()[0];
        EXPECT_EQ(host_->size(child), std::make_pair(1100, 740));
        const int ticks = probe_->count("ticks");
        EXPECT_TRUE(runUntil([&] { return probe_->count("ticks") >= ticks + 3; })) << "the editor's timer runs";
        EXPECT_TRUE(runUntil([&] { return host_->pixel(child, 20, 20) == 0x20C060; })) << "the editor is drawn";

        // The editor asks for a size: the host is asked for the rounded size, within the minimum.
        resizes_.clear();
        hooks.requestEditorResize(hooks.engine, 1000.5, 700.2);
        hooks.requestEditorResize(hooks.engine, 300, 100);
        ASSERT_EQ(resizes_.size(), 2u);
        EXPECT_EQ(resizes_[0], std::make_pair(1001, 700));
        EXPECT_EQ(resizes_[1], std::make_pair(640, 200));
        // The host answered through onSize: the editor's window follows.
        EXPECT_TRUE(runUntil([&] { return host_->size(child) == std::make_pair(640, 200); }));
        ViewRect size{0, 0, 1100, 740};
        ASSERT_EQ(view->onSize(&size), kResultOk);
        EXPECT_TRUE(runUntil([&] { return host_->size(child) == std::make_pair(1100, 740); }));
        // The editor fills the host's window when the host resizes it.
        host_->resize(1300, 800);
        EXPECT_TRUE(runUntil([&] { return host_->size(child) == std::make_pair(1300, 800); }));
        host_->resize(1100, 740);
        EXPECT_TRUE(runUntil([&] { return host_->size(child) == std::make_pair(1100, 740); }));

        ASSERT_EQ(view->removed(), kResultOk);
        EXPECT_EQ(probe_->count("viewsReleased"), round);
        EXPECT_EQ(probe_->count("viewsAlive"), 0);
        EXPECT_EQ(probe_->count("viewsOnScreen"), 0);
        EXPECT_TRUE(registrationsGone());
        EXPECT_TRUE(runUntil([&] { return host_->children().empty(); })) << "the editor's window is gone";
        // Without an attached view the editor has nobody to ask for a size.
        hooks.requestEditorResize(hooks.engine, 900, 700);
        EXPECT_EQ(resizes_.size(), 2u);
    }
    view.reset();
    EXPECT_EQ(plugin.shutdown(), std::vector<std::string>{});
}

// The editor asks for the height its document needs as soon as it is in the window, before the
// host's attach call returns: the host gets that request once attaching is over, and the
// editor's window takes the size.
TEST_F(EditorViewTest, ASizeAskedForWhileOpeningReachesTheHostAfterTheAttach) {
    probe_->askOnOpen(1100, 810);
    PluginInstance plugin(*module_);
    IPtr<IPlugView> view = plugin.createView();
    ASSERT_TRUE(view);
    view->setFrame(frame_->plugFrame());
    ASSERT_EQ(view->attached(host_->parentHandle(), "X11EmbedWindowID"), kResultOk);
    EXPECT_TRUE(resizes_.empty()) << "not from inside the attach call";
    ASSERT_EQ(host_->children().size(), 1u);
    const uint32_t child = host_->children()[0];
    EXPECT_TRUE(runUntil([&] { return resizes_.size() == 1; }));
    ASSERT_EQ(resizes_.size(), 1u);
    EXPECT_EQ(resizes_[0], std::make_pair(1100, 810));
    EXPECT_TRUE(runUntil([&] { return host_->size(child) == std::make_pair(1100, 810); }));
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.bottom - size.top, 810);

    // Detached before the loop turns: the held request dies with the editor.
    ASSERT_EQ(view->removed(), kResultOk);
    resizes_.clear();
    ASSERT_EQ(view->attached(host_->parentHandle(), "X11EmbedWindowID"), kResultOk);
    ASSERT_EQ(view->removed(), kResultOk);
    EXPECT_TRUE(registrationsGone());
    ASSERT_TRUE(kep::test::turnLoop(loop_));
    EXPECT_TRUE(resizes_.empty());
    probe_->askOnOpen(0, 0);
    view.reset();
    EXPECT_EQ(plugin.shutdown(), std::vector<std::string>{});
}

// While the editor is open its content decides the height at each width: the constraint check
// gives that height (the width still at least the minimum), and where that is higher than the
// usable part of the screen (1200 pixels) the widest width whose content fits it. A size the host
// sets without checking is followed, on the loop's next turn, by one request for the size the
// content needs. A host that refuses keeps its size. Without an editor only the minimum holds.
TEST_F(EditorViewTest, TheOpenEditorsContentDecidesTheHeightAtEachWidth) {
    probe_->contentPerWidth(0.5);
    PluginInstance plugin(*module_);
    IPtr<IPlugView> view = plugin.createView();
    ASSERT_TRUE(view);
    view->setFrame(frame_->plugFrame());
    struct Constraint {
        ViewRect in, out;
    };
    auto check = [&](const Constraint& c) {
        ViewRect rect = c.in;
        EXPECT_EQ(view->checkSizeConstraint(&rect), kResultOk);
        EXPECT_EQ(rect.left, c.out.left);
        EXPECT_EQ(rect.top, c.out.top);
        EXPECT_EQ(rect.right, c.out.right);
        EXPECT_EQ(rect.bottom, c.out.bottom);
    };
    check({{0, 0, 1500, 1000}, {0, 0, 1500, 1000}});
    check({{0, 0, 3000, 1500}, {0, 0, 3000, 1500}});
    ASSERT_EQ(view->attached(host_->parentHandle(), "X11EmbedWindowID"), kResultOk);
    for (const Constraint& c : {Constraint{{0, 0, 1500, 1000}, {0, 0, 1500, 750}},
                                Constraint{{10, 20, 300, 100}, {10, 20, 650, 340}},
                                Constraint{{0, 0, 700, 10}, {0, 0, 700, 350}},
                                Constraint{{0, 0, 2400, 100}, {0, 0, 2400, 1200}},
                                Constraint{{0, 0, 3000, 1500}, {0, 0, 2400, 1200}}}) {
        check(c);
    }
    probe_->contentPerWidth(0.1);
    check({{0, 0, 1000, 500}, {0, 0, 1000, 200}});
    probe_->contentPerWidth(0.5);

    ASSERT_EQ(host_->children().size(), 1u);
    const uint32_t child = host_->children()[0];
    resizes_.clear();
    ViewRect dragged{0, 0, 1500, 1000};
    ASSERT_EQ(view->onSize(&dragged), kResultOk);
    EXPECT_TRUE(resizes_.empty()) << "not from inside the host's call";
    EXPECT_TRUE(runUntil([&] { return resizes_.size() == 1; }));
    ASSERT_EQ(resizes_.size(), 1u);
    EXPECT_EQ(resizes_[0], std::make_pair(1500, 750));
    EXPECT_TRUE(runUntil([&] { return host_->size(child) == std::make_pair(1500, 750); }));

    frame_->setResizer([this](int width, int height) {
        resizes_.emplace_back(width, height);
        return false;
    });
    resizes_.clear();
    ViewRect same{0, 0, 1200, 400};
    ASSERT_EQ(view->onSize(&same), kResultOk);
    EXPECT_TRUE(runUntil([&] { return resizes_.size() == 1; }));
    for (int i = 0; i < 2; ++i) {
        ViewRect again = same;
        ASSERT_EQ(view->onSize(&again), kResultOk);
        ASSERT_TRUE(kep::test::turnLoop(loop_));
    }
    EXPECT_EQ(resizes_, (std::vector<std::pair<int, int>>{{1200, 600}})) << "asked once for that size";
    EXPECT_TRUE(runUntil([&] { return host_->size(child) == std::make_pair(1200, 400); })) << "the host's size holds";

    ASSERT_EQ(view->removed(), kResultOk);
    check({{0, 0, 1500, 1000}, {0, 0, 1500, 1000}});
    probe_->contentPerWidth(0);
    view.reset();
    EXPECT_EQ(plugin.shutdown(), std::vector<std::string>{});
}

TEST_F(EditorViewTest, AProcessorThatGoesAwayClosesTheOpenEditor) {
    PluginInstance plugin(*module_);
    const KepVst3EngineHooks hooks = probe_->hooks();
    IPtr<IPlugView> view = plugin.createView();
    ASSERT_TRUE(view);
    view->setFrame(frame_->plugFrame());
    ASSERT_EQ(view->attached(host_->parentHandle(), "X11EmbedWindowID"), kResultOk);
    ASSERT_EQ(probe_->count("viewsOnScreen"), 1);

    // The host terminates the processor while its editor is still open.
    ASSERT_EQ(plugin.component()->terminate(), kResultOk);
    EXPECT_EQ(probe_->count("viewsReleased"), 1);
    EXPECT_EQ(probe_->count("viewsAlive"), 0);
    EXPECT_TRUE(registrationsGone());
    EXPECT_TRUE(runUntil([&] { return host_->children().empty(); }));
    resizes_.clear();
    hooks.requestEditorResize(hooks.engine, 900, 700);
    EXPECT_TRUE(resizes_.empty());

    // The host still detaches and releases the view as usual; nothing comes back.
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(view->attached(host_->parentHandle(), "X11EmbedWindowID"), kResultOk);
    EXPECT_EQ(probe_->count("viewsCreated"), 1);
    EXPECT_EQ(view->removed(), kResultOk);
    view.reset();
    plugin.shutdown();
}

TEST_F(EditorViewTest, ABridgeWithoutAnEditorLeavesTheViewEmpty) {
    probe_->configure(0, false);
    PluginInstance plugin(*module_);
    IPtr<IPlugView> view = plugin.createView();
    view->setFrame(frame_->plugFrame());
    ASSERT_EQ(view->attached(host_->parentHandle(), "X11EmbedWindowID"), kResultOk);
    EXPECT_EQ(probe_->count("viewsCreated"), 0);
    EXPECT_TRUE(registrationsGone());
    EXPECT_TRUE(host_->children().empty());
    ViewRect size{0, 0, 800, 600};
    EXPECT_EQ(view->onSize(&size), kResultOk);
    EXPECT_EQ(view->removed(), kResultOk);
    view.reset();
    EXPECT_EQ(plugin.shutdown(), std::vector<std::string>{});
}

// The instrument's bundle asked for its editor by a host whose environment may choose the drawn
// one; its files go to a private folder.
class BundleEditorViewTest : public HostedViewTest {
protected:
    explicit BundleEditorViewTest(const std::string& screen = "1600x1200x24") : HostedViewTest(screen) {}
    void SetUp() override {
        if (!start(kep::test::sampleBundle())) GTEST_SKIP() << "Xvfb did not start";
        char pattern[] = "/tmp/kep-drawn-view-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        home_ = pattern;
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "KEP_SAMPLE_EDITOR"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("HOME", home_.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home_ + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home_ + "/config").c_str(), 1);
    }
    void TearDown() override {
        HostedViewTest::TearDown();
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
        if (!home_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(home_, ignored);
        }
    }
    // Attaches the view to the host's window; true once it has drawn over the host's black, in
    // either editor's background (dimmed under a new user's tips), and `drawn` holds as well.
    bool attachUntilDrawn(IPlugView& view, const std::function<bool()>& drawn = [] { return true; }) {
        EXPECT_EQ(view.setFrame(frame_->plugFrame()), kResultOk);
        EXPECT_EQ(view.attached(host_->parentHandle(), "X11EmbedWindowID"), kResultOk);
        if (host_->children().size() != 1u) return false;
        const uint32_t child = host_->children()[0];
        return runUntil([&] {
            const uint32_t pixel = host_->pixel(child, 4, 120);
            return pixel != 0 && pixel != 0xFFFFFFFF && drawn();
        });
    }
    static std::pair<int, int> sizeOf(IPlugView& view) {
        ViewRect r{};
        view.getSize(&r);
        return {r.right - r.left, r.bottom - r.top};
    }

    std::string home_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(BundleEditorViewTest, OnlyDrawnInTheEnvironmentChoosesTheDrawnEditor) {
    // The sampler window opens 1100 wide, the drawn editor at its content width times 1.1 and as high
    // as its document needs (a new instance shows no sequencer).
    struct Case {
        std::optional<std::string> value;
        std::pair<int, int> size;
    };
    const std::pair<int, int> sampler = {1100, 0};
    const Case cases[] = {{std::nullopt, sampler}, {"", sampler}, {"native", sampler}, {"Drawn", sampler},
                          {"drawn ", sampler},     {"drawn", {1126, 368}}};
    PluginInstance plugin(*module_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.value_or("(unset)"));
        if (c.value) {
            ::setenv("KEP_SAMPLE_EDITOR", c.value->c_str(), 1);
        } else {
            ::unsetenv("KEP_SAMPLE_EDITOR");
        }
        IPtr<IPlugView> view = plugin.createView();
        ASSERT_TRUE(view);
        const std::pair<int, int> size = sizeOf(*view);
        EXPECT_EQ(size.first, c.size.first);
        if (c.size.second > 0) {
            EXPECT_EQ(size.second, c.size.second);
        }
    }
    EXPECT_EQ(plugin.shutdown(), std::vector<std::string>{});
}

// A host may unload the module after its editors were open and load it again later, in the same
// process: both editors open again and draw their text.
TEST_F(BundleEditorViewTest, BothEditorsOpenAgainAfterTheModuleIsLoadedAgain) {
    for (int load = 1; load <= 2; ++load) {
        if (load > 1) {
            ASSERT_EQ(module_->unload(), std::vector<std::string>{});
            module_ = std::make_unique<PluginModule>(kep::test::sampleBundle());
        }
        for (const char* editor : {"native", "drawn"}) {
            SCOPED_TRACE(testing::Message() << "load " << load << ", " << editor);
            ::setenv("KEP_SAMPLE_EDITOR", editor, 1);
            PluginInstance plugin(*module_);
            IPtr<IPlugView> view = plugin.createView();
            ASSERT_TRUE(view);
            EXPECT_TRUE(attachUntilDrawn(*view)) << "the editor is drawn";
            ASSERT_EQ(view->removed(), kResultOk);
            EXPECT_TRUE(registrationsGone());
            EXPECT_TRUE(runUntil([&] { return host_->children().empty(); }));
            view.reset();
            EXPECT_EQ(plugin.shutdown(), std::vector<std::string>{});
        }
    }
}

// Hosts save from a thread of their own: saves run all the while the sampler window opens and closes
// again and again, and neither ever waits on the other for good (under ThreadSanitizer, the two
// never take the engine's blob lock and the window's own lock in opposite orders).
TEST_F(BundleEditorViewTest, SavesOnAnotherThreadAndTheSamplerWindowOpeningAndClosingNeverBlockEachOther) {
    ::unsetenv("KEP_SAMPLE_EDITOR");
    PluginInstance plugin(*module_);
    std::atomic<bool> stop{false};
    std::atomic<int> saves{0};
    std::thread saver([&] {
        while (!stop.load()) {
            if (!plugin.getState().empty()) ++saves;
        }
    });
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        IPtr<IPlugView> view = plugin.createView();
        ASSERT_TRUE(view);
        const int before = saves.load();
        EXPECT_TRUE(attachUntilDrawn(*view, [&] { return saves.load() > before + 2; })) << "drawn, and saved meanwhile";
        ASSERT_EQ(view->removed(), kResultOk);
        view.reset();
        EXPECT_TRUE(runUntil([&] { return host_->children().empty(); }));
    }
    stop = true;
    saver.join();
    EXPECT_EQ(plugin.shutdown(), std::vector<std::string>{});
}

TEST_F(BundleEditorViewTest, TheDrawnEditorLivesInTheHostWindowAndLeavesNothingBehind) {
    ::setenv("KEP_SAMPLE_EDITOR", "drawn", 1);
    PluginInstance plugin(*module_);
    IPtr<IPlugView> view = plugin.createView();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->setFrame(frame_->plugFrame()), kResultOk);

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(testing::Message() << "attach " << round);
        resizes_.clear();
        ASSERT_EQ(view->attached(host_->parentHandle(), "X11EmbedWindowID"), kResultOk);
        // Its window and its 33 ms timer are served by the host's loop.
        EXPECT_GE(hostLoop_->eventHandlerCount(), 1u);
        EXPECT_GE(hostLoop_->timerCount(), 1u);
        ASSERT_EQ(host_->children().size(), 1u);
        const uint32_t child = host_->children()[0];
        // A new instance shows no sequencer: the host is asked once, for the sampler panel's
        // height (335 at the zoom the width 1126 gives), and the window takes it.
        EXPECT_TRUE(runUntil([&] { return host_->size(child) == std::make_pair(1126, 368); }));
        const size_t ticks = hostLoop_->mostTimerCalls();
        EXPECT_TRUE(runUntil([&] { return hostLoop_->mostTimerCalls() >= ticks + 3; }));
        const std::vector<std::pair<int, int>> expected = {{1126, 368}};
        EXPECT_EQ(resizes_, expected) << "one request, after some ticks of the editor's timer";
        EXPECT_TRUE(runUntil([&] { return host_->pixel(child, 4, 120) == 0x101113; })) << "the editor is drawn";

        ASSERT_EQ(view->removed(), kResultOk);
        EXPECT_TRUE(registrationsGone());
        EXPECT_TRUE(runUntil([&] { return host_->children().empty(); })) << "the editor's window is gone";
    }

    // The processor goes away while the editor is open: the editor closes, the view stays empty.
    ASSERT_EQ(view->attached(host_->parentHandle(), "X11EmbedWindowID"), kResultOk);
    ASSERT_EQ(host_->children().size(), 1u);
    ASSERT_EQ(plugin.component()->terminate(), kResultOk);
    EXPECT_TRUE(registrationsGone());
    EXPECT_TRUE(runUntil([&] { return host_->children().empty(); }));
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(view->attached(host_->parentHandle(), "X11EmbedWindowID"), kResultOk);
    EXPECT_TRUE(registrationsGone());
    EXPECT_TRUE(host_->children().empty());
    EXPECT_EQ(view->removed(), kResultOk);
    view.reset();
    plugin.shutdown();
}

// The instrument's bundle on a 1920 x 1080 screen.
class EditorOnAScreen : public BundleEditorViewTest {
protected:
    EditorOnAScreen() : BundleEditorViewTest("1920x1080x24") {}
};

// Each editor, open at the size a project saved (1024 x 754, the sequencer shown): the proposal's
// width decides (within the sampler window's minimum width of 640, the drawn editor's zooms of 0.85
// to 2000 / 1024) and the height is the content's at that width, whatever height was proposed. Where
// that is higher than the usable part of the screen (the screen, or the desktop's work area), the
// width narrows to the widest whose content fits it. Left and top stay; an answer checked again
// stays as it is.
TEST_F(EditorOnAScreen, TheWidthDecidesAndTheHeightFollowsWithinTheScreen) {
    struct Case {
        const char* label;
        ViewRect proposal;
        uint32_t usableHeight;  // below 1080: the work area of a desktop with a panel
        std::pair<int, int> native, drawn;
    };
    const Case cases[] = {
        {"right edge 400 further", {0, 0, 1424, 754}, 1080, {1424, 1049}, {1424, 1049}},
        {"bottom edge 400 further", {0, 0, 1024, 1154}, 1080, {1024, 754}, {1024, 754}},
        {"below the minimum", {0, 0, 300, 100}, 1080, {640, 471}, {870, 641}},
        {"exactly fitting, moved", {10, 20, 1210, 904}, 1080, {1200, 884}, {1200, 884}},
        {"taller than the screen", {0, 0, 1900, 1000}, 1080, {1466, 1080}, {1467, 1080}},
        {"taller than the work area", {0, 0, 1900, 1000}, 1040, {1413, 1040}, {1413, 1040}},
    };
    std::vector<uint8_t> project =
        demo::makeDemoState(test::sampleBundle() + "/Contents/Resources/Presets/Drums/Kit 1.json");
    // The state ends with the editor's size, two little-endian words.
    for (const auto& [at, value] : {std::pair{project.size() - 8, 1024u}, std::pair{project.size() - 4, 754u}}) {
        for (size_t byte = 0; byte < 4; ++byte) project[at + byte] = static_cast<uint8_t>(value >> (8 * byte));
    }
    for (const std::string editor : {"native", "drawn"}) {
        SCOPED_TRACE(editor);
        ::setenv("KEP_SAMPLE_EDITOR", editor.c_str(), 1);
        PluginInstance plugin(*module_);
        plugin.setState(project);
        IPtr<IPlugView> view = plugin.createView();
        ASSERT_TRUE(view);
        ASSERT_EQ(view->setFrame(frame_->plugFrame()), kResultOk);
        ASSERT_EQ(view->attached(host_->parentHandle(), "X11EmbedWindowID"), kResultOk);
        EXPECT_EQ(sizeOf(*view), std::make_pair(1024, 754));
        auto check = [&](ViewRect rect) {
            EXPECT_EQ(view->checkSizeConstraint(&rect), kResultOk);
            return rect;
        };
        auto size = [](const ViewRect& r) { return std::make_pair(r.right - r.left, r.bottom - r.top); };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            host_->setWorkArea(c.usableHeight < 1080 ? std::vector<uint32_t>{0, 1080 - c.usableHeight, 1920, c.usableHeight}
                                                     : std::vector<uint32_t>{});
            const ViewRect answer = check(c.proposal);
            EXPECT_EQ(size(answer), editor == "native" ? c.native : c.drawn);
            EXPECT_EQ(answer.left, c.proposal.left);
            EXPECT_EQ(answer.top, c.proposal.top);
            const ViewRect again = check(answer);
            EXPECT_TRUE(again.left == answer.left && again.top == answer.top && again.right == answer.right &&
                        again.bottom == answer.bottom)
                << "checked again: " << size(again).first << "x" << size(again).second;
        }
        // Across widths, only the width counts and no answer is taller than the screen.
        host_->setWorkArea({});
        for (int width = 500; width <= 3100; width += 130) {
            SCOPED_TRACE(testing::Message() << "width " << width);
            const auto answer = size(check({0, 0, width, 100}));
            EXPECT_LE(answer.second, 1080);
            for (int height : {700, 2000}) EXPECT_EQ(size(check({0, 0, width, height})), answer);
            EXPECT_EQ(size(check({0, 0, answer.first, answer.second})), answer);
        }
        ASSERT_EQ(view->removed(), kResultOk);
        view.reset();
        EXPECT_EQ(plugin.shutdown(), std::vector<std::string>{});
    }
}

} // namespace
