// Under a private Xvfb: a window embedded into a parent window made as a host makes it, driven
// with xdotool (click, double click, drag, typing, keys, wheel, clipboard, resizes), then closed
// with every X resource and run-loop registration released.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/PollRunLoop.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/WaitFor.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/Canvas.h"
#include "ui/DrawingView.h"
#include "ui/TextField.h"
#include "ui/X11Clipboard.h"
#include "ui/X11Window.h"

extern char** environ;

namespace kep::ui {
namespace {

bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string all(path);
    size_t start = 0;
    while (start <= all.size()) {
        const size_t end = all.find(':', start);
        const std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// Runs a program with an argument vector (no shell) and the display set; waits for it.
int run(const std::vector<std::string>& args, const std::string& display) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
    }
    env.push_back("DISPLAY=" + display);
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The host's side: its own connection, a top-level window to embed into, and a clipboard it can
// own or read, served from the same run loop.
class Host {
public:
    Host(const std::string& display, platform::RunLoop& loop) {
        connection = xcb_connect(display.c_str(), nullptr);
        screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        window = xcb_generate_id(connection);
        const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 600, 400, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        xcb_map_window(connection, window);
        xcb_flush(connection);
        clipboard = atom("CLIPBOARD");
        utf8 = atom("UTF8_STRING");
        property = atom("HOST_PASTE");
        watch = loop.watchReadable(xcb_get_file_descriptor(connection), [this] { serve(); });
    }
    ~Host() {
        watch.cancel();
        xcb_disconnect(connection);
    }
    uint32_t atom(const char* name) {
        auto* r = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const uint32_t a = r->atom;
        std::free(r);
        return a;
    }
    void own(const std::string& text) {
        offered = text;
        xcb_set_selection_owner(connection, window, clipboard, XCB_CURRENT_TIME);
        xcb_flush(connection);
    }
    void requestPaste() {
        pasted.reset();
        xcb_convert_selection(connection, window, clipboard, utf8, property, XCB_CURRENT_TIME);
        xcb_flush(connection);
    }
    void serve() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(connection)) {
            const uint8_t type = e->response_type & ~0x80;
            if (type == XCB_SELECTION_REQUEST) {
                auto* r = reinterpret_cast<xcb_selection_request_event_t*>(e);
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, r->requestor, r->property, utf8, 8,
                                    static_cast<uint32_t>(offered.size()), offered.data());
                xcb_selection_notify_event_t n{};
                n.response_type = XCB_SELECTION_NOTIFY;
                n.requestor = r->requestor;
                n.selection = r->selection;
                n.target = r->target;
                n.property = r->property;
                n.time = r->time;
                xcb_send_event(connection, 0, r->requestor, 0, reinterpret_cast<const char*>(&n));
            } else if (type == XCB_SELECTION_NOTIFY) {
                auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(e);
                auto* reply = xcb_get_property_reply(connection, xcb_get_property(connection, 1, window, n->property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
                pasted = reply ? std::string(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply)) : "";
                std::free(reply);
            }
            std::free(e);
        }
        xcb_flush(connection);
    }
    // The colour of one pixel of a window, as 0xRRGGBB.
    uint32_t pixel(uint32_t w, int x, int y) {
        auto* reply = xcb_get_image_reply(connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, w, static_cast<int16_t>(x), static_cast<int16_t>(y), 1, 1, ~0u), nullptr);
        if (!reply) return 0xffffffff;
        const uint8_t* d = xcb_get_image_data(reply);
        const uint32_t rgb = static_cast<uint32_t>(d[2]) << 16 | d[1] << 8 | d[0];
        std::free(reply);
        return rgb;
    }
    int childCount() {
        auto* reply = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        const int n = reply ? xcb_query_tree_children_length(reply) : -1;
        std::free(reply);
        return n;
    }
    // The size the server holds for a window; 0 x 0 when it is gone.
    std::pair<int, int> size(uint32_t w) {
        auto* reply = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, w), nullptr);
        const std::pair<int, int> result = reply ? std::make_pair(int{reply->width}, int{reply->height}) : std::make_pair(0, 0);
        std::free(reply);
        return result;
    }
    // Resizes the host's window and waits until the server has done it.
    void resize(uint32_t width, uint32_t height) {
        const uint32_t size[] = {width, height};
        xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    bool exists(uint32_t w) {
        auto* reply = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, w), nullptr);
        std::free(reply);
        return reply != nullptr;
    }
    // Sends the window an XEmbed activation after everything the server has sent it so far: once
    // the window is active, it has read all of that.
    void activate(uint32_t w) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = w;
        message.type = atom("_XEMBED");
        message.data.data32[0] = XCB_CURRENT_TIME;
        message.data.data32[1] = 1;  // XEMBED_WINDOW_ACTIVATE
        xcb_send_event(connection, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(connection);
    }
    uint32_t clipboardOwner() {
        auto* reply = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, clipboard), nullptr);
        const uint32_t owner = reply ? reply->owner : 0;
        std::free(reply);
        return owner;
    }
    uint32_t focus() {
        auto* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        const uint32_t f = reply ? reply->focus : 0;
        std::free(reply);
        return f;
    }

    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;
    uint32_t window = 0;
    uint32_t clipboard = 0, utf8 = 0, property = 0;
    std::string offered;
    std::optional<std::string> pasted;
    platform::RunLoopHandle watch;
};

