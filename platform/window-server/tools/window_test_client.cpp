// The windows that tests list and capture: an Xlib client that makes the windows its command
// line describes, draws a pattern in each (moving at a frame rate for those that ask) and then
// follows commands on its standard input. Each line it prints is complete once the server has
// handled what it reports.
//
//   window_test_client [--fps N] [--publish-client-list] --window LABEL [window options]...
//
// Window options (for the --window before them): --size WxH (160x120), --at X,Y (0,0),
// --name TEXT (_NET_WM_NAME and WM_NAME), --net-name TEXT, --wm-name TEXT (one of the two),
// --pid (_NET_WM_PID of this process), --class CLASS (WM_CLASS LABEL/CLASS), --unmapped,
// --override-redirect, --moving. --publish-client-list keeps _NET_CLIENT_LIST_STACKING on the
// root with the windows that are not override-redirect, bottom to top, as a window manager does.
//
// Printed: "window LABEL ID" for each window in order, then "ready". Commands: "destroy LABEL",
// "unmap LABEL", "map LABEL", "raise LABEL", answered "destroyed LABEL", "unmapped LABEL",
// "mapped LABEL", "raised LABEL"; "quit" or the end of input ends the client with status 0.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Parses a command line into window plans, turns each plan into an X window, then loops over
// server events, frames and commands until input ends or the connection fails. The windows live in
// one vector in creation order; destroyed entries are marked and kept, so lookups check a flag.
// Creation must run before the loop, which draws just those windows marked as shown. A command is
// acknowledged after a round trip to the server, and the loop empties Xlib's own queue before it
// sleeps on the two descriptors.
struct WindowPlan {
    std::string label;
    unsigned width = 160;
    unsigned height = 120;
    int x = 0;
    int y = 0;
    // An unset optional leaves the property off the window, while an empty string still sets it
    // without text.
    std::optional<std::string> net_name;
    std::optional<std::string> wm_name;
    bool pid = false;
    std::optional<std::string> window_class;
    bool mapped = true;
    bool override_redirect = false;
    bool moving = false;
};

struct TestWindow {
    WindowPlan plan;
    std::size_t index = 0;
    Window id = 0;
    // Turns false on destroy and never back; the entry stays in the vector, so code that sends
    // requests for its id must check this flag or the next one first.
    bool alive = true;
    // True from the MapNotify until an unmap or destroy command. Drawing depends on it: a request
    // on a destroyed window raises BadWindow, which Xlib's default handler answers by ending the
    // process.
    bool shown = false;
};

struct Options {
    unsigned fps = 30;
    bool publish_client_list = false;
    std::vector<WindowPlan> windows;
};

// Never returns, so the parser's lambdas can end on it without a value, and a message built in a
// temporary string lives through the call. Status 2 sets a bad command line apart from status 1, a
// missing or lost server.
[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr, "window_test_client: %s\n", why);
    std::exit(2);  // NOLINT(concurrency-mt-unsafe): the arguments are read before any thread runs
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument by advancing the loop's own index, whatever that argument looks
        // like: in --name --pid the text --pid becomes the name.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(("missing value of " + arg).c_str());
            return argv[++i];
        };
        // Options apply to the latest --window. The reference points into the vector, so it holds
        // only until another plan is pushed.
        auto window = [&]() -> WindowPlan& {
            if (options.windows.empty()) usage((arg + " before any --window").c_str());
            return options.windows.back();
        };
        if (arg == "--fps") {
            options.fps = static_cast<unsigned>(std::strtoul(value().c_str(), nullptr, 10));
        } else if (arg == "--publish-client-list") {
            options.publish_client_list = true;
        } else if (arg == "--window") {
            options.windows.push_back({});
            options.windows.back().label = value();
        } else if (arg == "--size") {
            WindowPlan& plan = window();
            // Both numbers must be read and neither may be zero: the X server refuses a window
            // without area, and the drawing code takes a remainder by the width.
            if (std::sscanf(value().c_str(), "%ux%u", &plan.width, &plan.height) != 2 ||
                plan.width == 0 || plan.height == 0)
                usage("--size takes WxH");
        } else if (arg == "--at") {
            WindowPlan& plan = window();
            if (std::sscanf(value().c_str(), "%d,%d", &plan.x, &plan.y) != 2)
                usage("--at takes X,Y");
        } else if (arg == "--name") {
            WindowPlan& plan = window();
            plan.net_name = plan.wm_name = value();
        } else if (arg == "--net-name") {
            window().net_name = value();
        } else if (arg == "--wm-name") {
            window().wm_name = value();
        } else if (arg == "--pid") {
            window().pid = true;
        } else if (arg == "--class") {
            window().window_class = value();
        } else if (arg == "--unmapped") {
            window().mapped = false;
        } else if (arg == "--override-redirect") {
            window().override_redirect = true;
        } else if (arg == "--moving") {
            window().moving = true;
        } else {
            usage(("unknown option " + arg).c_str());
        }
    }
    return options;
}

