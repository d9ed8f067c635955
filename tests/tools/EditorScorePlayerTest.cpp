// A score's press reaches the view's window where it lands, or the run says it did not: a press
// waits for a window of the view that comes late (as a view opened again makes its window in its
// own time) and, with none there, fails its line naming the pixel. The score plays on a manual
// clock against a private X server; the view is a window of another connection inside the host's.

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/ManualRunLoop.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/WaitFor.h"
#include "tools/EditorScorePlayer.h"
#include "tools/EditorWindow.h"
#include "tools/PointerInjector.h"
#include "tools/Score.h"

// A namespace of its own: the suite's sources are compiled together.
namespace score_player {
namespace {

struct Press {
    int button;
    int x;  // in the view's window
    int y;
};

// The plug-in's side: a window of its own connection inside the host's window, taking presses.
class ViewWindow {
public:
    ViewWindow(xcb_window_t parent, int x, int y, int width, int height) : connection_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const uint32_t events = XCB_EVENT_MASK_BUTTON_PRESS;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, parent, static_cast<int16_t>(x),
                          static_cast<int16_t>(y), static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
        xcb_flush(connection_);
    }
    ~ViewWindow() { xcb_disconnect(connection_); }
    ViewWindow(const ViewWindow&) = delete;
    ViewWindow& operator=(const ViewWindow&) = delete;

    void map() {
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
        mapped_ = true;
    }
    bool mapped() const { return mapped_; }
    // The presses that have come so far.
    const std::vector<Press>& presses() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7F) == XCB_BUTTON_PRESS) {
                const auto* press = reinterpret_cast<xcb_button_press_event_t*>(event);
                presses_.push_back({press->detail, press->event_x, press->event_y});
            }
            std::free(event);
        }
        return presses_;
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
    bool mapped_ = false;
    std::vector<Press> presses_;
};

class EditorScorePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << "Xvfb did not start";
        ::setenv("DISPLAY", server_.display().c_str(), 1);
        window_.emplace(loop_, "player", 320, 200);
    }

    struct Played {
        bool done = false;
        std::string error;
        std::vector<std::string> log;
    };
    // Plays the score's lines from now, mapping the view's window once the clock reaches mapAt.
    Played play(const std::string& lines, ViewWindow& view, double mapAt) {
        const kep::Score score = kep::Score::parse(lines);
        kep::PointerInjector pointer(window_->connection(), window_->window());
        kep::EditorScorePlayer player(loop_, score, *window_, pointer, {}, {}, {}, {});
        Played played;
        player.setOnDone([&](const std::string& error) {
            played.done = true;
            played.error = error;
        });
        player.setLog([&](const std::string& line) { played.log.push_back(line); });
        const double start = loop_.now();
        player.start();
        EXPECT_TRUE(kep::test::waitFor(
            [&] {
                if (!view.mapped() && loop_.now() - start >= mapAt) view.map();
                return played.done;
            },
            [&] { loop_.advance(0.05); }, std::chrono::seconds(60)));
        return played;
    }

    kep::test::PrivateXServer server_{"640x480x24"};
    kep::platform::ManualRunLoop loop_;
    std::optional<kep::EditorWindow> window_;
};

TEST_F(EditorScorePlayerTest, APressReachesTheViewsWindowWhereItLandsOrTheLineFails) {
    struct Case {
        const char* name;
        int viewX, viewWidth;  // the view's window: a column of the host's, full height
        double mapAt;          // seconds after the start
        const char* line;
        std::optional<Press> press;  // what the view's window receives
        const char* failure;         // else why the line fails
    };
    const Case cases[] = {
        {"click on the view", 0, 320, 0, "click 0.1 80 100", Press{1, 80, 100}, nullptr},
        {"wheel on the view's right half", 160, 160, 0, "wheel 0.1 240 100 1", Press{4, 80, 100}, nullptr},
        {"click before the view's window is there", 0, 320, 1.0, "click 0.1 80 100", Press{1, 80, 100}, nullptr},
        {"drag from beside the view", 0, 160, 0, "drag 0.1 240 100 80 100", std::nullopt,
         "score line 1: no window of the view lies at (240, 100) to take the input within 10 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewWindow view(window_->window(), c.viewX, 0, c.viewWidth, 200);
        if (c.mapAt == 0) view.map();
        const Played played = play(std::string(c.line) + "\n", view, c.mapAt);
        ASSERT_TRUE(played.done);
        if (!c.press) {
            EXPECT_EQ(played.error, c.failure);
            EXPECT_TRUE(view.presses().empty());
            continue;
        }
        EXPECT_EQ(played.error, "");
        ASSERT_TRUE(kep::test::waitFor([&] { return !view.presses().empty(); })) << "the press did not reach the view";
        ASSERT_EQ(view.presses().size(), 1u);
        EXPECT_EQ(view.presses()[0].button, c.press->button);
        EXPECT_EQ(view.presses()[0].x, c.press->x);
        EXPECT_EQ(view.presses()[0].y, c.press->y);
        const bool waited = !played.log.empty() && played.log[0].rfind("score line 1 waited", 0) == 0;
        EXPECT_EQ(waited, c.mapAt > 0) << (played.log.empty() ? "" : played.log[0]);
    }
}

} // namespace
} // namespace score_player