// What the embedded editor shows: a button, a drag area, a wheel area, a text field and a
// marker kept in the bottom-right corner.
struct Content : View {
    struct Area : View {
        uint32_t color;
        std::function<bool(const PointerEvent&)> down;
        std::function<void(const PointerEvent&)> drag, up;
        std::function<bool(const WheelEvent&)> wheel;
        explicit Area(uint32_t c) : color(c) {}
        void draw(Canvas& c) override { c.fillRect(bounds(), Color::fromRGB24(color)); }
        bool onPointerDown(const PointerEvent& e) override { return down ? down(e) : false; }
        void onPointerDrag(const PointerEvent& e) override {
            if (drag) drag(e);
        }
        void onPointerUp(const PointerEvent& e) override {
            if (up) up(e);
        }
        bool onWheel(const WheelEvent& e) override { return wheel ? wheel(e) : false; }
    };
    Content() {
        button = emplace<Area>(0xff0000);
        button->setFrame({20, 20, 100, 40});
        dragArea = emplace<Area>(0x0000ff);
        dragArea->setFrame({20, 100, 200, 100});
        wheelArea = emplace<Area>(0x00ffff);
        wheelArea->setFrame({250, 100, 100, 100});
        field = emplace<TextField>();
        field->setFrame({250, 20, 200, 28});
        field->setStyle(TextStyle{Font::system(13), Color::white()});
        marker = emplace<Area>(0x00ff00);
    }
    void draw(Canvas& c) override { c.fillRect(bounds(), Color::fromRGB24(0x202020)); }
    void layout() override { marker->setFrame({size().width - 20, size().height - 20, 20, 20}); }
    Area *button, *dragArea, *wheelArea, *marker;
    TextField* field;
};

class X11WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed";
        test::registerTestFonts();
        xvfb = std::make_unique<kep::test::PrivateXServer>("1024x768x24");
        ASSERT_FALSE(xvfb->display().empty()) << "Xvfb did not start";
    }
    bool waitFor(const std::function<bool()>& condition) { return kep::test::waitFor(loop, condition); }
    int xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return run(args, xvfb->display());
    }

    std::unique_ptr<kep::test::PrivateXServer> xvfb;
    platform::PollRunLoop loop;
};