class Client {
  public:
    Client(Display* display, Options options) : display_(display), options_(std::move(options)) {
        root_ = DefaultRootWindow(display_);
        utf8_ = XInternAtom(display_, "UTF8_STRING", False);
    }

    void create_windows() {
        for (const WindowPlan& plan : options_.windows) {
            TestWindow window{plan, windows_.size()};
            XSetWindowAttributes attributes{};
            attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
            attributes.override_redirect = plan.override_redirect ? True : False;
            // Exposure events drive redraws and structure events bring the MapNotify that show
            // waits for, so both are selected before any map request.
            attributes.event_mask = ExposureMask | StructureNotifyMask;
            // Depth and visual come from the root, where draw takes the default ones. X puts a new
            // window above its siblings, hence creation order is bottom to top.
            window.id = XCreateWindow(display_, root_, plan.x, plan.y, plan.width, plan.height, 0,
                                      CopyFromParent, InputOutput, CopyFromParent,
                                      CWBackPixel | CWOverrideRedirect | CWEventMask, &attributes);
            // Set before mapping, so that whoever reacts to the map already finds the properties.
            set_properties(window);
            windows_.push_back(window);
        }
        publish_client_list();
        for (TestWindow& window : windows_)
            if (window.plan.mapped) show(window);
        XSync(display_, False);
        for (const TestWindow& window : windows_)
            std::printf("window %s %lu\n", window.plan.label.c_str(), window.id);
        std::printf("ready\n");
        std::fflush(stdout);
    }