TEST_F(X11WindowTest, EmbeddedWindowIsDrivenLikeAHostWouldAndClosesCleanly) {
    Host host(xvfb->display(), loop);
    const size_t baseWatches = loop.watchCount(), baseTimers = loop.timerCount();
    X11WindowOptions options;
    options.parent = host.window;
    options.width = 480;
    options.height = 320;
    options.display = xvfb->display();
    std::string error;
    auto window = X11Window::create(loop, options, &error);
    ASSERT_TRUE(window) << error;
    const uint32_t child = window->windowId();
    auto* content = static_cast<Content*>(window->root().setContentView(std::make_unique<Content>()));
    const std::string parent = std::to_string(host.window);
    EXPECT_EQ(host.childCount(), 1);

    // Drawn through the back buffer into the window.
    ASSERT_TRUE(waitFor([&] { return host.pixel(child, 70, 40) == 0xff0000; }));
    EXPECT_EQ(host.pixel(child, 470, 310), 0x00ff00u);

    // Click and double click; the click takes the keyboard focus.
    std::vector<int> clicks;
    double firstClickAt = 0;
    content->button->down = [&](const PointerEvent& e) {
        if (clicks.empty()) firstClickAt = e.timestamp;
        clicks.push_back(e.clickCount);
        return true;
    };
    ASSERT_EQ(xdotool({"mousemove", "--window", parent, "70", "40", "click", "1"}), 0);
    ASSERT_TRUE(waitFor([&] { return clicks.size() == 1; }));
    // The server applies the window's focus request in its own time.
    EXPECT_TRUE(waitFor([&] { return host.focus() == child; })) << host.focus();
    // The next presses come too late to join this one.
    const double apart = window->root().clickCounter().interval();
    ASSERT_TRUE(waitFor([&] { return loop.now() > firstClickAt + apart; }));
    ASSERT_EQ(xdotool({"click", "--repeat", "2", "--delay", "80", "1"}), 0);
    ASSERT_TRUE(waitFor([&] { return clicks.size() == 3; }));
    EXPECT_EQ(clicks, (std::vector<int>{1, 1, 2}));

    // A drag keeps reaching the area that took the press, also outside it.
    Point dragEnd{};
    bool released = false;
    content->dragArea->down = [](const PointerEvent&) { return true; };
    content->dragArea->drag = [&](const PointerEvent& e) { dragEnd = e.position; };
    content->dragArea->up = [&](const PointerEvent&) { released = true; };
    ASSERT_EQ(xdotool({"mousemove", "--window", parent, "40", "120", "mousedown", "1", "mousemove", "--window", parent, "120", "150",
                       "mousemove", "--window", parent, "560", "380", "mouseup", "1"}),
              0);
    ASSERT_TRUE(waitFor([&] { return released; }));
    // The last move was outside the embedded window (480 x 320), in the host's part of the parent.
    EXPECT_EQ(dragEnd, (Point{540, 280}));

    // Wheel notches up and down.
    double wheel = 0;
    int wheelEvents = 0;
    content->wheelArea->wheel = [&](const WheelEvent& e) {
        wheel += e.deltaY;
        ++wheelEvents;
        return true;
    };
    ASSERT_EQ(xdotool({"mousemove", "--window", parent, "300", "150", "click", "4", "click", "4", "click", "5"}), 0);
    ASSERT_TRUE(waitFor([&] { return wheelEvents == 3; }));
    EXPECT_EQ(wheel, 1);

    // Typing goes to the focused field; Return submits.
    int submitted = 0;
    content->field->setOnSubmit([&] { ++submitted; });
    ASSERT_EQ(xdotool({"mousemove", "--window", parent, "300", "34", "click", "1"}), 0);
    ASSERT_TRUE(waitFor([&] { return content->field->isFocused(); }));
    ASSERT_EQ(xdotool({"type", "--delay", "20", "Hello kit"}), 0);
    ASSERT_TRUE(waitFor([&] { return content->field->text() == "Hello kit"; })) << content->field->text();
    ASSERT_EQ(xdotool({"key", "Return"}), 0);
    ASSERT_TRUE(waitFor([&] { return submitted == 1; }));

    // Copy offers the selection on CLIPBOARD; paste takes another program's.
    auto& clipboard = static_cast<X11Clipboard&>(window->clipboard());
    ASSERT_EQ(xdotool({"key", "ctrl+a", "ctrl+c"}), 0);
    ASSERT_TRUE(waitFor([&] { return clipboard.ownsSelection() && host.clipboardOwner() == child; }));
    host.requestPaste();
    ASSERT_TRUE(waitFor([&] { return host.pasted.has_value(); }));
    EXPECT_EQ(*host.pasted, "Hello kit");
    host.own("from the host");
    ASSERT_TRUE(waitFor([&] { return !clipboard.ownsSelection(); })) << "the window saw that it lost the clipboard";
    ASSERT_EQ(xdotool({"key", "ctrl+a", "ctrl+v"}), 0);
    ASSERT_TRUE(waitFor([&] { return content->field->text() == "from the host"; })) << content->field->text();

    // Resized from outside (smaller) and by the host's size call (larger): the tree follows.
    int resizes = 0;
    window->setOnResize([&](int, int) { ++resizes; });
    ASSERT_EQ(xdotool({"windowsize", std::to_string(child), "300", "200"}), 0);
    ASSERT_TRUE(waitFor([&] { return window->pixelWidth() == 300; }));
    EXPECT_EQ(resizes, 1);
    EXPECT_EQ(window->root().size(), (Size{300, 200}));
    ASSERT_TRUE(waitFor([&] { return host.pixel(child, 290, 190) == 0x00ff00; }));
    window->setPixelSize(560, 380);
    ASSERT_TRUE(waitFor([&] { return host.pixel(child, 550, 370) == 0x00ff00; }));
    EXPECT_EQ(host.pixel(child, 290, 250), 0x202020u);
    // A zoom draws the same tree larger.
    window->setScale(2);
    ASSERT_TRUE(waitFor([&] { return host.pixel(child, 60, 60) == 0xff0000; }));

    // Closing releases the window, its registrations and timers.
    window.reset();
    EXPECT_EQ(loop.watchCount(), baseWatches);
    EXPECT_EQ(loop.timerCount(), baseTimers);
    EXPECT_TRUE(waitFor([&] { return host.childCount() == 0; }));
    EXPECT_FALSE(host.exists(child));
}