    // Serves the server's events, the frames of moving windows and the commands until the
    // input ends.
    int run() {
        // At 30 frames a second this is 33333 microseconds. A rate of 0 becomes 1 here to avoid
        // dividing by zero; no frame is drawn then.
        const auto frame_time =
            std::chrono::microseconds(1'000'000 / (options_.fps ? options_.fps : 1));
        auto next_frame = std::chrono::steady_clock::now() + frame_time;
        std::string input;
        for (;;) {
            // Must come before poll: events that Xlib has already read, for example during an
            // XSync or the wait in show, sit in its queue and no longer make the socket readable.
            drain_events();
            const bool animate = options_.fps != 0 && any_moving();
            int timeout = -1;
            if (animate) {
                // The cast drops fractions of a millisecond, so poll may wake slightly early; the
                // clock check below then sends the loop round with a timeout of 0 until the frame
                // is due. An overdue frame gives a negative value, raised to 0 because a negative
                // timeout would wait forever.
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    next_frame - std::chrono::steady_clock::now());
                timeout = static_cast<int>(std::max<long long>(left.count(), 0));
            }
            pollfd ready[2] = {{ConnectionNumber(display_), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
            if (::poll(ready, 2, timeout) < 0) continue;
            if (ready[0].revents & (POLLERR | POLLHUP)) return 1;
            if (animate && std::chrono::steady_clock::now() >= next_frame) {
                ++frame_;
                for (TestWindow& window : windows_)
                    if (window.plan.moving && window.shown) draw(window);
                XFlush(display_);
                // Advances by the fixed step and not from the current time, so late frames are
                // drawn one per pass until the schedule is caught up.
                next_frame += frame_time;
            }
            if (ready[1].revents & (POLLIN | POLLHUP)) {
                char buffer[512];
                const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
                if (got <= 0) return finish();
                input.append(buffer, static_cast<std::size_t>(got));
                // One read may hold several commands or part of one. Complete lines are cut off in
                // order and the remainder waits for the next read.
                for (auto end = input.find('\n'); end != std::string::npos;
                     end = input.find('\n')) {
                    const std::string line = input.substr(0, end);
                    input.erase(0, end + 1);
                    if (line == "quit") return finish();
                    command(line);
                }
            }
        }
    }

  private:
    void set_text(Window id, Atom property, Atom type, const std::string& text) {
        XChangeProperty(display_, id, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
    }

    void set_properties(const TestWindow& window) {
        const WindowPlan& plan = window.plan;
        if (plan.net_name)
            set_text(window.id, XInternAtom(display_, "_NET_WM_NAME", False), utf8_,
                     *plan.net_name);
        if (plan.wm_name) {
            // STRING where Latin-1 holds the text, else COMPOUND_TEXT, as older clients set it.
            XTextProperty text{};
            char* list[] = {const_cast<char*>(plan.wm_name->c_str())};
            // The conversion returns a negative number on failure, 0 on success and a positive
            // count of characters it could not convert; the last still yields a property and is
            // accepted. Empty or failed text leaves an empty STRING property in place.
            if (!plan.wm_name->empty() &&
                Xutf8TextListToTextProperty(display_, list, 1, XStdICCTextStyle, &text) >=
                    Success) {
                XSetWMName(display_, window.id, &text);
                XFree(text.value);
            } else {
                set_text(window.id, XA_WM_NAME, XA_STRING, "");
            }
        }
        if (plan.pid) {
            // Xlib reads items of format 32 as an array of long, even where long has 64 bits, so
            // an int here would be misread.
            const long pid = ::getpid();
            XChangeProperty(display_, window.id, XInternAtom(display_, "_NET_WM_PID", False),
                            XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&pid), 1);
        }
        if (plan.window_class) {
            // WM_CLASS holds two zero-terminated strings, instance then class: label a with class
            // Editor gives 9 bytes, both terminators included.
            std::string text = plan.label;
            text.push_back('\0');
            text += *plan.window_class;
            text.push_back('\0');
            set_text(window.id, XA_WM_CLASS, XA_STRING, text);
        }
    }

    // Rebuilds the list in two passes: ids already in the stacking order keep their places if
    // alive and not override-redirect, then windows not yet listed go on top in creation order.
    // With windows 1, 2, 3 and 1 raised, the order becomes 2, 3, 1. The result replaces the stored
    // order, which drops destroyed ids.
    void publish_client_list() {
        if (!options_.publish_client_list) return;
        std::vector<long> ids;
        for (const Window id : stacking_)
            for (const TestWindow& window : windows_)
                if (window.id == id && window.alive && !window.plan.override_redirect)
                    ids.push_back(static_cast<long>(id));
        for (const TestWindow& window : windows_)
            if (window.alive && !window.plan.override_redirect &&
                std::find(stacking_.begin(), stacking_.end(), window.id) == stacking_.end())
                ids.push_back(static_cast<long>(window.id));
        stacking_.assign(ids.begin(), ids.end());
        XChangeProperty(display_, root_, XInternAtom(display_, "_NET_CLIENT_LIST_STACKING", False),
                        XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(ids.data()),
                        static_cast<int>(ids.size()));
    }

    // Maps the window and draws it once the server shows it.
    void show(TestWindow& window) {
        XMapWindow(display_, window.id);
        XEvent event;
        // Blocks until this window's MapNotify arrives. Other events stay queued for drain_events,
        // so an Expose that comes first is not lost.
        XIfEvent(
            display_, &event,
            [](Display*, XEvent* e, XPointer id) {
                return Bool(e->type == MapNotify &&
                            e->xmap.window == *reinterpret_cast<Window*>(id));
            },
            reinterpret_cast<XPointer>(&window.id));
        window.shown = true;
        draw(window);
    }

    // The pattern of a window: a gradient with a checker board and a bar, which move by frame
    // for a moving window.
    void draw(const TestWindow& window) {
        const unsigned width = window.plan.width;
        const unsigned height = window.plan.height;
        const int screen = DefaultScreen(display_);
        Visual* visual = DefaultVisual(display_, screen);
        // The stride of 0 lets Xlib compute the bytes per line, which the allocation then uses.
        // The buffer must come from malloc because XDestroyImage frees it together with the image.
        XImage* image =
            XCreateImage(display_, visual, static_cast<unsigned>(DefaultDepth(display_, screen)),
                         ZPixmap, 0, nullptr, width, height, 32, 0);
        if (!image) return;
        image->data = static_cast<char*>(std::malloc(std::size_t(image->bytes_per_line) * height));
        if (!image->data) {
            XDestroyImage(image);
            return;
        }
        const unsigned frame = window.plan.moving ? frame_ : 0;
        // The bar moves 4 pixels a frame and wraps at the right edge: at width 160, frame 41 puts
        // it at 164 % 160 = 4.
        const unsigned bar = (frame * 4) % width;
        for (unsigned y = 0; y < height; ++y) {
            for (unsigned x = 0; x < width; ++x) {
                unsigned red = (x * 255 / std::max(width - 1, 1U) + frame * 3) & 0xff;
                unsigned green = (y * 255 / std::max(height - 1, 1U)) & 0xff;
                // Squares of 8 pixels differ by 100 levels, 53 and 153 for window 1. Adding the
                // frame to the parity swaps the two shades with each frame.
                unsigned blue =
                    (window.index * 53 + (((x / 8 + y / 8 + frame) & 1) ? 100 : 0)) & 0xff;
                if (x >= bar && x < bar + 4) red = green = blue = 255;
                XPutPixel(image, static_cast<int>(x), static_cast<int>(y),
                          (red << 16) | (green << 8) | blue);
            }
        }
        GC gc = DefaultGC(display_, screen);
        XPutImage(display_, window.id, gc, image, 0, 0, 0, 0, width, height);
        XDestroyImage(image);
    }

    bool any_moving() const {
        for (const TestWindow& window : windows_)
            if (window.plan.moving && window.shown) return true;
        return false;
    }

    void drain_events() {
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            // A count above zero announces more Expose events for the same window; one full redraw
            // after the last covers them all.
            if (event.type != Expose || event.xexpose.count != 0) continue;
            for (TestWindow& window : windows_)
                if (window.id == event.xexpose.window && window.shown) draw(window);
        }
    }