TEST_F(X11WindowTest, StandaloneWindowClosesOnRequestAndBadParentsAreRefused) {
    Host host(xvfb->display(), loop);
    X11WindowOptions options;
    options.display = xvfb->display();
    options.title = "Kep Sample";
    options.width = 200;
    options.height = 100;
    auto window = X11Window::create(loop, options);
    ASSERT_TRUE(window);
    bool closeAsked = false;
    window->setOnClose([&] { closeAsked = true; });
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window->windowId();
    message.type = host.atom("WM_PROTOCOLS");
    message.data.data32[0] = host.atom("WM_DELETE_WINDOW");
    xcb_send_event(host.connection, 0, window->windowId(), XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(host.connection);
    ASSERT_TRUE(waitFor([&] { return closeAsked; }));
    window.reset();

    options.parent = 0x7ffffff;  // no such window
    std::string error;
    EXPECT_FALSE(X11Window::create(loop, options, &error));
    EXPECT_EQ(error, "The host's window does not exist.");
    options.parent = 0;
    options.display = ":9999";
    EXPECT_FALSE(X11Window::create(loop, options, &error));
    EXPECT_EQ(error, "The X11 display cannot be opened.");
}

// Also when the host resizes faster than the window reads its events: the window's notices of
// sizes it asked for before are older than its latest request and must not count as its size, or
// the parent's last size would be taken for one the window already has.
TEST_F(X11WindowTest, AWindowThatFollowsItsParentTakesItsSize) {
    Host host(xvfb->display(), loop);
    X11WindowOptions options;
    options.display = xvfb->display();
    options.parent = host.window;
    options.followParent = true;
    auto window = X11Window::create(loop, options);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->pixelWidth(), 600);
    const uint32_t child = window->windowId();
    // Every notice up to here read before the loop stands still.
    auto caughtUp = [&] {
        window->root().setWindowActive(false);
        host.activate(child);
        return waitFor([&] { return window->root().isWindowActive(); });
    };
    host.resize(420, 300);
    ASSERT_TRUE(waitFor([&] { return window->pixelHeight() == 300 && host.size(child) == std::make_pair(420, 300); }));
    ASSERT_TRUE(caughtUp());

    // The user makes the host's window 700 x 900; the host corrects it to 700 x 516 and tells the
    // window both sizes. The loop stands still meanwhile, so the window reads none of its events.
    host.resize(700, 900);
    window->setPixelSize(700, 900);
    window->setPixelSize(700, 516);
    ASSERT_TRUE(kep::test::waitFor([&] { return host.size(child) == std::make_pair(700, 516); }));
    host.resize(700, 516);
    // Now the parent's notice of 900 comes first (asking for 900 again), then the window's own
    // notices of 900 and 516, older than that request, then the parent's notice of 516.
    ASSERT_TRUE(caughtUp());
    EXPECT_TRUE(waitFor([&] {
        return host.size(child) == std::make_pair(700, 516) && window->pixelHeight() == 516 &&
               window->root().size() == Size{700, 516};
    })) << host.size(child).second << " " << window->pixelHeight();
    // And it stays there once the window has read the notices of its own last requests too.
    ASSERT_TRUE(caughtUp());
    EXPECT_EQ(host.size(child), std::make_pair(700, 516));
    EXPECT_EQ(window->pixelHeight(), 516);
    EXPECT_EQ(window->root().size(), (Size{700, 516}));
}