    void command(const std::string& line) {
        const auto space = line.find(' ');
        // Without a space the whole line is the verb and the label stays empty. The label is all
        // text after the first space, so it may contain spaces.
        const std::string verb = line.substr(0, space);
        const std::string label = space == std::string::npos ? "" : line.substr(space + 1);
        TestWindow* window = nullptr;
        for (TestWindow& candidate : windows_)
            if (candidate.plan.label == label && candidate.alive) window = &candidate;
        if (!window) {
            std::printf("unknown %s\n", line.c_str());
        } else if (verb == "destroy") {
            XDestroyWindow(display_, window->id);
            window->alive = window->shown = false;
            publish_client_list();
            reply("destroyed", label);
        } else if (verb == "unmap") {
            XUnmapWindow(display_, window->id);
            window->shown = false;
            reply("unmapped", label);
        } else if (verb == "map") {
            show(*window);
            reply("mapped", label);
        } else if (verb == "raise") {
            XRaiseWindow(display_, window->id);
            std::erase(stacking_, window->id);
            stacking_.push_back(window->id);
            publish_client_list();
            reply("raised", label);
        } else {
            std::printf("unknown %s\n", line.c_str());
        }
        std::fflush(stdout);
    }

    void reply(const char* what, const std::string& label) {
        // The answer may be printed only after the server has handled the request; XSync waits for
        // that. The caller flushes stdout.
        XSync(display_, False);
        std::printf("%s %s\n", what, label.c_str());
    }

    int finish() {
        // A root property outlives the client that set it, so it is removed here; closing the
        // display then destroys the windows.
        if (options_.publish_client_list)
            XDeleteProperty(display_, root_,
                            XInternAtom(display_, "_NET_CLIENT_LIST_STACKING", False));
        XCloseDisplay(display_);
        return 0;
    }

    Display* display_;
    Options options_;
    Window root_ = 0;
    Atom utf8_ = None;
    std::vector<TestWindow> windows_;
    std::vector<Window> stacking_;
    unsigned frame_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Options options = parse(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_test_client: no X server at DISPLAY\n");
        return 1;
    }
    Client client(display, std::move(options));
    client.create_windows();
    return client.run();
}