// The usable part of the screen: the whole screen without a window manager; with one, the work
// area of the current desktop (the desktop less its panels), in points of the window.
TEST_F(X11WindowTest, TheVisibleScreenIsTheCurrentDesktopsWorkArea) {
    Host host(xvfb->display(), loop);
    X11WindowOptions options;
    options.display = xvfb->display();
    options.parent = host.window;
    auto window = X11Window::create(loop, options);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->visibleScreenSize(), (Size{1024, 768}));

    auto setCardinals = [&](const char* name, std::vector<uint32_t> values) {
        xcb_change_property(host.connection, XCB_PROP_MODE_REPLACE, host.screen->root, host.atom(name),
                            XCB_ATOM_CARDINAL, 32, static_cast<uint32_t>(values.size()), values.data());
        // A round trip: the server has taken the change before the window, on its own connection, asks.
        free(xcb_get_input_focus_reply(host.connection, xcb_get_input_focus(host.connection), nullptr));
    };
    setCardinals("_NET_WORKAREA", {0, 28, 1024, 740, 64, 0, 960, 700});
    EXPECT_EQ(window->visibleScreenSize(), (Size{1024, 740})) << "the first desktop when none is current";
    setCardinals("_NET_CURRENT_DESKTOP", {1});
    EXPECT_EQ(window->visibleScreenSize(), (Size{960, 700}));
    setCardinals("_NET_CURRENT_DESKTOP", {7});
    EXPECT_EQ(window->visibleScreenSize(), (Size{1024, 740})) << "a desktop without an area";
    window->setScale(2);
    EXPECT_EQ(window->visibleScreenSize(), (Size{512, 370}));
    setCardinals("_NET_WORKAREA", {0, 0, 0, 0});
    EXPECT_EQ(window->visibleScreenSize(), (Size{512, 384})) << "an empty area is no area";
}

TEST_F(X11WindowTest, TheFirstPressTakesTheFocusWithoutLosingItsDrag) {
    // Nothing has the focus yet (it follows the pointer): the press that takes it is a whole drag.
    Host host(xvfb->display(), loop);
    X11WindowOptions options;
    options.parent = host.window;
    options.width = 480;
    options.height = 320;
    options.display = xvfb->display();
    auto window = X11Window::create(loop, options);
    ASSERT_TRUE(window);
    auto* content = static_cast<Content*>(window->root().setContentView(std::make_unique<Content>()));
    ASSERT_TRUE(waitFor([&] { return host.pixel(window->windowId(), 70, 40) == 0xff0000; }));
    const std::string parent = std::to_string(host.window);

    std::vector<Point> moves;
    bool pressed = false, released = false;
    content->dragArea->down = [&](const PointerEvent&) { return pressed = true; };
    content->dragArea->drag = [&](const PointerEvent& e) { moves.push_back(e.position); };
    content->dragArea->up = [&](const PointerEvent&) { released = true; };
    // The window handles each step before the next, as with a hand on the mouse: the press and
    // the focus it takes, then the move.
    ASSERT_EQ(xdotool({"mousemove", "--window", parent, "40", "120", "mousedown", "1"}), 0);
    ASSERT_TRUE(waitFor([&] { return pressed && host.focus() == window->windowId() && window->root().isWindowActive(); }));
    ASSERT_EQ(xdotool({"mousemove", "--window", parent, "60", "160"}), 0);
    ASSERT_TRUE(waitFor([&] { return !moves.empty(); }));
    ASSERT_EQ(xdotool({"mousemove", "--window", parent, "80", "180", "mouseup", "1"}), 0);
    ASSERT_TRUE(waitFor([&] { return released; })) << "the press was taken away";
    EXPECT_EQ(window->windowId(), host.focus());
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), (Point{60, 80}));
    EXPECT_TRUE(window->root().isWindowActive());
}

} // namespace
} // namespace kep::ui
